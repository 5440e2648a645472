// Columns fitted to their widest texts come out as wide as the toolkit's measuring of every cell
// makes them, while only the longest texts are measured.
#include "app/widgets/FittedTableView.h"

#include <QFont>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

using namespace tavimo;

namespace {

// One cell that fill() writes over the "0" default, optionally in a bold font.
struct Cell {
    int row;
    int column;
    QString text;
    bool bold = false;
};

// `rows` rows of three columns, "0" everywhere except the cells given.
void fill(QStandardItemModel& model, int rows, const QStringList& headings, const QList<Cell>& cells) {
    // clear() drops earlier items and headings, so the model starts empty on each call.
    model.clear();
    model.setRowCount(rows);
    model.setColumnCount(3);
    model.setHorizontalHeaderLabels(headings);
    // Every cell starts as "0", a one-character text, so only the listed cells can set a column's
    // width.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("0")));
    for (const Cell& cell : cells) {
        auto* item = new QStandardItem(cell.text);
        if (cell.bold) {
            // A default font with only bold set, so the bold cell differs from the others in
            // weight alone.
            QFont font;
            font.setBold(true);
            item->setFont(font);
        }
        model.setItem(cell.row, cell.column, item);
    }
}

} // namespace

// Registering Cell lets QList<Cell> be a QTest data column.
Q_DECLARE_METATYPE(Cell)

class FittedTableTest : public QObject {
    Q_OBJECT
private slots:
    // The rows are chosen so that character count does not predict width. Ten narrow i's compete
    // with four kana and five W's. A seven-digit plain text competes with a six-digit bold one.
    // The widest cell sits at row 4321 of 5000, past the 1000 rows the header measures by default.
    // In the last row, two headings are wider than any cell, so the heading sets the column width.
    void widthsAreThoseOfMeasuringEveryCell_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<Cell>>("cells");
        const QStringList shortHeadings{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("amounts of several lengths") << 40 << shortHeadings
                                                    << QList<Cell>{{3, 0, QStringLiteral("1,234")},
                                                                   {7, 0, QStringLiteral("98,765")},
                                                                   {9, 1, QStringLiteral("-12,345,678")},
                                                                   {30, 2, QStringLiteral("△1,000")}};
        // Bold digits are wider: a bold text one character shorter can still be the widest.
        QTest::newRow("a bold row") << 20 << shortHeadings
                                    << QList<Cell>{{2, 0, QStringLiteral("1111111"), false},
                                                   {5, 0, QStringLiteral("888888"), true}};
        QTest::newRow("kana against latin letters") << 20 << shortHeadings
                                                    << QList<Cell>{{1, 1, QStringLiteral("iiiiiiiiii")},
                                                                   {4, 1, QStringLiteral("食費合計")},
                                                                   {6, 2, QStringLiteral("WWWWW")}};
        QTest::newRow("the widest far down a long list")
            << 5000 << shortHeadings << QList<Cell>{{4321, 0, QStringLiteral("123,456,789")}};
        QTest::newRow("headings wider than the cells")
            << 10
            << QStringList{QStringLiteral("前年同月比の合計"), QStringLiteral("B"),
                           QStringLiteral("予算残高")}
            << QList<Cell>{{1, 0, QStringLiteral("12")}};
    }
    void widthsAreThoseOfMeasuringEveryCell() {
        QFETCH(int, rows);
        QFETCH(QStringList, headings);
        QFETCH(QList<Cell>, cells);
        QStandardItemModel model;
        fill(model, rows, headings, cells);
        FittedTableView fitted;
        QTableView measured;
        // The cast gives the initializer list a single element type; both views get the same
        // model, size and visibility.
        for (QTableView* view : {static_cast<QTableView*>(&fitted), &measured}) {
            view->setModel(&model);
            view->resize(900, 400);
            view->show();
        }
        // A precision of -1 makes the header measure every row, so the reference widths come from
        // all 5000 rows of the long case.
        measured.horizontalHeader()->setResizeContentsPrecision(-1);
        measured.resizeColumnsToContents();
        // The fitted view must reach the same width in each of the three columns as the view that
        // measured every cell.
        fitted.fitColumnsToWidestTexts();
        for (int c = 0; c < 3; ++c)
            QCOMPARE(fitted.columnWidth(c), measured.columnWidth(c));
    }

    // The long text sits only in column 1, which is hidden before fitting.
    void hiddenColumnsKeepTheirWidth() {
        QStandardItemModel model;
        fill(model, 5, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
             {{0, 1, QStringLiteral("a long text in the hidden column")}});
        FittedTableView view;
        view.setModel(&model);
        view.setColumnHidden(1, true);
        view.fitColumnsToWidestTexts();
        QVERIFY(view.isColumnHidden(1));
        // A hidden column reports width 0, so this fails if fitting showed the column again or
        // resized it.
        QCOMPARE(view.columnWidth(1), 0);
    }
};

// The views are shown, so the test runs with a full widget application.
QTEST_MAIN(FittedTableTest)
#include "tst_fittedtable.moc"
