// The two budget watch bars of the menu bar: for each household indicator, the watched total of
// the booking month that holds today against its target.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstdint>

namespace tavimo {

class Ledger;
struct IndicatorSetting;

struct WatchBar {
    bool on = false;    // the indicator is set up and enabled
    int64_t amount = 0; // the watched total
    int percent = -1;   // of the target; -1 when the target is 980 or less (no bar)
    MString hint;       // label, amount and the share of the target
    // The bar's width in a panel `width` pixels wide.
    int widthIn(int width) const {
        if (!on || percent <= 0) return 0;
        return percent >= 100 ? width : int(int64_t(width) * percent / 100);
    }
};

// The bar of one indicator setting as of `today`: the total of the booking month up to today
// (or up to the month's closing day, as the setting says).
WatchBar computeWatchBar(Ledger& book, const IndicatorSetting& setting, MDate today);
// Both bars of the book's indicators as of `today`.
std::array<WatchBar, 2> computeWatchBars(Ledger& book, MDate today);

} // namespace tavimo
