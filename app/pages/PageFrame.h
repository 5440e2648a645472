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
    // What an open editor of the page holds (a field over a cell, a memo) is stored as leaving
    // it would store it, and the editor closes. The window asks this before the page is left and
    // before the book goes. False when the text was refused: the message was shown and the editor
    // stays open.
    virtual bool finishEdits() { return true; }
    // The period the date bar shows while the page is on show (DatePeriodUnit): a day unless
    // the page shows longer periods.
    virtual int dateUnit() const { return 1; }
    // The help topic of the page (F1).
    int helpNumber() const { return helpNumber_; }

private:
    int helpNumber_;
};

} // namespace tavimo
