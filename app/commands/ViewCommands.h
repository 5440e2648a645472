// The look of the window that the view commands change: the colour scheme on every page, the
// font-size buttons, and the tool tips of the lists.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QObject>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace tavimo {

// Gives `widget` and its children the list, header and selection colours of the active scheme.
void applySchemeColours(QWidget* widget);

// The font-size buttons "小", "中", "大" (9, 11 and 12 points) and "文字" for the font settings.
class FontSizeButtons : public QWidget {
    Q_OBJECT
public:
    explicit FontSizeButtons(QWidget* parent = nullptr);

    // Shows the button of the size in use pressed: "小" for 9, "中" for 10 and 11, "大" else.
    void showSize(int points);

    std::array<QToolButton*, 3> sizeButtons{};
    QToolButton* fontButton = nullptr;

signals:
    void sizeChosen(int points);
    void fontSettingsRequested();
};

// Set true on an item view whose tool tips the view gives itself.
inline constexpr char kOwnTooltipsProperty[] = "ownTooltips";

// The tool tips of lists: a cell whose text does not fit its column shows the whole text over
// the cell. `hintsOn` tells whether tool tips are shown at all.
class ListTooltips : public QObject {
public:
    explicit ListTooltips(std::function<bool()> hintsOn, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> hintsOn_;
};

} // namespace tavimo
