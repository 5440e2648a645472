// The edit commands of the main window: edit, delete, undo, copy, paste, move up and down, tag,
// the usual-shopping list and the balance recomputation, with the rules that enable them. They
// act on the list that last had the focus (PageHost::activeList), whichever page it is on; the
// calendar and the receipt list carry out edit, delete, copy and paste themselves.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace tavimo {

class BookSession;
class EditableList;
class PageHost;
struct RecordTag;

class EditCommands : public QObject {
    Q_OBJECT
public:
    // The actions are made as children of `window`'s command set (found by object name).
    EditCommands(PageHost& host, QWidget* window);

    // The commands of a window, or null when it has none.
    static EditCommands* of(const PageHost& host);

    QAction* editAction = nullptr;
    QAction* removeAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* usualAction = nullptr;
    QAction* setTagAction = nullptr;
    QAction* calcBalanceAction = nullptr;
    QAction* moveUpAction = nullptr;
    QAction* moveDownAction = nullptr;
    QAction* previousDataDayAction = nullptr;
    QAction* nextDataDayAction = nullptr;
    QAction* historyAction = nullptr; // 履歴と分析 of the selected entry's goods

    // Adds the menu "編集(&E)" to `menu`'s bar position and fills a tool bar.
    void fillMenu(QMenu* menu) const;
    // The pop-up menu of the lists, opened at `at` after the enabling rules ran.
    void showPopup(const QPoint& at);
    // The enabling rules for the active list.
    void updateEnabling();

    void edit();
    void remove();
    void undo();
    void redo();
    void copy();
    void paste();
    void addToUsualList();
    void setTag();
    void recomputeBalance();
    void moveUp();
    void moveDown();
    void showHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BookSession* writableBook() const;
    RecordTag* selectedEntry() const;
    void finish(EditableList* list, RecordTag* selected);
    // After the history moved: every view shows the book as it now is.
    void afterHistoryMove(EditableList* list);
    // The undo and redo captions name the step they take back or bring again.
    void nameHistorySteps(BookSession* book);

    PageHost& host_;
    QWidget* window_;
};

// Opens the entry editor on `entry` (an entry of the book) and gives the stored entry, or null
// when it was cancelled.
RecordTag* openEntryEditor(BookSession& book, RecordTag* entry, QWidget* parent);

} // namespace tavimo
