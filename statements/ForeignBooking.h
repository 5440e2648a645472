// From another book's lines to entries: the account and goods of each line, transfers, lines
// already in the book, entries typed by hand that a line may stand for, and the booking itself.
#pragma once

#include "foundation/MString.h"
#include "statements/ForeignLines.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// Days before and after a line's date in which a hand-typed entry of the same amount is offered.
inline constexpr int kTypedMatchDays = 3;

// The goods the line's categories stand for: a remembered choice (a conversion rule whose text
// is the category key), else a goods or category of the sub-category's or the category's name
// on the side the money went, else the fallback (収入 for money in, その他 for money out).
int32_t goodsForCategories(Ledger& book, const ForeignLine& line);
// Remembers `goods` for the line's category key, so that the next import maps it alone.
bool rememberCategory(Ledger& book, const ForeignLine& line, int32_t goods);

// Everything a line needs before booking: its account (by the account name in the file, else
// `defaultAccount`), its goods, the two halves of a transfer joined, lines already in the book
// marked, and hand-typed entries offered. Keeps goods already chosen.
void prepareForeignLines(Ledger& book, std::vector<ForeignLine>& lines, RecordTag* defaultAccount);

// The memo a line is booked with: the description, and the memo after "、" (at most 50 units).
MString foreignMemo(const ForeignLine& line);
// The signed amount the entry of a line carries under `goods`.
int32_t foreignEntryAmount(Ledger& book, const ForeignLine& line, int32_t goods);

// Marks the typed entry as booked from this line (so it is never offered again); the line is
// then in the book.
bool confirmTypedMatch(Ledger& book, ForeignLine& line);

struct ForeignBookingResult {
    int booked = 0;
    int skipped = 0;
    std::vector<RecordTag*> entries;
};
// Books every selected, bookable line with a goods and an account, oldest first. `progress`
// (when given) is told the count done after each line and may stop the work by returning false.
ForeignBookingResult bookForeignLines(Ledger& book, std::vector<ForeignLine>& lines,
                                      const std::function<bool(size_t)>& progress = {});

} // namespace tavimo
