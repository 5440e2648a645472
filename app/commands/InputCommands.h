// The commands that take the user to a place to type: the search of the summary page and the
// input commands (this day's book, today's book, today's receipt).
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace tavimo {

class PageHost;

class InputCommands : public QObject {
    Q_OBJECT
public:
    // The actions are made as children of `window` (found by object name).
    InputCommands(PageHost& host, QWidget* window);

    QAction* searchAction = nullptr;
    QAction* inputAction = nullptr;
    QAction* inputTodayAction = nullptr;
    QAction* inputReceiptAction = nullptr;

    void fillMenu(QMenu* menu) const;

    // Asks for search words; a non-empty answer runs a new search on the summary page.
    void search();
    // The input page on the selected entry's date (from the summary list), else the book's date.
    void inputThisDay();
    void inputToday();
    void inputReceiptToday();

private:
    PageHost& host_;
};

} // namespace tavimo
