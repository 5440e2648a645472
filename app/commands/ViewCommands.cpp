/*
 * Paints widgets in the active colour scheme, builds the row of font-size buttons and filters
 * tool-tip events of item views. FontSizeButtons only reports clicks through its signals, and
 * showSize is what leaves exactly one size button pressed. ListTooltips works as an event filter
 * on an item view's viewport: it answers only the tips of cells whose text is cut off and passes
 * every other event on.
 */
#include "app/commands/ViewCommands.h"

#include "app/shell/ColourSchemes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPalette>
#include <QToolButton>
#include <QToolTip>

namespace tavimo {

// The scheme's colours are taken by index; the inactive highlighted text is fixed to black
// whatever the scheme.
void applySchemeColours(QWidget* widget) {
    const ColourScheme& c = activeColours();
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, c[2]);
    p.setColor(QPalette::AlternateBase, c[3]);
    p.setColor(QPalette::Button, c[14]);
    p.setColor(QPalette::Active, QPalette::Highlight, c[7]);
    p.setColor(QPalette::Active, QPalette::HighlightedText, c[8]);
    p.setColor(QPalette::Inactive, QPalette::Highlight, c[15]);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(Qt::black));
    widget->setPalette(p);
}

namespace {
constexpr int kSizes[] = {9, 11, 12};
const char* const kSizeNames[] = {"smallFontButton", "middleFontButton", "largeFontButton"};
const char16_t* const kSizeCaptions[] = {u"小", u"中", u"大"};
} // namespace

FontSizeButtons::FontSizeButtons(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fontSizeButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    fontButton = new QToolButton(this);
    fontButton->setObjectName(QStringLiteral("fontButton"));
    fontButton->setText(QStringLiteral("文字"));
    fontButton->setAccessibleName(QStringLiteral("文字"));
    fontButton->setAutoRaise(true);
    row->addWidget(fontButton);
    connect(fontButton, &QToolButton::clicked, this, &FontSizeButtons::fontSettingsRequested);
    for (size_t i = 0; i < sizeButtons.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kSizeNames[i]));
        b->setText(QString::fromUtf16(kSizeCaptions[i]));
        b->setAccessibleName(QStringLiteral("文字サイズ ") + b->text());
        b->setToolTip(QStringLiteral("文字サイズ %1ポイント").arg(kSizes[i]));
        b->setCheckable(true);
        b->setAutoRaise(true);
        // The point size also rides on the button as its "tag" property.
        b->setProperty("tag", kSizes[i]);
        row->addWidget(b);
        // Each button reports its own size: 小 gives 9, 中 gives 11 and 大 gives 12.
        connect(b, &QToolButton::clicked, this, [this, i] { emit sizeChosen(kSizes[i]); });
        sizeButtons[i] = b;
    }
}

void FontSizeButtons::showSize(int points) {
    // Maps any size to one button: 9 gives 小, 10 or 11 give 中, and anything else, 8 or 14
    // included, gives 大.
    const size_t pressed = points == 9 ? 0 : (points == 10 || points == 11) ? 1 : 2;
    for (size_t i = 0; i < sizeButtons.size(); ++i) {
        QToolButton* b = sizeButtons[i];
        const bool on = i == pressed;
        b->setChecked(on);
        // The pressed button is drawn raised, bold and blue; the others are flat, in the
        // application's normal button text colour.
        b->setAutoRaise(!on);
        QFont font = b->font();
        font.setBold(on);
        b->setFont(font);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText,
                   on ? QColor(Qt::blue) : QApplication::palette().color(QPalette::ButtonText));
        b->setPalette(p);
    }
}

ListTooltips::ListTooltips(std::function<bool()> hintsOn, QObject* parent)
    : QObject(parent), hintsOn_(std::move(hintsOn)) {}

bool ListTooltips::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes the event on, so other events and views that do not qualify keep
    // their usual handling.
    if (event->type() != QEvent::ToolTip) return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    // Only a viewport qualifies: its parent widget must be an item view, and that view's viewport
    // must be this very widget.
    if (!view || view->viewport() != viewport) return false;
    // A view that tells its own tips (the calendar's days) is left to them.
    if (view->property(kOwnTooltipsProperty).toBool()) return false;
    // With no hintsOn callable, tips are always shown.
    if (hintsOn_ && !hintsOn_()) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    // A cell's own tool tip (set by its list) wins.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    const QFontMetrics metrics(view->font());
    // The text fits when its width plus 6 pixels is at most the cell width. In a 100 px cell, 90
    // px of text fits and any tip is hidden; 95 px needs 101 and shows one. The width is measured
    // with the view's font.
    if (text.isEmpty() || metrics.horizontalAdvance(text) + 6 <= cell.width()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell as the rect lets Qt hide the tip once the pointer leaves that cell.
    QToolTip::showText(viewport->mapToGlobal(cell.topLeft()), text, viewport, cell);
    return true;
}

} // namespace tavimo
