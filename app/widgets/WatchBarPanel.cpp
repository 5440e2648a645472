/*
 * Draws two stacked bars, one per half of a fixed-width panel, from the watch-bar values of the
 * book, and gives each bar's hint as its tool tip and, joined by line breaks, as the panel's
 * accessible description. refresh recomputes the bars and shows or hides the panel; painting and
 * tool tips read only the stored bars.
 */
#include "app/widgets/WatchBarPanel.h"

#include "app/shell/ColourSchemes.h"
#include "app/shell/QtText.h"
#include "ledger/Ledger.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tavimo {

namespace {
constexpr int kPanelWidth = 160;
} // namespace

WatchBarPanel::WatchBarPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("watchPanel"));
    setAccessibleName(QStringLiteral("家計インジケーター"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Stays hidden until refresh finds an open book with the indicators turned on.
    hide();
}

QSize WatchBarPanel::sizeHint() const {
    return {kPanelWidth, fontMetrics().height()};
}

void WatchBarPanel::refresh(Ledger* book, MDate today) {
    // Cleared first, so a hidden panel keeps no earlier bars for bars() to return.
    bars_ = {};
    if (!book || !book->ledgerOpen() || !book->settings().indicatorsShown()) {
        hide();
        return;
    }
    bars_ = computeWatchBars(*book, today);
    QStringList hints;
    for (const tavimo::WatchBar& bar : bars_)
        if (bar.on) hints << toQString(bar.hint);
    setAccessibleDescription(hints.join(u'\n'));
    show();
    update();
}

void WatchBarPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ColourScheme& colours = activeColours();
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        // Example: a height of 20 gives slots starting at y 0 and 10, each shrunk by a pixel at
        // the top, bottom and right so that the frame drawn with drawRect fits inside.
        const QRect slot = QRect(0, i * half, width(), half).adjusted(0, 1, -1, -1);
        p.fillRect(slot, colours[2]);
        // The share drawn in the selection colour, so that it stands out on the pale fill.
        const int filled = bars_[size_t(i)].widthIn(slot.width() - 1);
        if (filled > 0)
            p.fillRect(QRect(slot.left() + 1, slot.top() + 1, filled, slot.height() - 1),
                       palette().highlight());
        p.setPen(colours[1].darker(140));
        p.drawRect(slot);
    }
}

void WatchBarPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

bool WatchBarPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The upper half of the panel answers for the first bar, the lower half for the second.
        const tavimo::WatchBar& bar = bars_[help->pos().y() < height() / 2 ? 0 : 1];
        if (bar.on)
            QToolTip::showText(help->globalPos(), toQString(bar.hint), this);
        else
            QToolTip::hideText();
        // Returns true so the tool-tip event counts as handled, also when the tip was hidden for a
        // bar that is off.
        return true;
    }
    return QWidget::event(event);
}

} // namespace tavimo
