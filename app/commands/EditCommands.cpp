/*
 * Builds the main window's edit actions and carries them out on the host's active list.
 * updateEnabling sets which actions apply from the list's kind, the selected record and whether
 * the book is writable. Each command first offers the list its own selection handler (edit,
 * remove, copy or paste). If the list does not handle it, the command falls back to entry
 * operations on the ledger, recording the prior state in the book's record buffers so undo can
 * restore it. After a change, finish rebuilds the list, tells the host and runs the enabling rules
 * again. An application-wide event filter leaves the clipboard and undo keys to a focused text
 * field.
 */
#include "app/commands/EditCommands.h"

#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/EntryEditorDialog.h"
#include "app/dialogs/PurchaseHistoryDialog.h"
#include "app/dialogs/SelectionListWindow.h"
#include "app/pages/EditableList.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/MsgBox.h"
#include "ledger/DayList.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace tavimo {

namespace {

// An entry is a balance adjustment when the low ten bits of its key equal kAdjustmentTime. A null
// entry is never one.
bool isAdjustment(const RecordTag* entry) {
    return entry && (entry->key & 0x3FF) == kAdjustmentTime;
}

// Only the day list and the summary list hold ledger entries. The calendar, receipt list and
// summary table are handled separately.
bool listOfEntries(const EditableList* list) {
    return list && (list->listKind() == EditableList::Kind::DayList ||
                    list->listKind() == EditableList::Kind::SummaryList);
}

// A text field has the keys: Ctrl+C and Ctrl+V are its own there.
bool textFieldFocused() {
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
           qobject_cast<QPlainTextEdit*>(focus);
}

// Appends "品名：" and the entry's goods name to the question, so the confirmation names what it acts
// on.
MString questionWithGoods(const char16_t* question, Ledger& book, RecordTag* entry) {
    MString text(question);
    text.append(u"品名：");
    text.append(book.goodsNameOfEntry(entry));
    return text;
}

} // namespace

RecordTag* openEntryEditor(BookSession& book, RecordTag* entry, QWidget* parent) {
    return EntryEditorDialog::edit(book, entry, EntryEditorDialog::Mode::Entry, parent);
}

// The object name "editCommands" and the actions' object names are what EditCommands::of and
// PageHost::action use to find these again.
EditCommands::EditCommands(PageHost& host, QWidget* window) : QObject(window), host_(host), window_(window) {
    setObjectName(QStringLiteral("editCommands"));
    // Each action is parented to the window, named, given a tooltip and status tip, disabled until
    // updateEnabling runs, and connected to its slot.
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QString& hint,
                       void (EditCommands::*slot)()) {
        action = new QAction(caption, window_);
        action->setObjectName(QString::fromLatin1(name));
        QString plain = caption;
        // Strips a trailing mnemonic group, then any lone '&'. For "編集(&E)", "(&" is found at
        // index 2, so the plain text is "編集". The tooltip uses the hint when there is one,
        // otherwise this plain text.
        if (const qsizetype paren = plain.lastIndexOf(QStringLiteral("(&")); paren > 0) plain.truncate(paren);
        plain.remove(u'&');
        action->setToolTip(hint.isEmpty() ? plain : hint);
        // Tool bar buttons show the caption without its mnemonic.
        action->setIconText(plain);
        action->setStatusTip(hint);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
    };
    make(editAction, "editAction", QStringLiteral("編集(&E)"), QStringLiteral("データの編集"),
         &EditCommands::edit);
    make(removeAction, "removeAction", QStringLiteral("削除(&D)"), QStringLiteral("データの削除"),
         &EditCommands::remove);
    make(undoAction, "undoAction", QStringLiteral("元に戻す(&U)"), QString(), &EditCommands::undo);
    make(redoAction, "redoAction", QStringLiteral("やり直し(&O)"), QString(), &EditCommands::redo);
    make(copyAction, "copyAction", QStringLiteral("コピー(&C)"), QString(), &EditCommands::copy);
    make(pasteAction, "pasteAction", QStringLiteral("貼り付け(&P)"), QString(), &EditCommands::paste);
    make(usualAction, "usualAction", QStringLiteral("'いつもの買物'リストに登録(&R)"),
         QStringLiteral("「いつもの買物」リストに登録"), &EditCommands::addToUsualList);
    make(setTagAction, "setTagAction", QStringLiteral("タグを設定する(&T)"), QStringLiteral("タグを設定"),
         &EditCommands::setTag);
    make(calcBalanceAction, "calcBalanceAction", QStringLiteral("残高調整額の再計算(&B)"), QString(),
         &EditCommands::recomputeBalance);
    make(moveUpAction, "moveUpAction", QStringLiteral("上へ移動(&M)"),
         QStringLiteral("データを一つ上へ移動します。同一日付内で移動できます。"), &EditCommands::moveUp);
    make(moveDownAction, "moveDownAction", QStringLiteral("下へ移動(&W)"),
         QStringLiteral("データを一つ下へ移動します。同一日付内で移動できます。"), &EditCommands::moveDown);
    make(historyAction, "historyAction", QStringLiteral("家計簿の履歴を表示(&H)"), QString(),
         &EditCommands::showHistory);
    // The two day-step actions are made by hand. They share one lambda, which tells them apart by
    // comparing the sender with nextDataDayAction.
    previousDataDayAction = new QAction(QStringLiteral("前のデータ(&V)"), window_);
    previousDataDayAction->setObjectName(QStringLiteral("previousDataDayAction"));
    previousDataDayAction->setIconText(QStringLiteral("前のデータ"));
    previousDataDayAction->setToolTip(QStringLiteral("前のデータのある日を表示します。"));
    nextDataDayAction = new QAction(QStringLiteral("次のデータ(&N)"), window_);
    nextDataDayAction->setObjectName(QStringLiteral("nextDataDayAction"));
    nextDataDayAction->setIconText(QStringLiteral("次のデータ"));
    nextDataDayAction->setToolTip(QStringLiteral("次のデータのある日を表示します。"));
    for (QAction* step : {previousDataDayAction, nextDataDayAction}) {
        step->setEnabled(false);
        connect(step, &QAction::triggered, this, [this, step] {
            BookSession* book = host_.book();
            if (!book) return;
            // dataDayFrom looks from the current date in the direction +1 (next) or -1 (previous).
            // The list then gets the focus back, because the day steps are enabled only while the
            // day list is focused.
            host_.moveToDate(
                dataDayFrom(book->ledger(), book->currentDate(), step == nextDataDayAction ? 1 : -1));
            if (EditableList* list = host_.activeList()) list->listWidget()->setFocus();
        });
    }
    // Shown only when updateEnabling finds a balance adjustment selected.
    calcBalanceAction->setVisible(false);
    undoAction->setShortcut(QKeySequence::Undo);
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redoAction->setShortcutContext(Qt::WindowShortcut);
    copyAction->setShortcut(QKeySequence::Copy);
    pasteAction->setShortcut(QKeySequence::Paste);
    removeAction->setShortcut(QKeySequence::Delete);
    // With window context the shortcuts fire from any widget in the window. The event filter below
    // is what keeps text fields' own clipboard and undo keys working.
    for (QAction* a : {undoAction, copyAction, pasteAction, removeAction})
        a->setShortcutContext(Qt::WindowShortcut);
    // The keyboard guard: with the focus in a text field the clipboard keys are the field's.
    qApp->installEventFilter(this);
}

// Reaches the window through editAction's parent, then looks only among that window's direct
// children for the object named "editCommands". It is null when the host has no editAction.
EditCommands* EditCommands::of(const PageHost& host) {
    QAction* edit = host.action(QStringLiteral("editAction"));
    QObject* window = edit ? edit->parent() : nullptr;
    return window
               ? window->findChild<EditCommands*>(QStringLiteral("editCommands"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Only adds existing actions. Their enabled state is whatever the last updateEnabling left.
void EditCommands::fillMenu(QMenu* menu) const {
    menu->addAction(undoAction);
    menu->addAction(redoAction);
    menu->addSeparator();
    menu->addAction(copyAction);
    menu->addAction(pasteAction);
    menu->addAction(removeAction);
    menu->addAction(editAction);
    menu->addAction(calcBalanceAction);
    menu->addSeparator();
    menu->addAction(setTagAction);
    menu->addAction(usualAction);
    menu->addAction(historyAction);
    menu->addSeparator();
    menu->addAction(moveUpAction);
    menu->addAction(moveDownAction);
    menu->addSeparator();
    menu->addAction(previousDataDayAction);
    menu->addAction(nextDataDayAction);
}

void EditCommands::showPopup(const QPoint& at) {
    // Runs the enabling rules first so the pop-up matches the current selection.
    updateEnabling();
    QMenu menu(window_);
    menu.setObjectName(QStringLiteral("editPopup"));
    menu.addAction(undoAction);
    menu.addSeparator();
    menu.addAction(copyAction);
    menu.addAction(pasteAction);
    menu.addAction(removeAction);
    menu.addAction(editAction);
    menu.addAction(calcBalanceAction);
    menu.addSeparator();
    menu.addAction(setTagAction);
    menu.addAction(usualAction);
    menu.addAction(historyAction);
    menu.addSeparator();
    // Host actions that are not found are skipped, so the pop-up only holds those the host
    // defines.
    for (const char* name : {"eventCreateAction", "inputAction", "inputTodayAction"})
        if (QAction* action = host_.action(QString::fromLatin1(name))) menu.addAction(action);
    menu.exec(at);
}

BookSession* EditCommands::writableBook() const {
    BookSession* book = host_.book();
    return book && !book->isReadOnly() ? book : nullptr;
}

// Null unless the active list is an entry list with a current, non-free entry.
RecordTag* EditCommands::selectedEntry() const {
    EditableList* list = host_.activeList();
    RecordTag* entry = listOfEntries(list) ? list->currentEntry() : nullptr;
    return entry && !entry->isFree() ? entry : nullptr;
}

void EditCommands::updateEnabling() {
    BookSession* book = host_.book();
    const bool writable = book && !book->isReadOnly();
    EditableList* list = host_.activeList();
    // When there is no list, kind falls back to DayList, but every branch below also checks the
    // list pointer.
    const auto kind = list ? list->listKind() : EditableList::Kind::DayList;
    editAction->setEnabled(writable);
    // Selection-dependent actions start disabled, and the branches below turn on only what the
    // selection allows.
    for (QAction* a : {copyAction, removeAction, usualAction, setTagAction, moveUpAction, moveDownAction})
        a->setEnabled(false);
    calcBalanceAction->setVisible(false);
    calcBalanceAction->setEnabled(writable);
    {
        // The history of the selected line's goods: entry lists and the receipt lines.
        RecordTag* line = list && (listOfEntries(list) || kind == EditableList::Kind::ReceiptList)
                              ? list->currentEntry()
                              : nullptr;
        const bool tableRow = list && kind == EditableList::Kind::SummaryTable && list->currentGoods();
        // History needs a book and either a non-free line in an entry or receipt list, or a
        // summary-table row with goods.
        historyAction->setEnabled(book && ((line && !line->isFree()) || tableRow));
    }
    // "この日の家計簿をつける" is for lists away from the input page.
    if (QAction* input = host_.action(QStringLiteral("inputAction")))
        input->setVisible(!list ||
                          (kind != EditableList::Kind::DayList && kind != EditableList::Kind::ReceiptList));
    // `writable` is checked first, so book is never dereferenced when it is null.
    pasteAction->setEnabled(writable && book->buffers().copyBuffer().full);
    // When the ledger keeps a history, undo follows it. Otherwise undo depends on the single undo
    // buffer being full.
    undoAction->setEnabled(writable && (book->ledger().historyKept() ? book->ledger().canUndo()
                                                                     : book->buffers().undoBuffer().full));
    redoAction->setEnabled(writable && book->ledger().canRedo());
    nameHistorySteps(book);
    if (book && listOfEntries(list)) {
        if (RecordTag* entry = selectedEntry()) {
            removeAction->setEnabled(writable && list->removeAllowed());
            // A selected balance adjustment offers recomputation instead of edit, and copy, move,
            // tag and the usual list stay disabled.
            if (isAdjustment(entry)) {
                calcBalanceAction->setVisible(true);
                editAction->setEnabled(false);
            } else {
                const bool dayList = kind == EditableList::Kind::DayList;
                // Moving is only allowed in the day list, since entries move within one day.
                moveUpAction->setEnabled(writable && dayList);
                moveDownAction->setEnabled(writable && dayList);
                copyAction->setEnabled(true);
                usualAction->setEnabled(writable);
                setTagAction->setEnabled(writable);
            }
        }
    } else if (book && list && kind == EditableList::Kind::Calendar && list->currentEvent()) {
        copyAction->setEnabled(true);
        removeAction->setEnabled(writable);
    } else if (book && list && kind == EditableList::Kind::ReceiptList) {
        removeAction->setEnabled(writable);
        undoAction->setEnabled(false);
        redoAction->setEnabled(false);
        pasteAction->setEnabled(false);
    }
    // The day steps serve the day list while it has the focus.
    const bool dayListFocused =
        book && list && kind == EditableList::Kind::DayList && list->listWidget()->hasFocus();
    previousDataDayAction->setEnabled(dayListFocused);
    nextDataDayAction->setEnabled(dayListFocused);
}

// The order matters: the list is rebuilt with `selected` re-selected before the host refreshes and
// the rules run again on the new selection. Focus returns to the list last.
void EditCommands::finish(EditableList* list, RecordTag* selected) {
    if (list) list->rebuildAfterEdit(selected);
    host_.bookChanged();
    updateEnabling();
    if (list) list->listWidget()->setFocus();
}

// ---- the commands ----

void EditCommands::edit() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    if (!book || !editAction->isEnabled()) return;
    // A list that edits its own selection (such as the calendar or receipt list) only needs the
    // host refresh and new enabling. No rebuild or entry editor follows.
    if (list && list->editSelection()) {
        host_.bookChanged();
        updateEnabling();
        return;
    }
    if (!listOfEntries(list)) return;
    RecordTag* entry = selectedEntry();
    // Adjustments are not edited by hand. They are recomputed through calcBalanceAction.
    if (isAdjustment(entry)) return;
    if (CalculatorWindow* calc = CalculatorWindow::shared(); calc->isVisible()) calc->hide();
    // A null result means the editor was cancelled, so nothing is rebuilt and only the focus
    // returns.
    if (RecordTag* stored = openEntryEditor(*book, entry, window_))
        finish(list, stored);
    else if (list)
        list->listWidget()->setFocus();
}

void EditCommands::remove() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    if (!book || !list || !removeAction->isEnabled()) return;
    // As with edit, a list that removes its own selection skips the confirmation and the entry
    // path.
    if (list->removeSelection()) {
        host_.bookChanged();
        updateEnabling();
        return;
    }
    RecordTag* entry = selectedEntry();
    if (!entry || !list->removeAllowed()) return;
    Ledger& ledger = book->ledger();
    if (MsgBox(questionWithGoods(u"削除してよろしいですか？\n\n", ledger, entry), MString(), MsgQuestion) !=
        1)
        return;
    // The entry is stored as BeforeDeletion before it is deleted, so the undo buffer can bring it
    // back.
    book->buffers().put(ledger, entry, RecordBuffers::BeforeDeletion);
    if (deleteEntry(ledger, entry, false)) finish(list, nullptr);
}

void EditCommands::nameHistorySteps(BookSession* book) {
    const MString undoStep = book ? book->ledger().undoLabel() : MString();
    const MString redoStep = book ? book->ledger().redoLabel() : MString();
    // With a step label, the caption reads "元に戻す: " followed by the label. Without one, it is the
    // plain caption with its mnemonic.
    undoAction->setText(undoStep.empty() ? QStringLiteral("元に戻す(&U)")
                                         : QStringLiteral("元に戻す: ") + toQString(undoStep));
    redoAction->setText(redoStep.empty() ? QStringLiteral("やり直し(&O)")
                                         : QStringLiteral("やり直し: ") + toQString(redoStep));
    // The tooltip is the caption without its mnemonic group, so "元に戻す(&U)" shows as "元に戻す".
    undoAction->setToolTip(undoAction->text().remove(QStringLiteral("(&U)")));
    redoAction->setToolTip(redoAction->text().remove(QStringLiteral("(&O)")));
}

void EditCommands::afterHistoryMove(EditableList* list) {
    // Expects a book. Both callers reach this only after writableBook returned one.
    host_.moveToDate(host_.book()->currentDate());
    finish(list, nullptr);
}

void EditCommands::redo() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    if (!book || !redoAction->isEnabled()) return;
    // The receipt list has no history step of its own here, so redo does nothing while it is
    // active.
    if (list && list->listKind() == EditableList::Kind::ReceiptList) return;
    if (book->ledger().redoStep())
        afterHistoryMove(list);
    else
        updateEnabling();
}

void EditCommands::undo() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    if (!book || !undoAction->isEnabled()) return;
    if (list && list->listKind() == EditableList::Kind::ReceiptList) return;
    // A ledger history, when kept, takes priority over the single undo buffer.
    if (book->ledger().historyKept()) {
        if (book->ledger().undoStep())
            afterHistoryMove(list);
        else
            updateEnabling();
        return;
    }
    // Copied, because take changes the buffer and the state from before the undo is needed to pick
    // the entry to show.
    const RecordBuffers::Buffer before = book->buffers().undoBuffer();
    if (!book->buffers().take(book->ledger(), nullptr, RecordBuffers::TakeUndo)) {
        updateEnabling();
        return;
    }
    // A change written back or a deletion undone shows its entry again.
    const RecordBuffers::Buffer& now = book->buffers().undoBuffer();
    // Undoing an addition removes the entry, so nothing is selected. Otherwise the selection goes
    // to the buffer's current entry if it is still full, or else to the entry from before the
    // undo.
    RecordTag* shown =
        before.code == RecordBuffers::AfterAddition ? nullptr : (now.full ? now.tag : before.tag);
    finish(list, shown);
}

void EditCommands::copy() {
    BookSession* book = host_.book();
    EditableList* list = host_.activeList();
    if (!book || !list || !copyAction->isEnabled()) return;
    // Copy works on read-only books too. Without a list handler, the selected entry or the current
    // calendar event goes into the copy buffer.
    if (!list->copySelection()) {
        RecordTag* record = listOfEntries(list) ? selectedEntry() : list->currentEvent();
        if (record) book->buffers().put(book->ledger(), record, RecordBuffers::Copy);
    }
    updateEnabling();
}

void EditCommands::paste() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    if (!book || !pasteAction->isEnabled()) return;
    if (list && list->pasteSelection()) {
        host_.bookChanged();
        updateEnabling();
        return;
    }
    if (list && !listOfEntries(list)) return;
    const RecordBuffers::Buffer& copied = book->buffers().copyBuffer();
    // Only an entry, meaning a kind at or above kKindEntryMarker, can be pasted into an entry
    // list.
    if (!copied.full || copied.kind < kKindEntryMarker) return;
    // A new entry next to the selected one, on its day (or on the book's date).
    Ledger& ledger = book->ledger();
    // The ledger's date is switched to the selected entry's day for the paste and then always
    // restored, so the new entry lands on that day without moving the book's date.
    const MDate saved = ledger.currentDate();
    if (RecordTag* entry = selectedEntry()) ledger.setCurrentDate(MDate(uint32_t(entry->key)));
    const bool pasted = book->buffers().take(ledger, nullptr, RecordBuffers::Paste);
    ledger.setCurrentDate(saved);
    if (!pasted) return;
    // After a paste, the undo buffer points at the new entry.
    RecordTag* entry = book->buffers().undoBuffer().tag;
    // A list with a nonzero paste account gives the pasted entry that account, and the entry is
    // stored again only if the account differs.
    if (const int32_t account = list ? list->pasteAccount() : 0; entry && account) {
        EntryFields fields = readEntry(ledger.record(entry));
        if (fields.account != account) {
            fields.account = account;
            storeEntry(ledger, entry, fields);
        }
    }
    finish(list, entry);
}

void EditCommands::addToUsualList() {
    BookSession* book = writableBook();
    RecordTag* entry = selectedEntry();
    if (!book || !entry || !usualAction->isEnabled() || isAdjustment(entry)) return;
    Ledger& ledger = book->ledger();
    const uint8_t* b = ledger.record(entry);
    // Statement and usual-list entries cannot be added to the usual list.
    if (!b || entryKindCode(b) == kCodeStatement || entryKindCode(b) == kCodeUsual) return;
    if (MsgBox(questionWithGoods(u"いつもの買物リストに登録しますか？\n\n", ledger, entry), MString(),
               MsgQuestion) != MsgAnswerYes)
        return;
    // The host is refreshed only when the item was kept, but the enabling rules run in either
    // case.
    if (keepUsualItem(ledger, entry)) host_.bookChanged();
    updateEnabling();
}

void EditCommands::showHistory() {
    BookSession* book = host_.book();
    EditableList* list = host_.activeList();
    if (!book || !list || !historyAction->isEnabled()) return;
    RecordTag* line = list->currentEntry();
    // An entry line gives its goods through the goods tree by its kind. A summary-table row gives
    // its own current goods.
    GoodsNode* goods = line ? book->ledger().goods().find(line->kind) : list->currentGoods();
    PurchaseHistoryDialog::open(*book, goods, window_);
    // An entry may have been edited from the history.
    list->rebuildAfterEdit(nullptr);
    updateEnabling();
    list->listWidget()->setFocus();
}

void EditCommands::setTag() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    RecordTag* entry = selectedEntry();
    if (!book || !entry || !setTagAction->isEnabled() || isAdjustment(entry)) return;
    Ledger& ledger = book->ledger();
    EntryFields fields = readEntry(ledger.record(entry));
    // Statement entries carry no tag.
    if (fields.kindCode == kCodeStatement) return;
    const int32_t tag = SelectionListWindow::select(ledger, fields.tag, kKindTag, window_);
    // Returning the same tag leaves the entry and the undo buffer untouched.
    if (tag == fields.tag) return;
    book->buffers().put(ledger, entry, RecordBuffers::BeforeChange);
    fields.tag = tag;
    if (RecordTag* stored = storeEntry(ledger, entry, fields)) finish(list, stored);
}

void EditCommands::recomputeBalance() {
    BookSession* book = writableBook();
    EditableList* list = host_.activeList();
    RecordTag* entry = selectedEntry();
    if (!book || !entry || !isAdjustment(entry)) return;
    // The old amount is buffered first, so the recomputation can be undone.
    book->buffers().put(book->ledger(), entry, RecordBuffers::BeforeChange);
    // When recomputation fails, the adjustment goes through the ordinary delete command, with its
    // own enabled check and confirmation.
    if (recomputeAdjustment(book->ledger(), entry))
        finish(list, entry);
    else
        remove();
}

void EditCommands::moveUp() {
    BookSession* book = writableBook();
    RecordTag* entry = selectedEntry();
    if (!book || !entry || !moveUpAction->isEnabled()) return;
    // true moves the entry up within its day. On success the entry stays selected in the rebuilt
    // list.
    if (moveEntryWithinDay(book->ledger(), entry, true)) finish(host_.activeList(), entry);
}

void EditCommands::moveDown() {
    BookSession* book = writableBook();
    RecordTag* entry = selectedEntry();
    if (!book || !entry || !moveDownAction->isEnabled()) return;
    if (moveEntryWithinDay(book->ledger(), entry, false)) finish(host_.activeList(), entry);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
    // Accepting ShortcutOverride makes Qt give the key to the focused widget instead of firing the
    // window shortcut.
    if (event->type() == QEvent::ShortcutOverride && textFieldFocused()) {
        // Ctrl+C, Ctrl+V, Ctrl+Z and Delete in a text field edit its text, not the book.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y) ||
            key->matches(QKeySequence::Delete))
            event->accept();
    }
    // The event is never consumed here. Only its acceptance changes, so the text field still
    // receives the key.
    return QObject::eventFilter(watched, event);
}

} // namespace tavimo
