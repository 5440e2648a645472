/*
 * Calendar menu commands, each acting on the host's book only while that book is open. Each
 * command opens a calendar dialog (event list, count-down, plan or diary) on the book's ledger.
 * Afterwards the host is refreshed when the dialog reports a change, and the page is returned to
 * the book's current date. The plan and diary commands do nothing on a read-only book, and they
 * put the keyboard focus back where it was.
 */
#include "app/commands/CalendarCommands.h"

#include "app/dialogs/CountdownWindow.h"
#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/EventListWindow.h"
#include "app/dialogs/PlanDialog.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/DialogPlacement.h"

#include <QApplication>
#include <QPointer>

namespace tavimo {

namespace {

// Null both when the host has no book and when its book is not open, so every command below
// returns early in either case.
BookSession* openBook(PageHost& host) {
    BookSession* book = host.book();
    return book && book->isOpen() ? book : nullptr;
}

// The shown page and the date bar follow what the book holds now.
void showChanges(PageHost& host, BookSession& book, bool changed) {
    if (changed) host.bookChanged();
    // The move runs even without changes, so a date picked in the count-down still takes effect.
    host.moveToDate(book.currentDate());
}

} // namespace

void openEventList(PageHost& host, QWidget* parent) {
    BookSession* book = openBook(host);
    if (!book) return;
    PlacedDialog<EventListWindow> window(book->ledger(), book->buffers(), parent);
    window.exec();
    showChanges(host, *book, window.changedBook());
}

void openCountdown(PageHost& host, QWidget* parent) {
    BookSession* book = openBook(host);
    if (!book) return;
    PlacedDialog<CountdownWindow> window(book->ledger(), MDate::today(), parent);
    window.exec();
    // A null date means no plan was chosen, and the current date is kept.
    if (!window.chosenDate().isNull()) book->setCurrentDate(window.chosenDate());
    showChanges(host, *book, window.changedBook());
}

void createPlan(PageHost& host, QWidget* parent) {
    BookSession* book = openBook(host);
    if (!book || book->isReadOnly()) return;
    // The focus goes back where it was.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // The host is refreshed only when the plan dialog reports a stored plan.
    if (PlanDialog::edit(book->ledger(), book->buffers(), nullptr, book->currentDate(), parent))
        showChanges(host, *book, true);
    // QPointer becomes null if the focused widget was destroyed while the dialog was open, so
    // setFocus is then skipped.
    if (focused) focused->setFocus();
}

void editDiaryOfCurrentDate(PageHost& host, QWidget* parent) {
    BookSession* book = openBook(host);
    if (!book || book->isReadOnly()) return;
    QPointer<QWidget> focused = QApplication::focusWidget();
    PlacedDialog<DiaryDialog> dialog(book->ledger(), parent);
    // Only the host's refresh follows a stored diary. The shown date is not moved, because the
    // diary belongs to the current date already.
    if (dialog.edit(book->currentDate())) host.bookChanged();
    if (focused) focused->setFocus();
}

} // namespace tavimo
