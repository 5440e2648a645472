/*
 * Fills a read-only, four-column table from balanceOverview for the given day: a row number, the
 * name, the balance and the change. Each amount is rounded to a whole number and shown in red
 * below zero. The table's height is fixed to its header and at most 24 rows, so longer lists
 * scroll inside it.
 */
#include "app/dialogs/AccountBalancesWindow.h"

#include "app/shell/DialogPlacement.h"
#include "app/shell/QtText.h"
#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/AccountEditing.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavimo {

namespace {

constexpr std::u16string_view kBalancePattern = u"#,### ;;'- '";
constexpr int kRowsShownAtMost = 24;

} // namespace

AccountBalancesWindow::AccountBalancesWindow(Ledger& book, MDate today, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AccountBalancesWindow"));
    setWindowTitle(QStringLiteral("口座残高一覧(") + toQString(formatDate(today, u"WL")) +
                   QStringLiteral("現在)"));

    const std::vector<BalanceRow> rows = balanceOverview(book, today);
    balanceTable = new QTableWidget(int(rows.size()), 4, this);
    balanceTable->setObjectName(QStringLiteral("balanceTable"));
    balanceTable->setAccessibleName(QStringLiteral("口座残高"));
    balanceTable->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("口　座"), QStringLiteral("現在残高"), QStringLiteral("前月比増減")});
    balanceTable->verticalHeader()->hide();
    balanceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    balanceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    balanceTable->setTabKeyNavigation(false);
    balanceTable->setColumnWidth(0, 36);
    balanceTable->setColumnWidth(1, 200);
    balanceTable->setColumnWidth(2, 120);
    balanceTable->setColumnWidth(3, 120);
    auto put = [this](int row, int column, const QString& text, Qt::Alignment align, bool negative = false) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
        if (negative) item->setForeground(Qt::red);
        balanceTable->setItem(row, column, item);
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        const BalanceRow& r = rows[size_t(i)];
        // llround rounds halves away from zero: 1234.5 shows as 1235, and -0.5 becomes -1, which
        // then counts as negative.
        const auto balance = int64_t(std::llround(r.balance));
        const auto change = int64_t(std::llround(r.change));
        // The first column numbers the rows from 1.
        put(i, 0, QString::number(i + 1), Qt::AlignRight);
        put(i, 1, toQString(r.name), Qt::AlignLeft);
        put(i, 2, toQString(formatNumber(balance, kBalancePattern)), Qt::AlignRight, balance < 0);
        put(i, 3, toQString(formatNumber(change, kBalancePattern)), Qt::AlignRight, change < 0);
    }
    balanceTable->resizeRowsToContents();
    const int shown = std::min(int(rows.size()), kRowsShownAtMost);
    // The height is the header, both frame edges and the first min(rows, 24) row heights. With 30
    // accounts only 24 rows show and the rest scroll; with 5, the table is just tall enough for
    // them.
    int height = balanceTable->horizontalHeader()->height() + 2 * balanceTable->frameWidth();
    for (int i = 0; i < shown; ++i)
        height += balanceTable->rowHeight(i);
    balanceTable->setFixedHeight(height);
    // At least the four column widths (476 px), plus both frame edges and 20 more pixels.
    balanceTable->setMinimumWidth(36 + 200 + 120 + 120 + 2 * balanceTable->frameWidth() + 20);

    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAccessibleName(closeButton->text());
    closeButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(balanceTable);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    closeButton->setFocus();
}

void AccountBalancesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program asks for are placed.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
