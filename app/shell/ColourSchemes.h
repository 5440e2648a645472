// The six colour schemes of twenty slots and the active palette copied from one of them.
#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace tavimo {

inline constexpr int kSchemeCount = 6;
inline constexpr int kSchemeSlots = 20;
inline constexpr int kDefaultScheme = 5;

using ColourScheme = std::array<QColor, kSchemeSlots>;

// The scheme `index`; outside 0-5 counts as 0.
const ColourScheme& colourScheme(int index);
QString colourSchemeName(int index);

// The active palette that windows and grids take their colours from.
const ColourScheme& activeColours();
void applyColourScheme(int index);

} // namespace tavimo
