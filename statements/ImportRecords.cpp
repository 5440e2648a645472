#include "statements/ImportRecords.h"

#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "ledger/tvCARGO.h"
#include "store/LittleEndian.h"

namespace tavimo {

namespace {

bool isRule(const M_TAG* tag) {
    return tag && !tag->isFree() && tag->kind == kKindConversionRule;
}

bool isTransit(int family) {
    return family == kTransitCards;
}

M_TAG* readerSetting(tvCARGO& book, int family) {
    for (M_TAG* tag : book.recordsOfKind(kKindEmoneyReader))
        if (const uint8_t* b = book.record(tag); b && isTransit(b[emoney::kFamily]) == isTransit(family))
            return tag;
    return nullptr;
}

M_TAG* programChain(tvCARGO& book, const uint8_t* body) {
    const int32_t slot = getI32(body + emoney::kProgram);
    M_TAG* head = slot != 0 ? book.tags().findSlot(slot) : nullptr;
    return head && head->kind == kTextKind && book.isTextHead(head) ? head : nullptr;
}

} // namespace

ConversionRule ConversionRule::fromBody(const uint8_t* body) {
    ConversionRule r;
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

std::vector<M_TAG*> conversionRules(tvCARGO& book) {
    return book.recordsOfKind(kKindConversionRule);
}

ConversionRule readConversionRule(tvCARGO& book, M_TAG* tag) {
    const uint8_t* body = isRule(tag) ? book.record(tag) : nullptr;
    return body ? ConversionRule::fromBody(body) : ConversionRule();
}

M_TAG* addConversionRule(tvCARGO& book, const ConversionRule& r) {
    const MString name = r.byAmount ? MString::fromInt(r.amount) : r.text;
    M_TAG* tag = book.addNamedRecord(name.view(), kKindConversionRule, r.goods);
    uint8_t* body = tag ? book.record(tag) : nullptr;
    if (!body) return nullptr;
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

void removeConversionRule(tvCARGO& book, M_TAG* tag) {
    if (isRule(tag)) book.tags().free(tag);
}

MString emoneyReaderProgram(tvCARGO& book, int family) {
    M_TAG* setting = readerSetting(book, family);
    const uint8_t* body = setting ? book.record(setting) : nullptr;
    M_TAG* head = body ? programChain(book, body) : nullptr;
    return head ? book.readTextChain(head->slot) : MString();
}

void setEmoneyReaderProgram(tvCARGO& book, int family, const MString& path) {
    M_TAG* setting = readerSetting(book, family);
    if (!setting) {
        if (path.empty()) return;
        setting = book.addFixedRecord(kKindEmoneyReader);
    }
    uint8_t* body = setting ? book.record(setting) : nullptr;
    if (!body) return;
    if (M_TAG* head = programChain(book, body)) book.freeChain(head->slot);
    if (path.empty()) {
        book.tags().free(setting);
        return;
    }
    body[emoney::kFamily] = static_cast<uint8_t>(isTransit(family) ? kTransitCards : kPrepaidCards);
    M_TAG* head = book.addTextChain(path.view());
    putI32(body + emoney::kProgram, head ? head->slot : 0);
    book.markChanged(setting);
}

} // namespace tavimo
