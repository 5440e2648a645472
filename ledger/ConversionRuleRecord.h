// Goods conversion rules (kind 74): which goods a statement line is booked to. The ledger writes
// and reads them in the text exchange and repoints them when goods merge; the statement import
// matches lines against them.
//
// A named record: 0 int32 74; 4 the match text, 25 units and a terminating 0, or int32 -1 at 4
// and the amount at 8 for an amount rule; 56 int16 the directions it applies to (1 money out,
// 2 money in, 3 both); 58 int16 nonzero when a matched line may settle an automatic entry;
// 60 int32 the goods id, which is also the tag value.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

namespace rule {
inline constexpr int kText = 4;
inline constexpr int kAmount = 8;
inline constexpr int kDirections = 56;
inline constexpr int kSettles = 58;
inline constexpr int kGoods = 60;
inline constexpr size_t kTextUnits = 25;
inline constexpr int32_t kAmountRuleMark = -1;
} // namespace rule

struct ConversionRule {
    MString text;          // text rules: found in the line's description
    bool byAmount = false; // amount rules: the line's amount equals `amount`
    int32_t amount = 0;
    int directions = 3; // bit values of a statement line's direction (1 out, 2 in)
    bool settles = false;
    int32_t goods = 0;

    static ConversionRule fromBody(const uint8_t* body);
};

// In list order.
std::vector<RecordTag*> conversionRules(Ledger& book);
ConversionRule readConversionRule(Ledger& book, RecordTag* tag);
// None for a text rule without text.
RecordTag* addConversionRule(Ledger& book, const ConversionRule& rule);
void removeConversionRule(Ledger& book, RecordTag* tag);

} // namespace tavimo
