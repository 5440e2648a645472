/*
 * Reads and writes the fields of a 64-byte entry body at the offsets of the entry namespace, and
 * derives a record tag's mirror fields and its dated or budget class from it. makeEntryBody and
 * readEntry move the same twelve fields in the same order. The unused bytes and the template
 * fields at offset 40 are left zero by makeEntryBody and are never read back by readEntry.
 * mirrorEntryTag copies goods, amount, quantity and date into the tag and sets its rough and
 * income marks to match.
 */
#include "ledger/EntryRecord.h"

#include "ledger/LedgerKinds.h"
#include "store/LittleEndian.h"

namespace tavimo {

MDate entryDate(const uint8_t* body) {
    return MDate(getU32(body + entry::kDate));
}
void setEntryDate(uint8_t* body, MDate date) {
    putU32(body + entry::kDate, date.word());
}

// Each use defines a getter and a setter for one signed 32-bit field at a fixed offset, through
// getI32 and putI32. The date is not among them because it goes through MDate instead.
#define TAVIMO_ENTRY_FIELD(Name, offset)                                                                     \
    int32_t entry##Name(const uint8_t* body) {                                                               \
        return getI32(body + (offset));                                                                      \
    }                                                                                                        \
    void setEntry##Name(uint8_t* body, int32_t v) {                                                          \
        putI32(body + (offset), v);                                                                          \
    }

TAVIMO_ENTRY_FIELD(Goods, entry::kGoods)
TAVIMO_ENTRY_FIELD(Shop, entry::kShop)
TAVIMO_ENTRY_FIELD(Account, entry::kAccount)
TAVIMO_ENTRY_FIELD(KindCode, entry::kKindCode)
TAVIMO_ENTRY_FIELD(Tag, entry::kTag)
TAVIMO_ENTRY_FIELD(StatementNumber, entry::kStatementNumber)
TAVIMO_ENTRY_FIELD(Receipt, entry::kReceipt)
TAVIMO_ENTRY_FIELD(OutsideTax, entry::kOutsideTax)
TAVIMO_ENTRY_FIELD(Memo, entry::kMemo)
TAVIMO_ENTRY_FIELD(Quantity, entry::kQuantity)
TAVIMO_ENTRY_FIELD(Amount, entry::kAmount)

#undef TAVIMO_ENTRY_FIELD

EntryBody makeEntryBody(const EntryFields& f) {
    // Value-initialized so that every byte no setter writes is zero: bytes 28..35 and the template
    // fields at 40..47.
    EntryBody body{};
    uint8_t* b = body.data();
    setEntryDate(b, f.date);
    setEntryGoods(b, f.goods);
    setEntryShop(b, f.shop);
    setEntryAccount(b, f.account);
    setEntryKindCode(b, f.kindCode);
    setEntryTag(b, f.tag);
    setEntryStatementNumber(b, f.statementNumber);
    setEntryReceipt(b, f.receipt);
    setEntryOutsideTax(b, f.outsideTax);
    setEntryMemo(b, f.memo);
    setEntryQuantity(b, f.quantity);
    setEntryAmount(b, f.amount);
    return body;
}

EntryFields readEntry(const uint8_t* b) {
    EntryFields f;
    f.date = entryDate(b);
    f.goods = entryGoods(b);
    f.shop = entryShop(b);
    f.account = entryAccount(b);
    f.kindCode = entryKindCode(b);
    f.tag = entryTag(b);
    f.statementNumber = entryStatementNumber(b);
    f.receipt = entryReceipt(b);
    f.outsideTax = entryOutsideTax(b);
    f.memo = entryMemo(b);
    f.quantity = entryQuantity(b);
    f.amount = entryAmount(b);
    return f;
}

void mirrorEntryTag(const uint8_t* body, RecordTag& tag, bool incomeSide) {
    tag.kind = entryGoods(body);
    tag.value = entryAmount(body);
    tag.value2 = entryQuantity(body);
    tag.key = static_cast<int32_t>(entryDate(body).word());
    // A negative quantity marks a rough amount. The mark is set or cleared each time, so a tag
    // mirrored earlier from a different body does not keep a stale mark; the income mark is
    // handled the same way.
    tag.flags = tag.value2 < 0 ? (tag.flags | kEntryRough) : (tag.flags & ~kEntryRough);
    tag.flags = incomeSide ? (tag.flags | kEntryIncome) : (tag.flags & ~kEntryIncome);
}

// The date word is the key. Keys below kFirstDatedKey hold no date, and a day of 0 leaves only a
// year and month, which isBudget claims instead, so the two tests never both hold for one tag.
bool isDatedEntry(const RecordTag& tag) {
    return !tag.isFree() && isEntryKind(tag.kind) && tag.key >= kFirstDatedKey &&
           MDate(uint32_t(tag.key)).day() != 0;
}

bool isBudget(const RecordTag& tag) {
    return !tag.isFree() && isEntryKind(tag.kind) && tag.key >= kFirstDatedKey &&
           MDate(uint32_t(tag.key)).day() == 0;
}

} // namespace tavimo
