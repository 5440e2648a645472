/*
 * Lists the countdown events for `today` as rows, each with a clear check box, the date, the title
 * and the remaining-time text. Ticking any box shows a note. Close gathers every ticked event, has
 * clearCountdown clear them, and records in changed_ whether that changed the book. Double
 * clicking a text cell instead records that event's date in chosen_. Both paths accept, and the
 * caller reads changed_ or chosen_.
 */
#include "app/dialogs/CountdownWindow.h"

#include "app/shell/QtText.h"
#include "ledger/EventFields.h"
#include "ledger/Ledger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavimo {

CountdownWindow::CountdownWindow(Ledger& book, MDate today, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("CountdownWindow"));
    setWindowTitle(QStringLiteral("カウントダウンToday"));
    resize(520, 340);
    auto* layout = new QVBoxLayout(this);
    rows_ = countdownRows(book, today);
    planList = new QTableWidget(int(rows_.size()), 4, this);
    planList->setObjectName(QStringLiteral("planList"));
    planList->setAccessibleName(QStringLiteral("カウントダウン"));
    planList->setHorizontalHeaderLabels(
        {QStringLiteral("クリア"), QStringLiteral("日付"), QStringLiteral("件名"), QStringLiteral("あと")});
    planList->verticalHeader()->hide();
    planList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    planList->setSelectionBehavior(QAbstractItemView::SelectRows);
    planList->horizontalHeader()->setStretchLastSection(true);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CountdownRow& r = rows_[i];
        auto* box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        box->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        box->setData(Qt::AccessibleTextRole, QStringLiteral("クリア"));
        planList->setItem(int(i), 0, box);
        // Overdue events (days below 0) are red, and events 0 to 2 days away are blue. For
        // example, days 1 is blue and days 3 uses the palette's text colour; the row for today is
        // also bold below.
        const QColor colour = r.days < 0 ? Qt::red : r.days <= 2 ? Qt::blue : palette().text().color();
        const QStringList texts = {toQString(r.date), toQString(r.title), toQString(r.text)};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setForeground(colour);
            if (r.days == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            planList->setItem(int(i), c + 1, item);
        }
    }
    planList->resizeColumnsToContents();
    layout->addWidget(planList, 1);
    // With no events, the table is hidden and only this label shows.
    emptyLabel = new QLabel(QStringLiteral("カウントダウンイベントはありません。"), this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setVisible(rows_.empty());
    planList->setVisible(!rows_.empty());
    layout->addWidget(emptyLabel);
    noteLabel = new QLabel(QStringLiteral("↑チェックした予定はカウントダウンをクリアします。"), this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    layout->addWidget(noteLabel);
    auto* buttons = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAccessibleName(QStringLiteral("閉じる"));
    closeButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    // Called before itemChanged is connected, so boxes already ticked when the window opens show
    // the note at once.
    showNote();
    connect(closeButton, &QPushButton::clicked, this, &CountdownWindow::closeAndClear);
    // itemChanged also fires for check toggles, which is what keeps the note in step with the
    // boxes.
    connect(planList, &QTableWidget::itemChanged, this, &CountdownWindow::showNote);
    connect(planList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Clicks on the check box column only toggle, and out-of-range rows are ignored.
        if (column == 0 || row < 0 || size_t(row) >= rows_.size()) return;
        // Only the date part of the event's date is kept.
        chosen_ = readEvent(book_, rows_[size_t(row)].record).date.dateOnly();
        accept();
    });
}

// The note shows when at least one row's box is ticked and hides when none is.
void CountdownWindow::showNote() {
    bool any = false;
    for (int r = 0; r < planList->rowCount(); ++r)
        if (planList->item(r, 0) && planList->item(r, 0)->checkState() == Qt::Checked) any = true;
    noteLabel->setVisible(any);
}

// Every ticked row is cleared, including rows already ticked when the window opened. Esc or the
// title bar's close reject the dialog and clear nothing.
void CountdownWindow::closeAndClear() {
    std::vector<RecordTag*> cleared;
    for (int r = 0; r < planList->rowCount(); ++r)
        if (planList->item(r, 0)->checkState() == Qt::Checked) cleared.push_back(rows_[size_t(r)].record);
    changed_ = clearCountdown(book_, cleared);
    accept();
}

} // namespace tavimo
