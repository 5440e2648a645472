#include <QApplication>
#include <QDialog>
#include <QTimer>
// The summary page as a person uses it: the view buttons, the lists and tables shown, sorting by
// a heading, a search typed into the field, the list written as CSV, and the text export and
// import commands of the file menu.
#include "ShellTestSupport.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "foundation/LineInput.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {

// Types text as it arrives from an input method, one committed character at a time.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(w, &event);
    }
}

QString cell(QTableView* view, int row, int column) {
    return view->model()->data(view->model()->index(row, column)).toString();
}

QString rowHeading(QTableView* view, int row) {
    return view->model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString().trimmed();
}

void clickRow(QTableView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 1)).center());
}

void clickHeading(QTableView* view, int section) {
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class SummaryPageTest : public QObject {
    Q_OBJECT

    // A started window on a fresh book with a few entries of May 2025, the summary page shown.
    struct Started {
        ShellHome home;
        ScriptedMessages messages{{}, 1};
        ScriptedPrompts prompts;
        MainWindow window{home.context};
        SummaryPage* page = nullptr;
        RecordTag* cash = nullptr;

        Started() {
            window.startUp({}, home.root());
            Ledger& book = window.book()->ledger();
            book.settings().setByte(BookSettingsBlock::kClosingDay, 0);
            book.settings().setByte(BookSettingsBlock::kFirstMonth, 1);
            cash = book.accountByName(u"現金支払");
            add(MDate::make(2025, 5, 2), u"食パン", 300, u"特売");
            add(MDate::make(2025, 5, 3), u"給与", 5000, u"");
            add(MDate::make(2025, 5, 4), u"牛乳", 1200, u"まとめ買い");
            add(MDate::make(2025, 4, 30), u"牛乳", 250, u"");
            window.resize(1200, 800);
            window.show();
            window.activateWindow();
            window.moveToDate(MDate::make(2025, 5, 20));
            window.showPage(Page::Summary);
            page = test::child<SummaryPage>(window, QStringLiteral("summaryPage"));
        }
        void add(MDate date, std::u16string_view goods, int amount, std::u16string_view memo) {
            Ledger& book = window.book()->ledger();
            EntryFields f;
            f.date = date;
            f.goods = book.goods().findBookable(goods)->id();
            f.amount = amount;
            f.account = cash->slot;
            storeEntry(book, nullptr, f, memo);
        }
        void click(const char* name) { test::child<QPushButton>(*page, QString::fromLatin1(name))->click(); }
        QTableView* list() { return test::child<QTableView>(*page, QStringLiteral("summaryList")); }
        QTableView* table() { return test::child<QTableView>(*page, QStringLiteral("summaryTable")); }
        QString path(const QString& name) const { return home.data() + "/" + name; }
    };

private slots:
    void accountListWithBalancesAndSorting() {
        Started s;
        s.click("accountViewButton");
        QTableView* list = s.list();
        QVERIFY(list->isVisible());
        // A new book starts with the year; the month is a click away.
        QCOMPARE(list->model()->rowCount(), 4);
        QVERIFY(test::child<QPushButton>(*s.page, QStringLiteral("yearModeButton"))->isChecked());
        // 月間 takes the month of the entry chosen.
        clickRow(list, 1);
        s.click("monthModeButton");
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(cell(list, 0, 3), QStringLiteral("食パン"));
        QCOMPARE(cell(list, 0, 6), QStringLiteral("-550 ")); // 250 spent in April before it
        QCOMPARE(cell(list, 1, 4), QStringLiteral("5,000 "));
        QCOMPARE(cell(list, 2, 6), QStringLiteral("3,250 "));
        QCOMPARE(test::child<QLabel>(*s.page, QStringLiteral("totalsLabel"))->text(),
                 QStringLiteral("　　　入金合計：5,000　　出金合計：1,500　　差額：+3,500"));
        QCOMPARE(test::child<QLabel>(*s.page, QStringLiteral("listTitle"))->text(),
                 QStringLiteral("現金支払"));
        TAVIMO_VERIFY_CONTROLS_NAMED(s.window);

        // By amount: the balances give way; 番号 brings them back.
        clickHeading(list, 5);
        QCOMPARE(cell(list, 0, 3), QStringLiteral("食パン"));
        QCOMPARE(cell(list, 1, 3), QStringLiteral("牛乳"));
        QCOMPARE(cell(list, 0, 6), QStringLiteral("-- "));
        clickHeading(list, 5);
        QCOMPARE(cell(list, 0, 3), QStringLiteral("給与")); // a second click turns the order round
        clickHeading(list, 0);
        QCOMPARE(cell(list, 0, 6), QStringLiteral("-550 "));

        // The year: April's entry joins; the month selector shows the blank item.
        s.click("yearModeButton");
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(test::child<QComboBox>(*s.page, QStringLiteral("monthBox"))->currentIndex(), 0);
        s.click("monthModeButton");
        QCOMPARE(list->model()->rowCount(), 3);
        // The month before holds one entry; June none, showing the carried balance.
        s.click("previousPeriodButton");
        QCOMPARE(list->model()->rowCount(), 1);
        s.click("nextPeriodButton");
        s.click("nextPeriodButton");
        QCOMPARE(cell(list, 0, 3), QStringLiteral("繰越残高"));
        QCOMPARE(cell(list, 0, 6), QStringLiteral("3,250 "));
        // Months were shown more often than years: the book keeps the month.
        QVERIFY(s.window.book()->settings().summaryByMonth());
    }

    void doubleClickRunsTheEditCommand() {
        Started s;
        s.click("accountViewButton");
        const QRect row = s.list()->visualRect(s.list()->model()->index(2, 3));
        QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {}, row.center());
        // The window's edit command opens the entry editor on the row's entry; it is closed unchanged.
        QString editorTitle;
        RecordTag* edited = nullptr;
        QTimer::singleShot(0, &s.window, [&] {
            if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                editorTitle = editor->windowTitle();
                edited = s.window.activeList()->currentEntry();
                editor->reject();
            }
        });
        QTest::mouseDClick(s.list()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(editorTitle.trimmed(), QStringLiteral("家計簿データの編集"));
        QVERIFY(edited);
        QCOMPARE(edited, s.page->currentEntry());
        QCOMPARE(s.window.activeList()->listKind(), EditableList::Kind::SummaryList);
        QVERIFY(s.page->removeAllowed());
        // The table is a list of its own kind with no entry.
        s.click("twelveMonthViewButton");
        // The editor took the activation with it: the window gets it back first.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.table()->setFocus();
        QCOMPARE(s.window.activeList()->listKind(), EditableList::Kind::SummaryTable);
        QVERIFY(!s.window.activeList()->currentEntry());
    }

    void tablesOfTotals() {
        Started s;
        s.click("twelveMonthViewButton");
        QTableView* table = s.table();
        QVERIFY(table->isVisible());
        QVERIFY(!s.list()->isVisible());
        QCOMPARE(table->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("年実績計"));
        QCOMPARE(rowHeading(table, 0), QStringLiteral("収入合計(A)"));
        QCOMPARE(cell(table, 0, 4), QStringLiteral("5,000 "));
        QCOMPARE(cell(table, 1, 3), QStringLiteral("250 "));
        QCOMPARE(cell(table, 1, 12), QStringLiteral("1,750 "));
        TAVIMO_VERIFY_CONTROLS_NAMED(s.window);

        // The day view: a click on the food row opens its goods.
        s.click("dayViewButton");
        QCOMPARE(table->model()->columnCount(), 31 + 3);
        int food = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (rowHeading(table, r).endsWith(QStringLiteral("食費"))) food = r;
        QVERIFY(food > 0);
        QCOMPARE(cell(table, food, 31), QStringLiteral("1,500 "));
        const int rows = table->model()->rowCount();
        table->verticalHeader()->sectionClicked(food);
        QCOMPARE(table->model()->rowCount(), rows + 2); // the two groups of goods in use
        table->verticalHeader()->sectionClicked(food + 1);
        QCOMPARE(table->model()->rowCount(), rows + 3);
        const QString goods = rowHeading(table, food + 2);
        QVERIFY2(goods.endsWith(QStringLiteral("食パン")) || goods.endsWith(QStringLiteral("牛乳")),
                 qPrintable(goods));
        s.click("closeAllRowsButton");
        QCOMPARE(table->model()->rowCount(), rows);

        s.click("sixMonthViewButton");
        QCOMPARE(table->model()->columnCount(), 6 + 3);
    }

    // The twelve- and six-month tables share the page's width among their columns, whatever the
    // width; the category list gives its goods column the longest name, however far down, and
    // narrows to the page rather than running past it.
    void columnsFollowThePageWidth() {
        Started s;
        for (int i = 0; i < 230; ++i)
            s.add(MDate::make(2025, 5, 1 + i % 28), u"食パン", 100 + i, u"");
        s.add(MDate::make(2025, 5, 30), u"クッキー・ビスケット", 480, u"");
        QTableView* table = s.table();
        QTableView* list = s.list();
        auto columnsWidth = [](QTableView* view) {
            int sum = 0;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                sum += view->columnWidth(c);
            return sum;
        };
        for (const int width : {1360, 900}) {
            s.window.resize(width, 800);
            QTest::qWait(50);
            for (const char* view : {"twelveMonthViewButton", "sixMonthViewButton"}) {
                s.click(view);
                QTest::qWait(20);
                const int room = table->viewport()->width();
                QVERIFY2(
                    std::abs(columnsWidth(table) - room) <= 1,
                    qPrintable(QStringLiteral("%1: %2 of %3").arg(width).arg(columnsWidth(table)).arg(room)));
                QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
            }
        }
        s.click("categoryViewButton");
        auto* selector = test::child<QListWidget>(*s.page, QStringLiteral("selectorList"));
        const QList<QListWidgetItem*> food = selector->findItems(QStringLiteral("食費"), Qt::MatchExactly);
        QVERIFY(!food.isEmpty());
        selector->setCurrentItem(food.front());
        QTest::qWait(20);
        QVERIFY(list->model()->rowCount() > 230);
        const int name = list->fontMetrics().horizontalAdvance(QStringLiteral("クッキー・ビスケット"));
        QVERIFY2(list->columnWidth(3) >= name, qPrintable(QString::number(list->columnWidth(3))));
        // A page too narrow for the texts: every column still inside it.
        s.window.resize(700, 800);
        QTest::qWait(50);
        QVERIFY2(
            columnsWidth(list) <= list->viewport()->width() + 1,
            qPrintable(QStringLiteral("%1 of %2").arg(columnsWidth(list)).arg(list->viewport()->width())));
    }

    // Pointing at a month cell tells what its amount is made of; the total columns cannot.
    void tableCellTooltipBreaksTheAmountDown() {
        Started s;
        s.click("twelveMonthViewButton");
        QTableView* table = s.table();
        const auto tipAt = [table](int row, int column) {
            const QRect cell = table->visualRect(table->model()->index(row, column));
            QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(table->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(1, 4),
                 QStringLiteral(" 食費  (1,500円) \n 米・パン・麺  (300円) \n 卵・乳製品  (1,200円) "));
        QCOMPARE(tipAt(1, 3), QStringLiteral(" 食費  (250円) \n 卵・乳製品  (250円) "));
        QCOMPARE(tipAt(1, 12), QStringLiteral("この列の内訳は表示できません。"));
        QToolTip::hideText();
    }

    // 先頭行を表示 and 最下行を表示 go to the first and last row of the list.
    void firstAndLastRowButtons() {
        Started s;
        s.click("accountViewButton");
        QCOMPARE(s.list()->model()->rowCount(), 4);
        s.click("lastRowButton");
        QCOMPARE(s.list()->currentIndex().row(), 3);
        s.click("firstRowButton");
        QCOMPARE(s.list()->currentIndex().row(), 0);
    }

    // Paste into the account list books the copy on the account shown.
    void pasteIntoTheAccountListTakesTheShownAccount() {
        Started s;
        s.click("accountViewButton");
        clickRow(s.list(), 0);
        test::trigger(s.window, QStringLiteral("copyAction"));
        Ledger& book = s.window.book()->ledger();
        QListWidget* selector = test::child<QListWidget>(*s.page, QStringLiteral("selectorList"));
        int other = -1;
        for (int r = 0; r < selector->count(); ++r)
            if (selector->item(r)->data(Qt::UserRole).toInt() != s.cash->slot) other = r;
        QVERIFY(other >= 0);
        const int32_t account = selector->item(other)->data(Qt::UserRole).toInt();
        selector->setCurrentRow(other);
        QCOMPARE(s.list()->model()->rowCount(), 1); // 繰越残高 only
        s.list()->setFocus();
        test::trigger(s.window, QStringLiteral("pasteAction"));
        RecordTag* pasted = s.window.book()->buffers().undoBuffer().tag;
        QVERIFY(pasted);
        QCOMPARE(readEntry(book.record(pasted)).account, account);
        QCOMPARE(cell(s.list(), 0, 3), QStringLiteral("牛乳")); // the year's first row was copied
    }

    // The history of a category chosen in a table of totals.
    void historyOfATableCategory() {
        Started s;
        s.click("twelveMonthViewButton");
        QTableView* table = s.table();
        int food = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (rowHeading(table, r).endsWith(QStringLiteral("食費"))) food = r;
        QVERIFY(food > 0);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(food, 4));
        QAction* history = test::child<QAction>(s.window, QStringLiteral("historyAction"));
        QVERIFY(history->isEnabled());
        QString title;
        test::whenDialogShows([&title](QWidget* dialog) {
            title = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        history->trigger();
        QCOMPARE(title, QStringLiteral("履歴と分析"));
        // The summary rows name no category.
        table->setCurrentIndex(table->model()->index(1, 4));
        QVERIFY(!history->isEnabled());
    }

    // The window's search command (Ctrl+F) asks for words and shows the summary page's search.
    void searchCommandFromAnotherPage() {
        Started s;
        s.window.showPage(Page::Calendar);
        MString prompt;
        const LineInputHandler previous =
            installLineInputHandler([&](const MString&, const MString& title, const MString&, int) {
                prompt = title;
                return std::optional<MString>(MString(u"今月　食費"));
            });
        QTest::keySequence(&s.window, QKeySequence::Find);
        installLineInputHandler(previous);
        QCOMPARE(toQString(prompt), QStringLiteral("スペースで区切って複数の語句を入力できます"));
        QCOMPARE(s.window.findChild<QTabWidget*>(QStringLiteral("pageTabs"))->currentIndex(),
                 int(Page::Summary));
        QCOMPARE(s.list()->model()->rowCount(), 2);
        QCOMPARE(cell(s.list(), 0, 3), QStringLiteral("食パン"));
    }

    void searchTypedIntoTheField() {
        Started s;
        s.click("searchViewButton");
        QListWidget* selector = test::child<QListWidget>(*s.page, QStringLiteral("selectorList"));
        QCOMPARE(selector->count(), 1); // the first search is 今月
        QCOMPARE(s.list()->model()->rowCount(), 3);
        auto* field = test::child<QComboBox>(*s.page, QStringLiteral("searchField"));
        QCOMPARE(field->itemText(4), QStringLiteral("今月　食費")); // the usual searches of a new book
        field->lineEdit()->setFocus();
        typeText(field->lineEdit(), QStringLiteral("今月　食費"));
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(selector->count(), 2);
        // Titled by the book's month, which is not today's.
        QCOMPARE(selector->currentItem()->text(),
                 MDate::today().year() == 2025 ? QStringLiteral("5月") : QStringLiteral("'25年05月"));
        QCOMPARE(s.list()->model()->rowCount(), 2);
        QCOMPARE(cell(s.list(), 0, 1), QStringLiteral("25/05/02"));
        QCOMPARE(field->currentText(), QString());
        QCOMPARE(field->itemText(0), QStringLiteral("今月　食費"));

        // Narrowed by a memo word.
        typeText(field->lineEdit(), QStringLiteral("特売"));
        s.click("narrowSearchButton");
        QCOMPARE(s.list()->model()->rowCount(), 1);
        QCOMPARE(cell(s.list(), 0, 3), QStringLiteral("食パン"));

        // The list takes the edit commands but refuses removal.
        s.list()->setFocus();
        QCOMPARE(s.window.activeList(), static_cast<EditableList*>(s.page));
        QVERIFY(!s.page->removeAllowed());
        QVERIFY(s.page->currentEntry());
        TAVIMO_VERIFY_CONTROLS_NAMED(s.window);

        // Down opens the history under the field and leaves the typed text alone.
        typeText(field->lineEdit(), QStringLiteral("牛"));
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        QVERIFY(field->view()->isVisible());
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("牛"));
        field->hidePopup();
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("牛"));
        field->lineEdit()->clear();

        // The history went into the book.
        const std::vector<MString> stored = loadSearchHistory(s.window.book()->ledger());
        QCOMPARE(toQString(stored.front()), QStringLiteral("特売"));

        s.click("clearSearchButton");
        QCOMPARE(selector->count(), 1);
    }

    void listWrittenAsCsv() {
        Started s;
        s.click("accountViewButton");
        clickRow(s.list(), 1);
        s.click("monthModeButton");
        const QString path = s.path("一覧.csv");
        s.prompts.files = {path};
        test::trigger(s.window, "exportCsvAction");
        QCOMPARE(s.prompts.titles, QStringList({"一覧表のエクスポート"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // headings, three entries and the end of the last line
        QCOMPARE(lines[0], QStringLiteral("番号,日付,費目,品名,入金,出金,残高,お店,メモ"));
        // Month and day only while the list's month lies in this accounting year of today.
        const QString date =
            MDate::today().year() == 2025 ? QStringLiteral("05/03") : QStringLiteral("25/05/03");
        QCOMPARE(lines[2], QStringLiteral("2,%1,収入,給与,\"5,000 \",,\"4,450 \",,").arg(date));

        // A name typed without extension gets ".csv".
        s.prompts.files = {s.path("控え")};
        test::trigger(s.window, "exportCsvAction");
        QVERIFY(QFile::exists(s.path("控え.csv")));
        QVERIFY(!QFile::exists(s.path("控え")));

        // The category view has no CSV.
        s.click("categoryViewButton");
        s.prompts.titles.clear();
        test::trigger(s.window, "exportCsvAction");
        QVERIFY(s.prompts.titles.isEmpty());
    }

    // Confirming the overwrite question does not let an export destroy the open book.
    void anExportOverTheOpenBookIsRefused() {
        Started s;
        const QString book = s.window.book()->path();
        QFile file(book);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        s.prompts.files = {book};
        test::trigger(s.window, "exportAction");
        QVERIFY(s.messages.last().starts_with(u"家計簿ファイルや品名ファイルには書き出せません。"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void textExportThenANewBookFromIt() {
        Started s;
        const QString text = s.path("控え.txt");
        s.prompts.files = {text};
        test::trigger(s.window, "exportAction");
        QCOMPARE(s.prompts.titles, QStringList({"家計簿データ(テキスト形式)のエクスポート"}));
        QFile file(text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF区分\t日付\t品名\t金額\t数量\t口座\tお店\tメモ\r\n"));

        // Away from the data folder, where the goods-name file is.
        QVERIFY(QDir().mkpath(s.home.root() + "/別"));
        const QString rebuilt = s.home.root() + "/別/作り直し";
        s.prompts.files = {text, rebuilt};
        s.prompts.titles.clear();
        test::trigger(s.window, "importCreateNewAction");
        QCOMPARE(s.prompts.titles, QStringList({"家計簿データ(テキスト形式)をインポートして新規作成",
                                                "作成する家計簿ファイル名"}));
        QVERIFY(s.window.book());
        QCOMPARE(s.window.book()->path(), rebuilt + ".tdb");
        Ledger& book = s.window.book()->ledger();
        QCOMPARE(int(book.entriesBetween(MDate::make(2025, 4, 1), MDate::make(2025, 5, 31)).size()), 4);
        // Shown as after opening it: its title, its pages and the commands that need a book.
        QCOMPARE(s.window.windowTitle(), QStringLiteral("Tavimo - 作り直し.tdb"));
        QVERIFY(!s.window.findChild<QTabWidget*>("pageTabs")->isHidden());
        QVERIFY(s.window.action(QStringLiteral("fileSaveAction"))->isEnabled());
        // The book names its goods-name file, so that it opens wherever the tool is run.
        const std::optional<MString> goods = book.goodsFilePath();
        QVERIFY(goods && !goods->empty());
        QCOMPARE(toQString(*goods), QDir(s.home.data()).filePath("tv品名ファイル.tvf"));
    }

    void eventsImportedFromText() {
        Started s;
        const QString text = s.path("予定.txt");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF種別\t開始日\t開始時刻\t終了日\t終了時刻\t件名\tメモ\r\n"
                   "予定\t2025/05/10\t\t0\t\t歯医者\r\n予約\t2025/05/11\t\t0\t\t飛ばす\r\n");
        file.close();
        s.prompts.files = {text};
        test::trigger(s.window, "importEventAction");
        QCOMPARE(s.prompts.titles, QStringList({"予定・記念日のインポート"}));
        QCOMPARE(s.prompts.folders, QStringList({s.home.data()}));
        const DayInfo* day = s.window.book()->ledger().dayInfo(MDate::make(2025, 5, 10));
        QVERIFY(day);
        QVERIFY(day->firstEvent || !day->furtherEvents.empty());
    }
};

TAVIMO_APP_TEST_MAIN(SummaryPageTest)
#include "tst_summarypage.moc"
