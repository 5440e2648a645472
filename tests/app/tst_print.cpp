// The printed pages of a small book, written to PDF through the window's commands as a person
// would (file chosen in the save dialog) and read back with pdftotext: page count, page numbers,
// titles, cells and totals, long texts fitted into their cells; and the settings dialog and the
// preview driven through their controls.
#include "ShellTestSupport.h"
#include "app/commands/PrintCommands.h"
#include "app/dialogs/PrintPreviewWindow.h"
#include "app/dialogs/PrintSettingsDialog.h"
#include "app/pages/SummaryPage.h"
#include "app/print/DrawingSurface.h"
#include "app/print/MonthCalendarLayout.h"
#include "app/print/PageCanvas.h"
#include "app/print/SixMonthPlansLayout.h"
#include "app/shell/BookColours.h"
#include "app/shell/BookSession.h"
#include "ledger/AccountRecord.h"
#include "ledger/BookSettings.h"
#include "ledger/CalendarMonth.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tavimo;
using test::ScriptedMessages;
using test::ScriptedPrompts;
using test::ShellHome;

namespace {

constexpr int32_t kSalary = 44000001;
constexpr int32_t kCabbage = 44000026;
const MDate kDay = MDate::make(2025, 6, 10); // a Tuesday
const QString kLongMemo =
    QStringLiteral("冷蔵庫が空になったので近所のスーパーで週末の分までまとめて買い置きした野菜");

struct Shell {
    ShellHome home;
    ScriptedPrompts prompts;
    ScriptedMessages messages;
    MainWindow window{home.context};
    QTemporaryDir out;
    Shell() {
        if (!window.startUp({}, home.root())) qFatal("no book");
        window.showPage(Page::Input, InputSheet::Day);
        window.moveToDate(kDay);
    }
    Ledger& book() { return window.book()->ledger(); }
    void add(MDate day, int32_t goods, int32_t amount, const char16_t* account, int32_t quantity = 1,
             std::optional<std::u16string_view> memo = std::nullopt) {
        EntryFields f;
        f.date = day;
        f.goods = goods;
        f.amount = amount;
        f.quantity = quantity;
        f.account = book().accountByName(account)->slot;
        if (!storeEntry(book(), nullptr, f, memo)) qFatal("entry not stored");
    }
    // "PDFに出力" with the file chosen in the save dialog; the text of the PDF, pages split by
    // form feeds.
    QString exportPdf(const QString& name) {
        const QString path = out.filePath(name);
        prompts.files.push_back(path);
        test::trigger(window, QStringLiteral("exportPdfAction"));
        if (!QFile::exists(path)) return QString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

QString withoutSpace(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT
private slots:
    void dayBookOfOneDay() {
        Shell shell;
        shell.add(kDay, kCabbage, 594, u"現金支払", 3, kLongMemo.toStdU16String());
        shell.add(kDay, kSalary, 250000, u"メインの金融機関");
        shell.window.moveToDate(kDay);
        const QString text = shell.exportPdf(QStringLiteral("day.pdf"));
        QVERIFY2(!text.isEmpty(), "no PDF or no text in it");
        QCOMPARE(text.count(u'\f'), 1);
        QVERIFY(text.contains(QStringLiteral("■日別出納簿(2025年06月)")));
        QVERIFY(text.contains(QStringLiteral("2025年06月10日(火)")));
        QVERIFY(text.contains(QStringLiteral("1/1ページ")));
        for (const char* cell : {"番号", "費目", "品名", "入金", "出金", "口座", "お店", "メモ", "キャベツ",
                                 "給与", "594", "250,000", "現金支払", "メインの金融機関"})
            QVERIFY2(text.contains(QString::fromUtf8(cell)), cell);
        // The long memo wrapped over lines in its cell, every character still there as text.
        QVERIFY(withoutSpace(text).contains(withoutSpace(kLongMemo).left(8)));
        QVERIFY(shell.messages.empty());
    }

    // 日 月 木 入 口 支 目 金 食 share their glyphs with radicals: searching the PDF finds them.
    void textLayerReadsBackWhatWasPrinted() {
        Shell shell;
        const QString kanji = QStringLiteral("日月木入口支目金食");
        shell.add(kDay, kCabbage, 594, u"現金支払", 1, kanji.toStdU16String());
        shell.window.moveToDate(kDay);
        const QString text = shell.exportPdf(QStringLiteral("kanji.pdf"));
        QVERIFY2(withoutSpace(text).contains(kanji), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("食費")));
        QVERIFY(text.contains(QStringLiteral("■日別出納簿")));
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(text));
    }

    void dayWithoutEntries() {
        Shell shell;
        const QString text = shell.exportPdf(QStringLiteral("empty.pdf"));
        QVERIFY(text.contains(QStringLiteral("該当データなし")));
        QVERIFY(text.contains(QStringLiteral("番号")));
        QVERIFY(text.contains(QStringLiteral("2025年06月10日(火)")));
    }

    void seventyEntriesOnThreePages() {
        Shell shell;
        for (int i = 1; i <= 70; ++i)
            shell.add(kDay, kCabbage, 1000 + i, u"現金支払");
        // Margins of 65 mm at top and bottom leave room for 32 rows of the size-10 font on A4.
        test::whenDialogShows([](QWidget* dialog) {
            auto* settings = qobject_cast<PrintSettingsDialog*>(dialog);
            QVERIFY(settings);
            TAVIMO_VERIFY_CONTROLS_NAMED(*settings);
            for (QSpinBox* field : {settings->topEdit, settings->bottomEdit}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("65"));
                QTest::keyClick(field, Qt::Key_Tab);
            }
            QTest::mouseClick(settings->okButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("printSettingsAction"));
        QCOMPARE(PrintCommands::of(shell.window)->settings().top, 65);

        const QString text = shell.exportPdf(QStringLiteral("seventy.pdf"));
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(pages[i].contains(QStringLiteral("%1/3ページ").arg(i + 1)),
                     qPrintable(pages[i].left(200)));
            QVERIFY(pages[i].contains(QStringLiteral("2025年06月10日(火)")));
            QVERIFY(pages[i].contains(QStringLiteral("番号")));
        }
        // 27 entries on the first page, 30 on the second, the last 13 on the third.
        QVERIFY(pages[0].contains(QStringLiteral("1,027")) && !pages[0].contains(QStringLiteral("1,028")));
        QVERIFY(pages[1].contains(QStringLiteral("1,057")) && !pages[1].contains(QStringLiteral("1,058")));
        QVERIFY(pages[2].contains(QStringLiteral("1,070")));
    }

    // A page turned in the page setup stays turned: the settings keep it, the PDF follows it.
    void landscapePageFromThePageSetup() {
        Shell shell;
        shell.window.moveToDate(MDate::make(2025, 3, 10));
        shell.window.showPage(Page::Calendar);
        bool turned = false;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* settings = qobject_cast<PrintSettingsDialog*>(dialog);
            QVERIFY(settings);
            QVERIFY(settings->setupButton->isVisible());
            test::whenDialogShows([&](QWidget* setup) {
                auto* landscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
                QVERIFY(landscape);
                QTest::mouseClick(landscape, Qt::LeftButton);
                auto* box = setup->findChild<QDialogButtonBox*>();
                QVERIFY(box);
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
                turned = true;
            });
            QTest::mouseClick(settings->setupButton, Qt::LeftButton);
            // The printable area is now wider than tall.
            QVERIFY2(settings->areaLabel->text().contains(QStringLiteral("210(縦)×297(横)")),
                     qPrintable(settings->areaLabel->text()));
            QTest::mouseClick(settings->okButton, Qt::LeftButton);
        });
        test::trigger(shell.window, QStringLiteral("printSettingsAction"));
        QVERIFY(turned);
        QVERIFY(PrintCommands::of(shell.window)->settings().landscape);
        auto pageSize = [&](const QString& name) {
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {shell.out.filePath(name)});
            info.waitForFinished(30000);
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
            return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
        };
        const QString text = shell.exportPdf(QStringLiteral("wide.pdf"));
        QCOMPARE(text.count(u'\f'), 1);
        QVERIFY(text.contains(QStringLiteral("春分の日")));
        const QSizeF wide = pageSize(QStringLiteral("wide.pdf"));
        QVERIFY2(wide.width() > wide.height(), "the PDF page is not turned");
        // Turned back upright, the next PDF is upright again.
        PrintCommands::of(shell.window)->settings().landscape = false;
        shell.exportPdf(QStringLiteral("tall.pdf"));
        const QSizeF tall = pageSize(QStringLiteral("tall.pdf"));
        QVERIFY(tall.width() < tall.height());
    }

    void marginBelowTheMinimumIsRaisedWhenLeft() {
        print::PrinterReport printer;
        printer.paperHeightPixels = 7016;
        printer.paperWidthPixels = 4960;
        printer.topOffsetPixels = 94;
        printer.leftOffsetPixels = 94;
        printer.printableWidthMm = 202;
        printer.printableHeightMm = 289;
        PrintSettingsDialog dialog(print::PrintSettings{}, printer, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TAVIMO_VERIFY_CONTROLS_NAMED(dialog);
        QCOMPARE(dialog.resolutionLabel->text(), QStringLiteral("解像度 : 600 (dpi)"));
        QCOMPARE(dialog.areaLabel->text(), QStringLiteral("印刷可能範囲：289(縦)×202(横) mm"));
        dialog.topEdit->setFocus();
        dialog.topEdit->selectAll();
        QTest::keyClicks(dialog.topEdit, QStringLiteral("2"));
        QTest::keyClick(dialog.topEdit, Qt::Key_Tab);
        QCOMPARE(dialog.topEdit->value(), 4);
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    }

    void previewZoomsAndDrawsThePage() {
        Shell shell;
        shell.add(kDay, kCabbage, 594, u"現金支払");
        bool checked = false;
        test::whenDialogShows([&](QWidget* dialog) {
            auto* preview = qobject_cast<PrintPreviewWindow*>(dialog);
            QVERIFY(preview);
            QCOMPARE(preview->windowTitle(), QStringLiteral("印刷イメージ"));
            TAVIMO_VERIFY_CONTROLS_NAMED(*preview);
            QVERIFY(!preview->shrinkButton->isEnabled());
            const int before = preview->paper()->height();
            QTest::mouseClick(preview->enlargeButton, Qt::LeftButton);
            QVERIFY(!preview->enlargeButton->isEnabled());
            QVERIFY(preview->paper()->height() > before);
            // Something besides white paper was drawn.
            const QImage image = preview->paper()->grab().toImage();
            int dark = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    dark += qGray(image.pixel(x, y)) < 100;
            QVERIFY(dark > 100);
            QTest::mouseClick(preview->closeButton, Qt::LeftButton);
            checked = true;
        });
        test::trigger(shell.window, QStringLiteral("printPreviewAction"));
        QVERIFY(checked);
    }

    void monthCalendarOfSixWeeks() {
        Shell shell;
        // March 2025 starts on a Saturday: with weeks from Sunday six days of February come first
        // and the sixth week holds the 30th and the 31st.
        shell.book().settings().setByte(BookSettingsBlock::kFirstWeekday, 6);
        shell.window.moveToDate(MDate::make(2025, 3, 10));
        shell.window.showPage(Page::Calendar);
        const QString text = shell.exportPdf(QStringLiteral("calendar.pdf"));
        QCOMPARE(text.count(u'\f'), 1);
        QVERIFY(text.contains(QStringLiteral("2025年")));
        QVERIFY(text.contains(QStringLiteral("2/23")));
        QVERIFY(text.contains(QStringLiteral("2/28")));
        QVERIFY(!text.contains(QStringLiteral("4/1")));
        QVERIFY(text.contains(QStringLiteral("春分の日")));
        QVERIFY(text.contains(QStringLiteral("31")));
        const QString flat = withoutSpace(text);
        QVERIFY(flat.contains(QStringLiteral("日月火水木金土")));
    }

    // The year with the era year when the book shows eras; the month memo in the closing box
    // when the book prints it.
    void monthCalendarTitleAndMemo_data() {
        QTest::addColumn<int>("era");
        QTest::addColumn<int>("memo");
        QTest::newRow("era and memo") << 1 << 1;
        QTest::newRow("neither") << 0 << 0;
    }
    void monthCalendarTitleAndMemo() {
        QFETCH(int, era);
        QFETCH(int, memo);
        Shell shell;
        shell.book().settings().setByte(BookSettingsBlock::kShowEra, uint8_t(era));
        shell.book().settings().setByte(BookSettingsBlock::kPrintMonthMemo, uint8_t(memo));
        QVERIFY(storeMonthMemo(shell.book(), 2019, 5, u"町内会費は月末までに払う\r\n車検の予約"));
        storeMonthMemo(shell.book(), 2019, 4, u"四月のメモ");
        // May 2019 is the first month of its era: the era year reads 元年.
        shell.window.moveToDate(MDate::make(2019, 5, 15));
        shell.window.showPage(Page::Calendar);
        const QString flat = withoutSpace(shell.exportPdf(QStringLiteral("memo.pdf")));
        QCOMPARE(flat.contains(QStringLiteral("2019年(令和元年)")), era == 1);
        QVERIFY(flat.contains(QStringLiteral("2019年")));
        QCOMPARE(flat.contains(QStringLiteral("町内会費は月末までに払う")), memo == 1);
        QCOMPARE(flat.contains(QStringLiteral("車検の予約")), memo == 1);
        QVERIFY(!flat.contains(QStringLiteral("四月のメモ")));
    }

    // Saturdays, Sundays, days off and other months' days take the book's own calendar colours,
    // as on screen; holiday names the day-off text colour, plans the colour of their kind.
    void monthCalendarDrawsTheBookColours() {
        Shell shell;
        Ledger& book = shell.book();
        book.settings().setByte(BookSettingsBlock::kFirstWeekday, 6);
        const QColor saturday(10, 200, 30), sunday(200, 120, 20), dayOff(30, 140, 220), other(120, 60, 160);
        DisplaySettingsBlock& colours = book.displaySettings();
        colours.setBackground(5, toBookColour(saturday));
        colours.setBackground(6, toBookColour(sunday));
        colours.setBackground(7, toBookColour(dayOff));
        colours.setBackground(kCalendarOtherMonthColour, toBookColour(other));
        const QColor holidayText(0, 170, 0), saturdayText(230, 0, 230);
        colours.setTextColour(7, toBookColour(holidayText));
        colours.setTextColour(5, toBookColour(saturdayText));

        // March 2025 from Sunday: Feb 23 opens the page, the 1st is a Saturday, the 2nd a Sunday,
        // the 20th (春分の日) a Thursday.
        QImage page(827, 1169, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        print::DrawingSurface surface(painter);
        print::PageCanvas canvas;
        canvas.attach(&surface);
        canvas.setDpi(100);
        canvas.setWindow(0, 0, page.width(), page.height());
        canvas.setDeviceSize(page.height(), page.width());
        print::drawMonthCalendar(book, MDate::make(2025, 3, 10), canvas);
        painter.end();

        const print::CalendarGeometry g = print::calendarGeometry(page.width(), page.height(), 100);
        auto dayLine = [&](int index) {
            const int week = index / 7, col = index % 7;
            return QRect(col * g.c, g.t + (2 + 5 * week) * g.h, g.c, g.h);
        };
        // Background: a pixel at the right end of the day line, clear of its texts.
        auto fillOf = [&](int index) {
            const QRect r = dayLine(index);
            return QColor(page.pixel(r.right() - 4, r.bottom() - 3));
        };
        QCOMPARE(fillOf(0), other);
        QCOMPARE(fillOf(6), saturday);
        QCOMPARE(fillOf(7), sunday);
        QCOMPARE(fillOf(25), dayOff);
        // A weekday of the default white background is drawn lavender.
        QCOMPARE(fillOf(8), QColor(240, 240, 250));
        auto inkOf = [&](int index, const QColor& ink) {
            const QRect r = dayLine(index);
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor p = page.pixel(x, y);
                    n += std::abs(p.red() - ink.red()) + std::abs(p.green() - ink.green()) +
                             std::abs(p.blue() - ink.blue()) <
                         40;
                }
            return n;
        };
        QVERIFY2(inkOf(25, holidayText) > 5, "the holiday's name is not in the day-off text colour");
        QVERIFY2(inkOf(6, saturdayText) > 5, "the Saturday's number is not in its text colour");
        QCOMPARE(inkOf(13, holidayText), 0);

        // The six-month table fills a day's row in the same colours: March 2025 in the half-year
        // from January, its 1st a Saturday, its 20th a day off.
        book.settings().setByte(BookSettingsBlock::kSixMonthFirstMonth, 1);
        book.settings().setByte(BookSettingsBlock::kSixMonthFromYear, 0);
        page.fill(Qt::white);
        painter.begin(&page);
        print::drawSixMonthPlans(book, MDate::make(2025, 3, 10), canvas);
        painter.end();
        const int r = page.height() / 33, s = page.width() / 6;
        auto rowFill = [&](int day) { return QColor(page.pixel(2 * s + s - 6, (day + 1) * r + r / 2)); };
        QCOMPARE(rowFill(1), saturday);
        QCOMPARE(rowFill(2), sunday);
        QCOMPARE(rowFill(20), dayOff);
    }

    void sixMonthPlanTable() {
        Shell shell;
        // Half-years from April: June 2025 lies in the first half, April to September.
        shell.book().settings().setByte(18, 4);
        shell.book().settings().setByte(19, 0);
        shell.window.moveToDate(MDate::make(2025, 6, 10));
        QVERIFY(PrintCommands::of(shell.window));
        PrintCommands::of(shell.window)->setLayoutChooser([] { return print::PrintLayout::SixMonthPlans; });
        const QString text = shell.exportPdf(QStringLiteral("plans.pdf"));
        QCOMPARE(text.count(u'\f'), 1);
        QVERIFY2(text.contains(QStringLiteral("2025年度上期の予定表")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("2025年04月")));
        QVERIFY(text.contains(QStringLiteral("2025年09月")));
        QVERIFY(!text.contains(QStringLiteral("2025年10月")));
        QVERIFY(text.contains(QStringLiteral("海の日")));
        QVERIFY(text.contains(QStringLiteral("昭和の日")));
    }

    void monthlySummaries() {
        Shell shell;
        shell.book().settings().setByte(12, 4); // the year starts in April
        shell.book().settings().setByte(19, 0);
        shell.add(kDay, kSalary, 250000, u"メインの金融機関");
        shell.add(kDay, kCabbage, 594, u"現金支払", 3);
        shell.add(MDate::make(2025, 11, 3), kCabbage, 406, u"現金支払");
        shell.window.moveToDate(kDay);
        PrintCommands* commands = PrintCommands::of(shell.window);

        commands->setLayoutChooser([] { return print::PrintLayout::MonthlySummary12; });
        const QString year = shell.exportPdf(QStringLiteral("year.pdf"));
        QCOMPARE(year.count(u'\f'), 1);
        QVERIFY2(year.contains(QStringLiteral("月別収支一覧表(2025年度)")), qPrintable(year.left(300)));
        QVERIFY(year.contains(QStringLiteral("1/1ページ")));
        QVERIFY(year.contains(QStringLiteral("'25年04月")) && year.contains(QStringLiteral("'26年03月")));
        const QStringList lines = year.split(u'\n');
        auto line = [&](const QString& head) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(head)) return l.simplified();
            return QString();
        };
        // June's and November's spending add up in the year's actual total; no budget gives "--".
        QVERIFY2(line(QStringLiteral("収入合計(A)")).endsWith(QStringLiteral("250,000 250,000")),
                 qPrintable(line(QStringLiteral("収入合計(A)"))));
        QVERIFY(line(QStringLiteral("支出合計(B)")).contains(QStringLiteral("594 406 1,000")));
        QVERIFY(line(QStringLiteral("貯蓄増減額(A-B)")).contains(QStringLiteral("249,406")));
        QVERIFY(line(QStringLiteral("食費 (計)")).endsWith(QStringLiteral("1,000 --")));

        // The half-year from April holds June only: November is outside it.
        commands->setLayoutChooser([] { return print::PrintLayout::MonthlySummary6; });
        const QString half = shell.exportPdf(QStringLiteral("half.pdf"));
        QVERIFY(half.contains(QStringLiteral("月別収支一覧表(2025年度上期)")));
        QVERIFY(half.contains(QStringLiteral("上期実績計")));
        // The document is named for its period.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {shell.out.filePath(QStringLiteral("half.pdf"))});
        info.waitForFinished(30000);
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QStringLiteral("2025年度上期収支一覧表")));
        QVERIFY(!half.contains(QStringLiteral("'25年10月")));
        QVERIFY(!half.contains(QStringLiteral("1,000")));
    }

    void accountBook() {
        Shell shell;
        const MDate earlier = MDate::make(2025, 6, 2);
        shell.add(earlier, kCabbage, 300, u"現金支払");
        shell.add(kDay, kCabbage, 200, u"現金支払");
        shell.add(kDay, kCabbage, 100, u"現金支払");
        // Money drawn from the bank into cash: booked on the bank under the cash account's goods.
        RecordTag* cash = shell.book().accountByName(u"現金支払");
        shell.add(kDay, accountGoods(shell.book().record(cash)), 10000, u"メインの金融機関");
        shell.add(MDate::make(2025, 6, 11), kCabbage, 999, u"現金支払"); // after the date: left out
        shell.window.moveToDate(kDay);
        shell.window.showPage(Page::Summary);
        const QString text = shell.exportPdf(QStringLiteral("accounts.pdf"));
        QCOMPARE(text.count(u'\f'), 1);
        QVERIFY2(text.contains(QStringLiteral("■口座別出納簿(2025年06月)")), qPrintable(text.left(300)));
        // "～" may come back as another wave dash of the same glyph.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("現金支払\\(期間:25/06/01.25/06/10\\)"))));
        QVERIFY(text.contains(QStringLiteral("(口座移動)")));
        QVERIFY(text.contains(QStringLiteral("メインの金融機関より")));
        const QStringList lines = text.split(u'\n');
        QStringList cashRows;
        bool inCash = false;
        for (const QString& l : lines) {
            if (l.contains(QStringLiteral("(期間:")))
                inCash = l.contains(QStringLiteral("現金支払"));
            else if (inCash && !l.trimmed().isEmpty() && !l.contains(QStringLiteral("番号")))
                cashRows << l.simplified();
        }
        // Running balance from 0: −300, −500, −600, then +10,000; the second entry of a day "〃".
        QCOMPARE(cashRows.size(), 4);
        QVERIFY2(cashRows[0].contains(QStringLiteral("300 -300")), qPrintable(cashRows[0]));
        QVERIFY2(cashRows[1].contains(QStringLiteral("200 -500")), qPrintable(cashRows[1]));
        QVERIFY(!cashRows[1].contains(QStringLiteral("〃")));
        QVERIFY2(cashRows[2].contains(QStringLiteral("〃")) &&
                     cashRows[2].contains(QStringLiteral("100 -600")),
                 qPrintable(cashRows[2]));
        QVERIFY2(cashRows[3].contains(QStringLiteral("10,000 9,400")), qPrintable(cashRows[3]));
        QVERIFY(!text.contains(QStringLiteral("999")));
        // Accounts without entries in the period say so.
        QVERIFY(text.contains(QStringLiteral("該当データなし")));
    }

    void pagesWithoutALayoutPrintNothing() {
        Shell shell;
        auto* pdf = test::child<QAction>(shell.window, QStringLiteral("exportPdfAction"));
        auto* preview = test::child<QAction>(shell.window, QStringLiteral("printPreviewAction"));
        QVERIFY(pdf->isEnabled());
        shell.window.showPage(Page::Goods);
        QVERIFY(!pdf->isEnabled() && !preview->isEnabled());
        QVERIFY(shell.exportPdf(QStringLiteral("none.pdf")).isEmpty());
        QVERIFY(shell.prompts.titles.isEmpty());
        // The summary's day table has no layout; its twelve months have one.
        shell.window.showPage(Page::Summary);
        auto* summary = test::child<SummaryPage>(shell.window, QStringLiteral("summaryPage"));
        summary->showView(SummaryView::ByDay);
        QVERIFY(!pdf->isEnabled());
        summary->showView(SummaryView::TwelveMonths);
        QVERIFY(pdf->isEnabled() && preview->isEnabled());
    }
};

TAVIMO_APP_TEST_MAIN(PrintTest)
#include "tst_print.moc"
