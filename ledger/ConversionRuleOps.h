// Keeping the goods conversion rules: the rows of the rule list, moving and deleting rules, the
// checks of the rule editor and storing what it gives (reusing a rule of the same match, new
// rules first).
#pragma once

#include "foundation/MString.h"
#include "ledger/ConversionRuleRecord.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavimo {

class GoodsNode;
class Ledger;
struct RecordTag;

inline constexpr int kRuleMoneyOut = 1;
inline constexpr int kRuleMoneyIn = 2;
inline constexpr int kRuleBoth = 3;

struct ConversionListRow {
    RecordTag* rule = nullptr;
    MString number;
    bool settles = false;
    MString condition; // "出金", "入金" or "入出金", then "金額" or "文字"
    MString match;     // the text or the amount
    MString goodsName; // "(品名不明)" when the goods is gone
};

std::vector<ConversionListRow> conversionListRows(Ledger& book);

// Swaps the rule with its neighbour in the stored order; false at either end.
bool moveConversionRule(Ledger& book, RecordTag* rule, bool up);
// Asks "削除します。よろしいですか？"; on yes the rule goes and its goods' use marks follow.
bool deleteConversionRuleAsked(Ledger& book, RecordTag* rule);
void setConversionRuleSettles(Ledger& book, RecordTag* rule, bool settles);

// The directions a goods gives a rule that has none yet: spending 1, income 2, savings 3.
int directionsForGoods(const GoodsNode* goods);
// A goods outside the savings group must agree with directions 1 (spending) or 2 (income);
// otherwise the message is shown and false returned.
bool goodsAgreesWithDirections(const GoodsNode* goods, int directions);

// The editor's checks, in order, each with its message: an amount rule needs a positive whole
// amount (given back in `amount`), a text rule a text, and there must be a goods.
bool checkConversionRuleInput(bool byAmount, std::u16string_view match, int32_t goods, int32_t& amount);

// The rule that has the same match (text cut to 25 units, or amount), other than `except`.
RecordTag* ruleWithSameMatch(Ledger& book, const ConversionRule& rule, const RecordTag* except = nullptr);

// Stores the rule. An edited rule (`edited`) that now matches like another rule is refused with
// the message naming that rule's goods. Otherwise the edited rule, or else the rule of the same
// match, or else a new rule put first, takes match, goods, directions and the settle flag; the
// goods' use marks follow, and the previous goods' when it changed. None when refused.
RecordTag* storeConversionRule(Ledger& book, RecordTag* edited, const ConversionRule& rule);

} // namespace tavimo
