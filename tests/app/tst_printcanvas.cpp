// The arithmetic of the page canvas and the print settings: millimetres and points in pixels,
// the window mapped with one scale, the fitted-text decision, the resolution and margin limits
// derived from a printer, and the preview's paper size.
#include "app/print/CanvasGeometry.h"
#include "app/print/MonthCalendarLayout.h"
#include "app/print/PrintSettings.h"
#include "app/print/PrintTable.h"

#include <QtTest>

using namespace tavimo::print;

class PrintCanvasTest : public QObject {
    Q_OBJECT
private slots:
    void millimetresAndPoints_data() {
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one inch") << 25.399 << 600 << 600;
        QTest::newRow("10 mm at 600") << 10.0 << 600 << 236;
        QTest::newRow("15 mm at 96") << 15.0 << 96 << 57;
        QTest::newRow("zero") << 0.0 << 600 << 0;
    }
    void millimetresAndPoints() {
        QFETCH(double, mm);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(millimetresToPixels(mm, dpi), pixels);
    }

    void characterHeights() {
        QCOMPARE(characterHeight(10, 600), 83);
        QCOMPARE(characterHeight(72, 96), 96);
        QCOMPARE(characterHeight(9, 72), 9);
    }

    void windowIsWidenedToOneScale() {
        CanvasMapping m;
        m.w = 1000;
        m.h = 1000;
        m.deviceWidth = 2000;
        m.deviceHeight = 1000;
        m.recompute();
        QCOMPARE(m.w, 2000);
        QCOMPARE(m.h, 1000);
        QCOMPARE(m.scaleX, 1.0);
        QCOMPARE(m.scaleY, 1.0);
        QCOMPARE(m.deviceX(1999), 1999);

        // Taller usable area: the height grows; margins shift every point.
        CanvasMapping t;
        t.w = 100;
        t.h = 100;
        t.deviceWidth = 220;
        t.deviceHeight = 420;
        t.left = t.right = t.top = t.bottom = 10;
        t.recompute();
        QCOMPARE(t.usableWidth, 200);
        QCOMPARE(t.usableHeight, 400);
        QCOMPARE(t.w, 100);
        QCOMPARE(t.h, 200);
        QCOMPARE(t.deviceX(50), 110);
        QCOMPARE(t.deviceY(199), 10 + 398);
        t.deviceCoordinates = true;
        QCOMPARE(t.deviceX(5), 15);

        // An unknown device leaves the mapping alone rather than dividing by zero.
        CanvasMapping none;
        none.recompute();
        QCOMPARE(none.w, 1024);
    }

    void fittedTextDecision() {
        // Width scales with the character height, as a font's does.
        const int base = 30;
        auto widthOf = [](int full) { return [full](int height) { return full * height / base; }; };
        const FitDecision fits = fitText(98, 98, 40, widthOf(98));
        QCOMPARE(fits.kind, FitDecision::Fits);

        const FitDecision shrink = fitText(150, 98, 40, widthOf(150));
        QCOMPARE(shrink.kind, FitDecision::Shrink);
        QCOMPARE(shrinkenHeightOf(base, shrink.ratio), int(base * 98.0 / 150));

        // Twice as wide as the cell: two lines at half the cell's height, not a shrunken line.
        const FitDecision wrap = fitText(200, 98, 40, widthOf(200));
        QCOMPARE(wrap.kind, FitDecision::Wrap);
        QCOMPARE(wrap.lines, 2);
        QCOMPARE(wrap.lineHeight, 20);

        // A cell too low for any line of 2 pixels stops the search.
        const FitDecision low = fitText(1000, 10, 5, widthOf(1000));
        QCOMPARE(low.kind, FitDecision::Wrap);
        QCOMPARE(low.lines, 2);
        QCOMPARE(low.lineHeight, 2);
        QCOMPARE(shrunkenHeight(1, 0.6), 1);
    }

    void resolutionFromPrinter() {
        QCOMPARE(resolutionOf(4724, 200), 600);
        QCOMPARE(resolutionOf(2835, 240.0), 300);
    }

    void settingsFromPrinter() {
        // An A4 printer at 600 dpi with 4 mm unprintable edges (94 px) all round.
        PrinterReport printer;
        printer.paperHeightPixels = 7016;
        printer.paperWidthPixels = 4960;
        printer.topOffsetPixels = 94;
        printer.leftOffsetPixels = 94;
        printer.printableWidthMm = 202;
        printer.printableHeightMm = 289;
        PrintSettings s;
        s.top = 2;   // below the minimum: raised
        s.left = 90; // above the maximum: lowered
        s.refresh(printer);
        QCOMPARE(s.dpi, 600);
        QCOMPARE(s.paperHeightTenths, 2970);
        QCOMPARE(s.paperWidthTenths, 2100);
        QCOMPARE(s.minTop, 4);
        QCOMPARE(s.minBottom, 4);
        QCOMPARE(s.minLeft, 4);
        QCOMPARE(s.maxTopBottom, 72);
        QCOMPARE(s.maxLeftRight, 50);
        QCOMPARE(s.top, 4);
        QCOMPARE(s.left, 50);
        QCOMPARE(s.bottom, 15);
        QCOMPARE(s.printableHeightPixels(), 7016 - int(19 / 25.399 * 600));
    }

    void previewPaperSize() {
        // Portrait: by the height, at least 300; landscape: by the width, at least 400.
        PreviewSize p = previewPageSize(7016, 4960, 800, 600, 1);
        QCOMPARE(p.height, 564);
        QCOMPARE(p.width, int(564 / (7016.0 / 4960)));
        QCOMPARE(previewPageSize(7016, 4960, 800, 100, 1).height, 300);
        QCOMPARE(previewPageSize(7016, 4960, 800, 600, 2).height, 1128);
        PreviewSize l = previewPageSize(4960, 7016, 300, 600, 1);
        QCOMPARE(l.width, 400);
        QCOMPARE(l.height, int(4960.0 / 7016 * 400));
    }

    void tableFontAndPages() {
        // A4 at 15 mm margins and 600 dpi: size 10 gives far more than 32 rows.
        const TableFont roomy = bookTableFont(6308, 600);
        QCOMPARE(roomy.points, 10.0);
        QCOMPARE(roomy.rowHeight, int(83 / 0.7 + 0.5 + 2));
        // Too low for 32 rows even at size 2.
        const TableFont cramped = bookTableFont(200, 600);
        QCOMPARE(cramped.points, 2.0);
        PrintTable t;
        t.rowsPerPage = 32;
        t.rows.resize(32);
        QCOMPARE(t.pageCount(), 1);
        t.rows.resize(33);
        QCOMPARE(t.pageCount(), 2);
        QCOMPARE(QString::fromStdU16String(pageNumberText(2, 3)), QStringLiteral("2/3ページ"));
    }

    void calendarWeeks_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The 1st on the week's first day: no day of the month before.
        QTest::newRow("June 2025 from Sunday") << 2025 << 6 << 6 << "2025-06-01"
                                               << "2025-07-05";
        // Six days before the 1st of a 31-day month: the sixth week holds the 30th and 31st.
        QTest::newRow("March 2025 from Sunday") << 2025 << 3 << 6 << "2025-02-23"
                                                << "2025-03-31";
        // Six days before, but only 28 days: no sixth week.
        QTest::newRow("February 2026 from Monday") << 2026 << 2 << 0 << "2026-01-26"
                                                   << "2026-03-01";
        // Four days before a 31-day month: five weeks only.
        QTest::newRow("May 2025 from Sunday") << 2025 << 5 << 6 << "2025-04-27"
                                              << "2025-05-31";
    }
    void calendarWeeks() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstWeekday);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const CalendarDays shown = calendarDays(year, month, firstWeekday);
        auto iso = [](tavimo::MDate d) {
            return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
        };
        QCOMPARE(iso(shown.days.front()), first);
        QCOMPARE(iso(shown.days.back()), last);
        QVERIFY(shown.days.size() == 35 || shown.days.size() == 37);
    }

    void calendarGeometryFromThePage() {
        // A4 at 15 mm margins and 600 dpi: 4606 x 6308 usable pixels.
        const CalendarGeometry g = calendarGeometry(4606, 6308, 600);
        QCOMPARE(g.t, 1261);
        QCOMPARE(g.h, (6308 - 1261) / 32);
        QCOMPARE(g.c, 4604 / 7);
        QCOMPARE(g.points, std::min(9, int((g.h - 2) * 0.7 * 72 / 600)));
    }

private:
    static int shrinkenHeightOf(int height, double ratio) { return shrunkenHeight(height, ratio); }
};

QTEST_APPLESS_MAIN(PrintCanvasTest)
#include "tst_printcanvas.moc"
