/*
 * Carries the rule list's and rule editor's actions onto the stored conversion rules. Rows, moves
 * and same-match searches all walk conversionRules in stored order and decode each record with
 * readConversionRule. Edits either rewrite an existing record in place through writeRule or make a
 * new one through addConversionRule. Whenever a rule's goods may have gained or lost a rule,
 * recomputeGoods re-derives that goods' use marks, so a delete or store reads the old goods id
 * before the record changes.
 */
#include "ledger/ConversionRuleOps.h"

#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "ledger/SelectionList.h"
#include "store/LittleEndian.h"

#include <algorithm>
#include <cstddef>

namespace tavimo {

namespace {

// Two rules match alike when both are amount rules with equal amounts, or both are text rules
// whose texts agree after cutting to kTextUnits. An amount rule never matches a text rule,
// whatever text it holds.
bool sameMatch(const ConversionRule& a, const ConversionRule& b) {
    if (a.byAmount != b.byAmount) return false;
    return a.byAmount ? a.amount == b.amount
                      : cutUnits(a.text.view(), rule::kTextUnits).view() ==
                            cutUnits(b.text.view(), rule::kTextUnits).view();
}

// Rewrites an existing rule record. The name (the amount as digits, or the cut text) goes through
// renameNamedRecord first, then the body fields are written. For an amount rule the area from
// kText up to kDirections is zeroed before the -1 mark and the amount go in, so no earlier bytes
// stay behind them.
void writeRule(Ledger& book, RecordTag* tag, const ConversionRule& r) {
    const MString name = r.byAmount ? MString::fromInt(r.amount) : cutUnits(r.text.view(), rule::kTextUnits);
    book.renameNamedRecord(tag, name.view(), r.goods);
    uint8_t* body = book.record(tag);
    if (!body) return;
    if (r.byAmount) {
        std::fill(body + rule::kText, body + rule::kDirections, uint8_t(0));
        putI32(body + rule::kText, rule::kAmountRuleMark);
        putI32(body + rule::kAmount, r.amount);
    }
    putU16(body + rule::kDirections, static_cast<uint16_t>(r.directions));
    putU16(body + rule::kSettles, r.settles ? 1 : 0);
    putI32(body + rule::kGoods, r.goods);
    // The tag value mirrors the goods id, as the record layout keeps both.
    tag->value = r.goods;
    book.markChanged(tag);
}

// Id 0 means no goods, and an id no longer in the tree is skipped.
void recomputeGoods(Ledger& book, int32_t id) {
    if (GoodsNode* goods = id ? book.goods().find(id) : nullptr) recomputeUseBits(book, goods, true);
}

} // namespace

// Rows are numbered from 1 in stored order. Any directions value other than exactly 1 or 2 shows
// as 入出金.
std::vector<ConversionListRow> conversionListRows(Ledger& book) {
    std::vector<ConversionListRow> rows;
    for (RecordTag* tag : conversionRules(book)) {
        const ConversionRule r = readConversionRule(book, tag);
        ConversionListRow row;
        row.rule = tag;
        row.number = MString::fromInt(int(rows.size()) + 1);
        row.settles = r.settles;
        row.condition = MString(r.directions == kRuleMoneyOut  ? u"出金"
                                : r.directions == kRuleMoneyIn ? u"入金"
                                                               : u"入出金");
        row.condition += r.byAmount ? u"金額" : u"文字";
        row.match = r.byAmount ? MString::fromInt(r.amount) : r.text;
        // Goods 0 or an id no longer in the tree shows as (品名不明).
        const GoodsNode* goods = r.goods ? book.goods().find(r.goods) : nullptr;
        row.goodsName = goods ? goods->name() : MString(u"(品名不明)");
        rows.push_back(std::move(row));
    }
    return rows;
}

// Example: with rules [A, B, C], moving B up swaps it with A. Moving A up gives other = -1, and
// moving C down gives other = 3; both return false with nothing changed.
bool moveConversionRule(Ledger& book, RecordTag* tag, bool up) {
    const std::vector<RecordTag*> rules = conversionRules(book);
    const auto at = std::find(rules.begin(), rules.end(), tag);
    if (at == rules.end()) return false;
    const std::ptrdiff_t index = at - rules.begin();
    const std::ptrdiff_t other = up ? index - 1 : index + 1;
    if (other < 0 || other >= std::ptrdiff_t(rules.size())) return false;
    return swapListRecords(book, tag, rules[size_t(other)]);
}

// Free tags and tags of another kind are refused before the question is asked. The goods id is
// read before removal, because the record is gone afterwards, and that goods' use marks are
// recomputed from it.
bool deleteConversionRuleAsked(Ledger& book, RecordTag* tag) {
    if (!tag || tag->isFree() || tag->kind != kKindConversionRule) return false;
    if (MsgBox(u"削除します。よろしいですか？", MString(), MsgQuestion) != MsgAnswerYes) return false;
    const int32_t goods = readConversionRule(book, tag).goods;
    removeConversionRule(book, tag);
    recomputeGoods(book, goods);
    return true;
}

// Only the flag word changes, so unlike a store no goods' use marks are recomputed.
void setConversionRuleSettles(Ledger& book, RecordTag* tag, bool settles) {
    uint8_t* body = tag && !tag->isFree() && tag->kind == kKindConversionRule ? book.record(tag) : nullptr;
    if (!body) return;
    putU16(body + rule::kSettles, settles ? 1 : 0);
    book.markChanged(tag);
}

// A savings goods gives 3, an income goods 2, any other goods 1, and null gives 0.
int directionsForGoods(const GoodsNode* goods) {
    if (!goods) return 0;
    if (goods->isSavings()) return kRuleBoth;
    return goods->isIncome() ? kRuleMoneyIn : kRuleMoneyOut;
}

bool goodsAgreesWithDirections(const GoodsNode* goods, int directions) {
    if (!goods || goods->isSavings()) return true;
    // Directions 3, or any value other than 1 or 2, agree with every goods.
    const bool agrees = (directions == kRuleMoneyOut && !goods->isIncome()) ||
                        (directions == kRuleMoneyIn && goods->isIncome()) ||
                        (directions != kRuleMoneyOut && directions != kRuleMoneyIn);
    if (!agrees)
        MsgBox(u"入金データを支出品目にしたり、または出金データを収入品目に変換することはできません。");
    return agrees;
}

// For an amount rule, `amount` is written before the goods check. A false return for a missing
// goods can therefore still leave `amount` set.
bool checkConversionRuleInput(bool byAmount, std::u16string_view match, int32_t goods, int32_t& amount) {
    if (byAmount) {
        // Only plain half-width digits: the number reader would also take signs and fractions.
        const bool digits =
            !match.empty() && match.size() <= 10 &&
            std::all_of(match.begin(), match.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        // At most 10 digits keeps stoll far inside long long. The value must then lie in
        // 1..kAmountLimit: "0" fails, while "00012" gives 12.
        const long long value = digits ? std::stoll(MString(match).toUtf8()) : 0;
        if (value <= 0 || value > kAmountLimit) {
            MsgBox(u"金額が正しく入力されていません。\n※金額は半角文字で入力してください。");
            return false;
        }
        amount = int32_t(value);
    } else if (match.empty()) {
        MsgBox(u"検索語句が空白です。");
        return false;
    }
    if (goods == 0) {
        MsgBox(u"登録品名が設定されていません。");
        return false;
    }
    return true;
}

RecordTag* ruleWithSameMatch(Ledger& book, const ConversionRule& r, const RecordTag* except) {
    for (RecordTag* tag : conversionRules(book))
        if (tag != except && sameMatch(readConversionRule(book, tag), r)) return tag;
    return nullptr;
}

// A null, free or other-kind `edited` counts as no edit. While editing, a different rule with the
// same match refuses the store instead of merging. Without an edit, a same-match rule is
// overwritten rather than a duplicate being added.
RecordTag* storeConversionRule(Ledger& book, RecordTag* edited, const ConversionRule& r) {
    if (edited && (edited->isFree() || edited->kind != kKindConversionRule)) edited = nullptr;
    RecordTag* same = ruleWithSameMatch(book, r, edited);
    if (edited && same) {
        MString text(u"既に変換条件があります。\n\n　変換する語句: ");
        text += r.byAmount ? MString::fromInt(r.amount) : cutUnits(r.text.view(), rule::kTextUnits);
        text += u"\n　変換する品名: ";
        const GoodsNode* goods = book.goods().find(readConversionRule(book, same).goods);
        text += goods ? goods->name() : MString(u"(品名不明)");
        MsgBox(text);
        return nullptr;
    }
    RecordTag* tag = edited ? edited : same;
    // The old goods id is read before the record is written, so a change of goods can be detected
    // afterwards.
    const int32_t previous = tag ? readConversionRule(book, tag).goods : 0;
    if (!tag) {
        const std::vector<RecordTag*> rules = conversionRules(book);
        ConversionRule cut = r;
        if (!cut.byAmount) cut.text = cutUnits(r.text.view(), rule::kTextUnits);
        tag = addConversionRule(book, cut);
        if (!tag) return nullptr;
        // The list is taken before the add, so front() is the rule that was first until now. The
        // new rule is placed next to it, and nothing is placed when the new rule is the only one.
        if (!rules.empty()) book.tags().placeNextTo(tag, rules.front());
    } else {
        writeRule(book, tag, r);
    }
    recomputeGoods(book, r.goods);
    // Example: a rule moved from goods 12 to goods 15 recomputes 15, then 12. When the goods stays
    // the same, only one recompute runs.
    if (previous != r.goods) recomputeGoods(book, previous);
    return tag;
}

} // namespace tavimo
