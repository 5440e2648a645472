/*
 * Makes the search and input actions of the window and carries them out through the PageHost. Each
 * command does nothing without an open book; otherwise it moves the host's date where needed and
 * then shows the summary or input page. Search asks for words in a line-input box and hands them
 * to the summary page found among the window's children.
 */
#include "app/commands/InputCommands.h"

#include "app/pages/EditableList.h"
#include "app/pages/PageHost.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/LineInput.h"
#include "ledger/EntryFields.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tavimo {

InputCommands::InputCommands(PageHost& host, QWidget* window) : QObject(window), host_(host) {
    setObjectName(QStringLiteral("inputCommands"));
    auto make = [this, window](QAction*& action, const char* name, const QString& caption,
                               const QString& hint, void (InputCommands::*slot)()) {
        action = new QAction(caption, window);
        action->setObjectName(QString::fromLatin1(name));
        // Actions without a hint keep Qt's default tooltip, which is their text.
        if (!hint.isEmpty()) action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
    };
    make(searchAction, "searchAction", QStringLiteral("検索(&F)"), QString(), &InputCommands::search);
    make(inputAction, "inputAction", QStringLiteral("この日の家計簿をつける(&K)"), QString(),
         &InputCommands::inputThisDay);
    make(inputTodayAction, "inputTodayAction", QStringLiteral("今日の家計簿を入力(&Y)"), QString(),
         &InputCommands::inputToday);
    make(inputReceiptAction, "inputReceiptAction", QStringLiteral("今日のレシートを入力する(&S)"),
         QStringLiteral("今日のレシートを入力"), &InputCommands::inputReceiptToday);
    searchAction->setShortcut(QKeySequence::Find);
}

void InputCommands::fillMenu(QMenu* menu) const {
    menu->addAction(searchAction);
    menu->addSeparator();
    menu->addAction(inputAction);
    menu->addAction(inputTodayAction);
    menu->addAction(inputReceiptAction);
}

void InputCommands::search() {
    if (!host_.book()) return;
    const std::optional<MString> words =
        LineInput(MString(u"検索する語句を入力してください"),
                  MString(u"スペースで区切って複数の語句を入力できます"), MString(), 0);
    // Cancel gives no value and an empty answer gives no words; neither changes the page.
    if (!words || words->empty()) return;
    host_.showPage(Page::Summary);
    // The summary page is shown first and then searched, so the result is on screen.
    if (auto* summary = parent()->findChild<SummaryPage*>()) summary->search(toQString(*words));
}

void InputCommands::inputThisDay() {
    BookSession* book = host_.book();
    if (!book) return;
    EditableList* list = host_.activeList();
    // Only an entry selected in the summary list moves the date; from any other list, or with
    // nothing selected, the input page opens on the book's current date.
    if (list && list->listKind() == EditableList::Kind::SummaryList)
        if (RecordTag* entry = list->currentEntry()) {
            host_.moveToDate(readEntry(book->ledger(), entry).date);
        }
    host_.showPage(Page::Input, InputSheet::Day);
}

void InputCommands::inputToday() {
    if (!host_.book()) return;
    host_.moveToDate(MDate::today());
    host_.showPage(Page::Input, InputSheet::Day);
}

void InputCommands::inputReceiptToday() {
    if (!host_.book()) return;
    host_.moveToDate(MDate::today());
    host_.showPage(Page::Input, InputSheet::Receipt);
}

} // namespace tavimo
