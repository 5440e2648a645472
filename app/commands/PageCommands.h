// The commands that move between places of the window by key: every page, the eight views of
// the summary page, the next and previous page, and the date bar's steps. Each has a menu entry
// and a shortcut, so that no place needs the mouse.
#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace tavimo {

class PageHost;

class PageCommands : public QObject {
    Q_OBJECT
public:
    // The actions are made as children of `window` (found by object name); the date steps press
    // the date bar's buttons of that name, so that they step as the buttons do.
    PageCommands(PageHost& host, QWidget* window);

    // One per page, in the order of the tabs; Ctrl+1 to Ctrl+8.
    std::array<QAction*, 8> pageActions{};
    // One per view of the summary page, in the order of its buttons; Alt+1 to Alt+8.
    std::array<QAction*, 8> summaryViewActions{};
    QAction* nextPageAction = nullptr;
    QAction* previousPageAction = nullptr;
    QAction* previousDayAction = nullptr;
    QAction* nextDayAction = nullptr;
    QAction* previousMonthAction = nullptr;
    QAction* nextMonthAction = nullptr;
    QAction* todayAction = nullptr;

    // The pages, the summary views (a submenu) and the date steps (a submenu).
    void fillMenu(QMenu* view) const;
    // On with a book, off without one.
    void enable(bool bookOpen);

private:
    void stepPage(int by);
    void pressDateButton(const char* name);

    PageHost& host_;
    QWidget* window_;
};

} // namespace tavimo
