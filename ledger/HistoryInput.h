// Input from history: the newest purchase of every goods in the last twelve months that passes
// a category, shop or account, with the usual-shopping items in place of their goods' history,
// in the order of the goods tree; and the copy of such a line that is booked again.
#pragma once

#include "foundation/DateValue.h"
#include "ledger/EntryRecord.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

enum class HistoryView { Category = 0, Shop = 1, Account = 2 };

struct HistoryFilter {
    HistoryView view = HistoryView::Category;
    int32_t item = 0; // category goods id, shop or account slot; 0: everything
    // The shop view without a shop: -1 every shop, else the shops of this group (0: no group).
    int shopGroup = -1;
};

struct HistoryLine {
    RecordTag* record = nullptr; // an entry or a usual-shopping item
    bool usual = false;          // ★
};
std::vector<HistoryLine> historyLines(Ledger& book, HistoryFilter filter, MDate today, bool usualOnly);

// The fields a line is booked again with: receipt number 0, the tag and the shop dropped when
// they no longer exist. `accountKnown` false when its account is gone (the caller asks for one).
struct HistoryCopy {
    EntryFields fields;
    bool accountKnown = true;
};
HistoryCopy historyCopy(Ledger& book, RecordTag* line);

} // namespace tavimo
