// A page of the main page control. The pages fill their frames with their own content; the
// main window only switches between them and tells them when they come on show.
#pragma once

#include <QFrame>

namespace tavimo {

class PageFrame : public QFrame {
    Q_OBJECT
public:
    PageFrame(const QString& objectName, int helpNumber, QWidget* parent = nullptr);

    // The page comes on show: it builds its content.
    virtual void refresh() {}
    // Every grid and list of the page is emptied.
    virtual void clear() {}
    // The period the date bar shows while the page is on show (DatePeriodUnit): a day unless
    // the page shows longer periods.
    virtual int dateUnit() const { return 1; }
    // The help topic of the page (F1).
    int helpNumber() const { return helpNumber_; }

private:
    int helpNumber_;
};

} // namespace tavimo
