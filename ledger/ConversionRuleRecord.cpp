/*
 * Reads and writes the conversion-rule record body at the offsets of the rule namespace, and
 * creates and frees rule records through the ledger's named-record calls.
 */
#include "ledger/ConversionRuleRecord.h"

#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

namespace {

bool isRule(const RecordTag* tag) {
    return tag && !tag->isFree() && tag->kind == kKindConversionRule;
}

} // namespace

ConversionRule ConversionRule::fromBody(const uint8_t* body) {
    ConversionRule r;
    // A -1 at the text offset marks an amount rule; otherwise the units from offset 4 are read as
    // the text.
    if (getI32(body + rule::kText) == rule::kAmountRuleMark) {
        r.byAmount = true;
        r.amount = getI32(body + rule::kAmount);
    } else {
        r.text = readUnits(body, rule::kText, rule::kTextUnits);
    }
    r.directions = static_cast<int16_t>(getU16(body + rule::kDirections));
    r.settles = getU16(body + rule::kSettles) != 0;
    r.goods = getI32(body + rule::kGoods);
    return r;
}

std::vector<RecordTag*> conversionRules(Ledger& book) {
    return book.recordsOfKind(kKindConversionRule);
}

ConversionRule readConversionRule(Ledger& book, RecordTag* tag) {
    // A null, free or other-kind tag gives a default rule: a text rule with no text, directions 3
    // and goods 0.
    const uint8_t* body = isRule(tag) ? book.record(tag) : nullptr;
    return body ? ConversionRule::fromBody(body) : ConversionRule();
}

RecordTag* addConversionRule(Ledger& book, const ConversionRule& r) {
    const MString name = r.byAmount ? MString::fromInt(r.amount) : r.text;
    RecordTag* tag = book.addNamedRecord(name.view(), kKindConversionRule, r.goods);
    uint8_t* body = tag ? book.record(tag) : nullptr;
    if (!body) return nullptr;
    // A text rule's body keeps what addNamedRecord wrote. For an amount rule the text area is
    // cleared before the mark and the amount are written, so no earlier bytes remain.
    if (r.byAmount) {
        for (int i = rule::kText; i < rule::kDirections; ++i)
            body[i] = 0;
        putI32(body + rule::kText, rule::kAmountRuleMark);
        putI32(body + rule::kAmount, r.amount);
    }
    putU16(body + rule::kDirections, static_cast<uint16_t>(r.directions));
    putU16(body + rule::kSettles, r.settles ? 1 : 0);
    book.markChanged(tag);
    return tag;
}

void removeConversionRule(Ledger& book, RecordTag* tag) {
    // Tags that are null, free or of another kind are left alone.
    if (isRule(tag)) book.tags().free(tag);
}

} // namespace tavimo
