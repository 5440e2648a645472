/*
 * Builds the six colour schemes once from a table of the slots the program uses, with every other
 * slot black. It keeps one active palette that is a copy of a scheme, starting as kDefaultScheme
 * on first use. applyColourScheme overwrites that palette with another scheme, and activeColours
 * hands out a reference to it, so holders of the reference see later changes.
 */
#include "app/shell/ColourSchemes.h"

namespace tavimo {

namespace {
struct SlotRow {
    int slot;
    // One colour per scheme in column order, as 0xRRGGBB words that QColor::fromRgb reads with
    // full opacity.
    unsigned rgb[kSchemeCount];
};

// Slots the program uses; the others stay black.
constexpr SlotRow kRows[] = {
    {1, {0xFABEDC, 0xAAC8E6, 0xD9AE8C, 0xDDDED3, 0xD6B690, 0xD7CEC5}},
    {2, {0xFFF0F4, 0xE6E8F0, 0xF4DCB7, 0xFAFAFA, 0xF8F1E8, 0xF8F8F8}},
    {3, {0xFFE4EA, 0xDCE0F0, 0xEAD2AD, 0xE7E8E2, 0xF0E4D4, 0xF0F0F0}},
    {7, {0xFF4CE2, 0x2952A2, 0xDB5C35, 0x56638F, 0x5A3C28, 0xE8DEF8}},
    {8, {0x5B0012, 0xE6E6E6, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x0000F0}},
    {10, {0xF6B280, 0x828CD2, 0xE29FA7, 0xA39B8E, 0xAF937E, 0xF0F0F0}},
    {12, {0xF9E1B7, 0xD3DAF1, 0xFDCA8A, 0xCACCB2, 0xE6DCC3, 0xF8F8F8}},
    {13, {0xFAEBCF, 0xE6E6E6, 0xFCD6A0, 0xDDDED3, 0xEAE4C0, 0xFCFCFF}},
    {14, {0x99FF99, 0xC6DAEE, 0xDBD6A2, 0xCACCB2, 0xEAE4BF, 0xEEE4FA}},
    {15, {0xFABED2, 0xBCC6F9, 0xF6B280, 0x7284BC, 0xDCBEA9, 0xDCDCE4}},
    {16, {0xFFF2C7, 0xFFF2C7, 0xFFF2C7, 0xFFF2C7, 0xFFF2C7, 0xFFF2C7}},
};

const std::array<ColourScheme, kSchemeCount>& schemes() {
    // The lambda runs once, on the first call.
    static const auto filled = [] {
        std::array<ColourScheme, kSchemeCount> all{};
        for (auto& scheme : all)
            scheme.fill(QColor(Qt::black));
        for (const SlotRow& row : kRows)
            for (int s = 0; s < kSchemeCount; ++s)
                all[size_t(s)][size_t(row.slot)] = QColor::fromRgb(row.rgb[s]);
        return all;
    }();
    return filled;
}

ColourScheme& active() {
    // Filled on first use with a copy of the default scheme.
    static ColourScheme palette = schemes()[kDefaultScheme];
    return palette;
}
} // namespace

const ColourScheme& colourScheme(int index) {
    // An index outside 0 to 5, such as -1 or 6, gives scheme 0.
    return schemes()[size_t(index >= 0 && index < kSchemeCount ? index : 0)];
}

QString colourSchemeName(int index) {
    static const char16_t* const names[kSchemeCount] = {u"アクティブピンク",     u"アルパインスカイブルー",
                                                        u"ジャパニーズオータム", u"ブリザードグレイ",
                                                        u"シニアブラウン",       u"ノーマルクリアカラー"};
    // The same fallback to 0 as colourScheme, so a name always matches its scheme.
    return QString::fromUtf16(names[index >= 0 && index < kSchemeCount ? index : 0]);
}

const ColourScheme& activeColours() {
    return active();
}

void applyColourScheme(int index) {
    // Copies all twenty colours into the active palette.
    active() = colourScheme(index);
}

} // namespace tavimo
