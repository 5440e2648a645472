/*
 * Sets the page's object name and help number, and draws no frame.
 */
#include "app/pages/PageFrame.h"

namespace tavimo {

PageFrame::PageFrame(const QString& objectName, int helpNumber, QWidget* parent)
    : QFrame(parent), helpNumber_(helpNumber) {
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
}

} // namespace tavimo
