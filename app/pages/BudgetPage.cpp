/*
 * Shows and edits one financial year's budgets as a grid. rebuild asks the ledger for a BudgetGrid
 * using the set of expanded row ids, and fill turns its rows and months into table items with
 * titles, markers, colours and tooltips. A single line edit floats over the viewport on the month
 * cell being edited: openEdit places it, and commitEdit parses the text and stores it through
 * setBudget. Every stored change and every tool-button operation, each confirmed first, ends in
 * changed(), which tells the host and rebuilds. While the field is open, the window actions listed
 * below are disabled, and they are enabled again when it closes.
 */
#include "app/pages/BudgetPage.h"
#include "app/shell/Accessibility.h"

#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"
#include "app/shell/ColourSchemes.h"
#include "app/shell/QtText.h"
#include "app/widgets/DateBarPeriod.h"
#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "ledger/BudgetOps.h"
#include "ledger/Ledger.h"

#include <algorithm>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {

// Column 0 holds the titles, 1 the yearly total and 2 to 13 the months. The row arrays are indexed
// by column - 1, so index 0 is the year and 1 to 12 are the months.
constexpr int kTitleColumn = 0, kYearColumn = 1, kFirstMonthColumn = 2, kLastMonthColumn = 13;
constexpr int kColumnCount = 14;
// Rows above kFirstCategoryRow are totals that neither open nor edit. The row at kRemainderRow is
// formatted with the flag budgetCellText takes as its second argument.
const int kFirstCategoryRow = int(BudgetGrid::kFirstCategoryRow);
const int kRemainderRow = 3;

// Commands of the window that must wait while a cell is being edited.
const char* const kActionsHeldWhileEditing[] = {"inputReceiptAction", "eventCreateAction",
                                                "eventDiaryAction"};

const char16_t kLabelText[] =
    u"・金額を入力するには、セルをクリックするか[F2]キーを押してください。[Enter]キーで入力確定、[ESC]"
    u"キーでキャンセルできます。\n・品名のクリックまたは[Shift]+[Enter]キーで下位の品名を表示します。\n・"
    u"下位の品名に金額を入力するとその合計を上位品名の金額に合算して集計します。";

// Items are enabled and selectable but not editable: typing goes through budgetEdit, not the
// table's own editors.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

BudgetPage::BudgetPage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("budgetPage"), 710, parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    // Two rows of three: one row of six is wider than a small screen.
    auto* tools = new QGridLayout;
    int placed = 0;
    // Each button lands in the next free cell, three per row, reading left to right: the fourth
    // goes to row 1, column 0.
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, auto slot) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b, placed / 3, placed % 3);
        ++placed;
    };
    button(copyFirstMonthButton, "copyFirstMonthButton", QStringLiteral("開始月の数値を、全ての月にコピー"),
           &BudgetPage::copyFirstMonth);
    button(copyNextMonthButton, "copyNextMonthButton", QStringLiteral("選択月の数値を次月にコピー"),
           &BudgetPage::copyToNextMonth);
    button(addFixedChargesButton, "addFixedChargesButton", QStringLiteral("固定費をコピー"),
           &BudgetPage::addFixedCharges);
    button(clearYearButton, "clearYearButton", QStringLiteral("この年の予算データを全て消去"),
           &BudgetPage::clearYear);
    button(fixedChargesButton, "fixedChargesButton", QStringLiteral("固定費の編集"),
           &BudgetPage::editFixedCharges);
    button(collapseButton, "collapseButton", QStringLiteral("階層を全て閉じる"), &BudgetPage::collapseAll);
    // The empty fourth column takes any spare width, keeping the buttons at their natural size on
    // the left.
    tools->setColumnStretch(3, 1);
    layout->addLayout(tools);

    budgetGrid = new QTableWidget(this);
    budgetGrid->setObjectName(QStringLiteral("budgetGrid"));
    budgetGrid->setAccessibleName(QStringLiteral("予算の設定"));
    budgetGrid->setColumnCount(kColumnCount);
    // The table's own editing stays off; cellClicked and the key filter open budgetEdit instead.
    budgetGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    budgetGrid->setTabKeyNavigation(false);
    budgetGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    budgetGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    budgetGrid->verticalHeader()->hide();
    budgetGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    budgetGrid->installEventFilter(this);
    connect(budgetGrid, &QTableWidget::cellClicked, this, &BudgetPage::cellClicked);
    layout->addWidget(budgetGrid, 1);

    // A child of the viewport, so the rectangle from visualItemRect can be used directly as its
    // geometry.
    budgetEdit = new QLineEdit(budgetGrid->viewport());
    budgetEdit->setObjectName(QStringLiteral("budgetEdit"));
    budgetEdit->setAccessibleName(QStringLiteral("予算額"));
    budgetEdit->setAlignment(Qt::AlignRight);
    budgetEdit->hide();
    budgetEdit->installEventFilter(this);
    // Only user typing marks a change, since setText in openEdit does not emit textEdited. Opening
    // a cell and leaving it therefore stores nothing.
    connect(budgetEdit, &QLineEdit::textEdited, this, [this] { editChanged_ = true; });

    budgetLabel = new QLabel(this);
    budgetLabel->setObjectName(QStringLiteral("budgetLabel"));
    budgetLabel->setWordWrap(true);
    layout->addWidget(budgetLabel);
}

int BudgetPage::dateUnit() const {
    return kPeriodYear;
}

void BudgetPage::refresh() {
    // An open field is dropped without storing before the rows are rebuilt, since its row and
    // column indexes refer to the old grid.
    closeEdit();
    rebuild();
    const bool writable = host_.book() && !host_.book()->isReadOnly();
    // Only the four buttons that change the book follow the read-only state; the fixed-charges and
    // collapse buttons stay enabled.
    for (QPushButton* b : {copyFirstMonthButton, copyNextMonthButton, addFixedChargesButton, clearYearButton})
        b->setEnabled(writable);
    budgetLabel->setText(toQString(std::u16string_view(kLabelText)));
    // The running month of the year is selected on the first category.
    const MDate current = host_.book() ? host_.book()->currentDate() : MDate();
    // The last month matching the book's year and month wins. When none matches, the first month
    // column is used.
    int column = kFirstMonthColumn;
    for (size_t i = 0; i < grid_.months.size(); ++i)
        if (grid_.months[i].year() == current.year() && grid_.months[i].month() == current.month())
            column = kFirstMonthColumn + int(i);
    if (budgetGrid->rowCount() > kFirstCategoryRow) budgetGrid->setCurrentCell(kFirstCategoryRow, column);
}

void BudgetPage::clear() {
    closeEdit();
    grid_ = BudgetGrid{};
    budgetGrid->setRowCount(0);
}

bool BudgetPage::finishEdits() {
    return commitEdit();
}

bool BudgetPage::editing() const {
    // Open also while the page itself is not on show.
    return !budgetEdit->isHidden();
}

void BudgetPage::rebuild() {
    BookSession* book = host_.book();
    if (!book) {
        clear();
        return;
    }
    // expanded_ holds the ids of opened rows and outlives each rebuild, so opened branches stay
    // open after any change.
    grid_ = buildBudgetGrid(book->ledger(), book->currentDate(), expanded_);
    fill();
}

void BudgetPage::fill() {
    // The current cell is read before setRowCount and setItem replace the items. It is restored at
    // the end if that row still exists.
    const int row = budgetGrid->currentRow(), column = budgetGrid->currentColumn();
    const ColourScheme& colours = activeColours();
    QStringList headers{QString(), QStringLiteral("年間合計")};
    for (MDate month : grid_.months)
        headers << toQString(formatDate(month.withDayField(1), u"M"));
    budgetGrid->setHorizontalHeaderLabels(headers);
    budgetGrid->setRowCount(int(grid_.rows.size()));
    for (int r = 0; r < int(grid_.rows.size()); ++r) {
        const BudgetRow& data = grid_.rows[size_t(r)];
        const bool total = r < kFirstCategoryRow;
        QString title = toQString(data.title);
        if (!total) {
            // Category titles get two full-width spaces per indent level, then ▼, ▶ or a
            // full-width space for a row that does not open, so names line up. For example, indent
            // 1 and collapsed gives two spaces, ▶, a space and the name.
            const QString marker = !data.expandable ? QStringLiteral("　")
                                   : data.expanded  ? QStringLiteral("▼")
                                                    : QStringLiteral("▶");
            title = QString(data.indent * 2, u'　') + marker + u' ' + title;
        }
        QTableWidgetItem* titleItem = cell(title, Qt::AlignLeft);
        titleItem->setBackground(colours[1]);
        // Read without the marks: the name, and whether the row opens, apart.
        titleItem->setData(Qt::AccessibleTextRole, toQString(data.title).remove(u'■').trimmed());
        if (!total && data.expandable)
            titleItem->setData(Qt::AccessibleDescriptionRole, rowOpenState(data.expanded));
        budgetGrid->setItem(r, kTitleColumn, titleItem);
        // The fill follows the node's depth: totals use colours[1], nodes down to kCategoryDepth
        // use colours[3], one level deeper colours[2], and the rest white. The year column always
        // takes colours[1].
        const QColor fill = total                                                   ? colours[1]
                            : data.node && data.node->depth() <= kCategoryDepth     ? colours[3]
                            : data.node && data.node->depth() == kCategoryDepth + 1 ? colours[2]
                                                                                    : QColor(Qt::white);
        for (int c = kYearColumn; c <= kLastMonthColumn; ++c) {
            // Column 1 reads index 0, the year; column 13 reads index 12, the last month.
            const size_t index = size_t(c - 1);
            const int64_t value = data.budget[index];
            QTableWidgetItem* item =
                cell(toQString(budgetCellText(value, r == kRemainderRow)), Qt::AlignRight);
            item->setBackground(c == kYearColumn ? colours[1] : fill);
            if (data.hasActual) {
                QString tip =
                    QStringLiteral("実績 ") + toQString(formatNumber(data.actual[index], u"#,##0'円'"));
                // The row's own amount is added to a month's tooltip only when it is nonzero; the
                // year column never shows it.
                if (c >= kFirstMonthColumn && data.own[index] != 0)
                    tip += QStringLiteral("\n自身の予算 ") +
                           toQString(formatNumber(data.own[index], u"#,##0'円'"));
                item->setToolTip(tip);
            }
            budgetGrid->setItem(r, c, item);
        }
    }
    sizeColumns();
    if (row >= 0 && row < budgetGrid->rowCount()) budgetGrid->setCurrentCell(row, column);
}

void BudgetPage::sizeColumns() {
    const QFontMetrics metrics(budgetGrid->font());
    // Figures are sized to fit 10,000,000 plus padding, and titles start at twenty full-width
    // characters.
    const int standard = metrics.horizontalAdvance(QStringLiteral("10,000,000")) + 4 + 8;
    int titleWidth = metrics.horizontalAdvance(QString(20, u'あ'));
    int width = standard;
    const int client = budgetGrid->viewport()->width();
    // When each of the 13 figure columns can have more than the standard width, they share the
    // space equally and the title takes the rest. For example, client 1300 and title 300 give
    // (1000 / 13) - 1 = 75, if that beats the standard width, and a title of 1300 - 975 = 325.
    if ((client - titleWidth) / 13 - 1 > standard) {
        width = (client - titleWidth) / 13 - 1;
        titleWidth = client - 13 * width;
    } else {
        // A small window: the names keep their width and stay in sight, the figures share the
        // rest (their cells shrink the text to fit) rather than scroll the names away.
        int widest = 0;
        for (int r = 0; r < budgetGrid->rowCount(); ++r)
            if (const QTableWidgetItem* item = budgetGrid->item(r, kTitleColumn))
                widest = std::max(widest, metrics.horizontalAdvance(item->text()) + 4 + 8);
        // The title is capped at its twenty-character width and is at least the wider of its
        // longest title and a quarter of the viewport. Figures share the rest equally but never
        // get less than the width of 0,000.
        titleWidth = std::min(titleWidth, std::max(widest, client / 4));
        width = std::max(metrics.horizontalAdvance(QStringLiteral("0,000")), (client - titleWidth) / 13);
    }
    budgetGrid->setColumnWidth(kTitleColumn, titleWidth);
    for (int c = kYearColumn; c < kColumnCount; ++c)
        budgetGrid->setColumnWidth(c, width);
}

void BudgetPage::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    // Skipped until the first fill, when there is nothing to size.
    if (!grid_.rows.empty()) sizeColumns();
}

bool BudgetPage::isCategoryRow(int row) const {
    return row >= kFirstCategoryRow && row < int(grid_.rows.size());
}

bool BudgetPage::isMonthCell(int row, int column) const {
    return isCategoryRow(row) && column >= kFirstMonthColumn && column <= kLastMonthColumn;
}

// A click on a title toggles its branch and a click on a month cell opens the field; clicks on
// total rows and the year column do nothing.
void BudgetPage::cellClicked(int row, int column) {
    if (column == kTitleColumn && isCategoryRow(row))
        toggleExpanded(row);
    else if (isMonthCell(row, column))
        openEdit(row, column);
}

void BudgetPage::toggleExpanded(int row) {
    const BudgetRow& data = grid_.rows[size_t(row)];
    // Only expandable rows reach data.node below.
    if (!data.expandable) return;
    const int32_t id = data.node->id();
    // erase returns 0 when the id was absent, so this one line closes an open row or opens a
    // closed one.
    if (!expanded_.erase(id)) expanded_.insert(id);
    rebuild();
    // Focus stays on the toggled row; with no current column, the title column is used.
    budgetGrid->setCurrentCell(row,
                               budgetGrid->currentColumn() < 0 ? kTitleColumn : budgetGrid->currentColumn());
}

void BudgetPage::collapseAll() {
    closeEdit();
    expanded_.clear();
    rebuild();
}

void BudgetPage::openEdit(int row, int column) {
    // Only month cells of category rows in a writable book open.
    if (!isMonthCell(row, column) || !host_.book() || host_.book()->isReadOnly()) return;
    budgetGrid->setCurrentCell(row, column);
    budgetGrid->scrollToItem(budgetGrid->item(row, column));
    editRow_ = row;
    editColumn_ = column;
    // The field shows the row's own amount, not the summed figure, and is left empty for zero. own
    // is indexed by column - 1, like budget.
    const int64_t own = grid_.rows[size_t(row)].own[size_t(column - 1)];
    budgetEdit->setText(own > 0 ? QString::number(own) : QString());
    budgetEdit->setGeometry(budgetGrid->visualItemRect(budgetGrid->item(row, column)));
    editChanged_ = false;
    budgetEdit->show();
    budgetEdit->setFocus();
    budgetEdit->selectAll();
    // Commands that must not run mid-edit are held until closeEdit enables them again.
    setEditActionsEnabled(false);
}

void BudgetPage::closeEdit() {
    if (!editing()) return;
    editChanged_ = false;
    // The grid takes the focus before the field hides: a hidden focus widget would pass it on
    // to the next cell. Focus leaving the field now commits nothing.
    committing_ = true;
    if (budgetEdit->hasFocus()) budgetGrid->setFocus();
    budgetEdit->hide();
    committing_ = false;
    setEditActionsEnabled(true);
}

bool BudgetPage::commitEdit() {
    // Re-entry while closeEdit or parseAmount moves the focus returns true at once, so the
    // FocusOut filter cannot start a second commit.
    if (!editing() || committing_) return true;
    // When nothing was typed, or the book is now read-only, the field closes and nothing is
    // stored.
    if (!editChanged_ || !host_.book() || host_.book()->isReadOnly()) {
        closeEdit();
        return true;
    }
    QString text = budgetEdit->text();
    // A cleared field stores zero as the month's own amount.
    if (text.trimmed().isEmpty()) text = QStringLiteral("0");
    // committing_ covers parseAmount: the message it shows on a refusal takes the focus, and that
    // FocusOut must not start a nested commit.
    committing_ = true;
    const AmountInput amount = parseAmount(text.toStdU16String(), AmountNotNegative);
    committing_ = false;
    if (amount.refused) {
        // The field stays open and focused so the text can be corrected; moveEdit sees false and
        // does not move.
        budgetEdit->setFocus();
        return false;
    }
    // Goods id and month are copied out before closeEdit and changed(), because changed() rebuilds
    // grid_ and would invalidate data.
    const BudgetRow& data = grid_.rows[size_t(editRow_)];
    const int32_t goods = data.node->id();
    const MDate month = grid_.months[size_t(editColumn_ - kFirstMonthColumn)];
    closeEdit();
    // changed() runs only when setBudget reports a change; either way the edit counts as finished.
    if (setBudget(host_.book()->ledger(), goods, month, amount.value)) changed();
    return true;
}

void BudgetPage::moveEdit(int rowStep, int columnStep) {
    const int row = editRow_ + rowStep, column = editColumn_ + columnStep;
    // Moves that leave the month cells of the category rows are ignored, and the field stays where
    // it is.
    if (!isMonthCell(row, column)) return;
    if (commitEdit()) openEdit(row, column);
}

void BudgetPage::setEditActionsEnabled(bool enabled) {
    for (const char* name : kActionsHeldWhileEditing)
        if (QAction* action = host_.action(QString::fromLatin1(name))) action->setEnabled(enabled);
}

bool BudgetPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == budgetEdit) {
        if (event->type() == QEvent::FocusOut && editing() && !committing_) {
            commitEdit();
            // Returning false lets the focus event still reach the field.
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitEdit();
            return true;
        case Qt::Key_Escape:
            closeEdit();
            return true;
        case Qt::Key_Up:
            // Up stops at the first category row instead of stepping into the totals.
            if (editRow_ > kFirstCategoryRow) moveEdit(-1, 0);
            return true;
        case Qt::Key_Down:
            moveEdit(1, 0);
            return true;
        case Qt::Key_Left:
            // Left and Right move to another cell only at the text's edge with nothing selected;
            // otherwise the field moves its own cursor.
            if (budgetEdit->cursorPosition() == 0 && !budgetEdit->hasSelectedText()) {
                moveEdit(0, -1);
                return true;
            }
            return false;
        case Qt::Key_Right:
            if (budgetEdit->cursorPosition() == budgetEdit->text().size() && !budgetEdit->hasSelectedText()) {
                moveEdit(0, 1);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    if (watched == budgetGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = budgetGrid->currentRow(), column = budgetGrid->currentColumn();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter toggles a branch from any column of a category row; plain Enter or F2 opens
        // a month cell.
        if (enter && (key->modifiers() & Qt::ShiftModifier) && isCategoryRow(row)) {
            toggleExpanded(row);
            return true;
        }
        if ((enter || key->key() == Qt::Key_F2) && isMonthCell(row, column)) {
            openEdit(row, column);
            return true;
        }
    }
    return PageFrame::eventFilter(watched, event);
}

bool BudgetPage::ask(const QString& question) {
    // True only when the message box answers yes.
    return MsgBox(MString(question.toStdU16String()), MString(u"タビモ家計簿"), MsgWarning) == MsgAnswerYes;
}

void BudgetPage::changed() {
    host_.bookChanged();
    rebuild();
}

void BudgetPage::copyFirstMonth() {
    if (!host_.book() || grid_.rows.empty()) return;
    closeEdit();
    if (!ask(QStringLiteral("年度開始月の数値を全ての月に上書きコピーします。\nよろしいですか？"))) return;
    // The first month of the year is the source and the other eleven are the targets.
    copyBudgets(host_.book()->ledger(), grid_.months.front(),
                std::vector<MDate>(grid_.months.begin() + 1, grid_.months.end()));
    changed();
}

void BudgetPage::copyToNextMonth() {
    const int column = budgetGrid->currentColumn();
    // Column 13 is excluded by the >= test because the last month has no next month in this year;
    // non-month columns do nothing either.
    if (!host_.book() || column < kFirstMonthColumn || column >= kLastMonthColumn) return;
    closeEdit();
    if (!ask(QStringLiteral("選択している月の数値を次月に上書きコピーします。\nよろしいですか？"))) return;
    const size_t month = size_t(column - kFirstMonthColumn);
    copyBudgets(host_.book()->ledger(), grid_.months[month], {grid_.months[month + 1]});
    changed();
}

void BudgetPage::addFixedCharges() {
    if (!host_.book() || grid_.rows.empty()) return;
    closeEdit();
    if (!ask(QStringLiteral("表示年(年度)の固定費を加算します。\nよろしいですか？"))) return;
    addFixedChargesToBudgets(host_.book()->ledger(), grid_.months);
    changed();
}

void BudgetPage::clearYear() {
    if (!host_.book() || grid_.rows.empty()) return;
    closeEdit();
    if (!ask(QStringLiteral("現在表示している年(年度)の予算を全て消去します。\n\nよろしいですか？"))) return;
    clearBudgets(host_.book()->ledger(), grid_.months);
    changed();
}

void BudgetPage::editFixedCharges() {
    closeEdit();
    // The fixed-charges editor is reached through the window's action, and rebuild then shows what
    // it changed. changed() is not called here, so this page does not notify the host.
    if (QAction* action = host_.action(QStringLiteral("fixedEditAction"))) action->trigger();
    rebuild();
}

} // namespace tavimo
