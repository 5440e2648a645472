// The shopping list's mail lists: mail titles (kind 60) and mail addresses (kind 61), named records
// of at most 25 units kept in list order.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

inline constexpr size_t kMailTextUnits = 25;

std::vector<RecordTag*> mailList(Ledger& book, int32_t kind);
MString mailText(Ledger& book, RecordTag* record);
// None for an empty text; cut to 25 units.
RecordTag* addMailText(Ledger& book, int32_t kind, std::u16string_view text);
// An empty text is not stored (false).
bool changeMailText(Ledger& book, RecordTag* record, std::u16string_view text);
void deleteMailText(Ledger& book, RecordTag* record);
// Each record, in the order given, goes to the end of its kind.
void storeMailOrder(Ledger& book, const std::vector<RecordTag*>& records);

} // namespace tavimo
