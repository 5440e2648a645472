/*
 * Builds the display rows of the fixed-charge templates and applies the changes that list allows.
 * Each row reads its template through readFixedChargeTemplate and looks up its goods, category and
 * account in the book, showing placeholder texts when any of them is gone. The two setters and
 * deleteFixedCharge go through templateBody, so a null, freed or non-template record is ignored,
 * and each change is marked on the record.
 */
#include "ledger/FixedChargeList.h"

#include "foundation/NumberPattern.h"
#include "ledger/EntryEditing.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/HolidayMoves.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

namespace tavimo {

namespace {

// Month 0 and the values 13 and 14 get fixed labels; any other number is shown with the month
// suffix, so 3 gives 3月.
MString monthText(int month) {
    if (month == 0) return MString(u"毎月");
    if (month == 13) return MString(u"偶数月");
    if (month == 14) return MString(u"奇数月");
    MString text = MString::fromInt(month);
    text += u"月";
    return text;
}

// Day 0 is the month-end label; any other day is shown with the day suffix.
MString dayText(int day) {
    if (day == 0) return MString(u"月末");
    MString text = MString::fromInt(day);
    text += u"日";
    return text;
}

// Any move value other than the two named ones, 0 included, is shown as not moving.
MString moveText(int move) {
    switch (move) {
    case kHolidayToNext:
        return MString(u"翌営業日");
    case kHolidayToPrevious:
        return MString(u"前営業日");
    default:
        return MString(u"移動しない");
    }
}

uint8_t* templateBody(Ledger& book, RecordTag* record) {
    if (!record || record->kind != kKindFixedCharge || record->isFree()) return nullptr;
    return book.record(record);
}

} // namespace

std::vector<FixedChargeRow> fixedChargeRows(Ledger& book) {
    std::vector<FixedChargeRow> rows;
    for (RecordTag* tag : book.recordsOfKind(kKindFixedCharge)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const FixedChargeTemplate t = readFixedChargeTemplate(b);
        FixedChargeRow row;
        row.record = tag;
        row.applied = t.applied;
        row.autoEntry = t.autoEntry;
        row.month = monthText(t.month);
        row.day = dayText(t.day);
        const GoodsNode* goods = book.goods().find(t.fields.goods);
        const GoodsNode* category = goods ? GoodsTree::category(goods) : nullptr;
        row.category = category ? category->name() : MString(u"--");
        row.goods = goods ? goods->name() : MString(u"品名不明");
        row.income = goods && goods->isIncome();
        // Income goods get a plus sign in the amount pattern.
        row.amount = formatNumber(t.fields.amount, row.income ? u"'+' #,### " : u"#,### ");
        // A negative quantity is shown as an estimate; readFixedChargeTemplate gives -1 for a
        // stored 0 whose fixed-amount byte is clear.
        row.kind = MString(t.fields.quantity < 0 ? u"概算額" : u"確定");
        RecordTag* account = book.accountBySlot(t.fields.account);
        row.account = account ? book.accountNameOf(t.fields.account) : MString(u"引落口座不明");
        row.move = moveText(t.holidayMove);
        rows.push_back(std::move(row));
    }
    return rows;
}

void setFixedChargeApplied(Ledger& book, RecordTag* record, bool on) {
    uint8_t* b = templateBody(book, record);
    if (!b) return;
    b[fixedcharge::kApplied] = on ? 1 : 0;
    // Keeps the rule that automatic entry needs applied.
    if (!on) b[fixedcharge::kAutoEntry] = 0;
    book.markChanged(record);
}

void setFixedChargeAutoEntry(Ledger& book, RecordTag* record, bool on) {
    uint8_t* b = templateBody(book, record);
    if (!b) return;
    b[fixedcharge::kAutoEntry] = on ? 1 : 0;
    if (on) b[fixedcharge::kApplied] = 1;
    book.markChanged(record);
}

bool deleteFixedCharge(Ledger& book, RecordTag* record) {
    const uint8_t* b = templateBody(book, record);
    if (!b) return false;
    // Goods and memo are read before the tag is freed, because the body is reached through the
    // tag.
    const int32_t goods = entryGoods(b);
    const int32_t memo = entryMemo(b);
    book.tags().free(record);
    // The memo chain is freed only when memoShared finds no other record using it.
    if (memo != 0 && !memoShared(book, memo, record)) book.freeChain(memo);
    releaseTemplateGoods(book, goods);
    // Its goods may be in use for nothing else now.
    if (GoodsNode* node = book.goods().find(goods)) recomputeUseBits(book, node, true);
    return true;
}

} // namespace tavimo
