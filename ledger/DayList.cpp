/*
 * Builds the day list's rows and moves between days that have entries. Rows come from the entries
 * between the list's first day and the current date, each turned into display strings. Entries
 * whose kind is below kFirstGoodsId are left out here and in the day stepping. Stepping forward
 * walks from the next day's key; stepping back walks backwards from the current day when the tags
 * are sorted, and scans every entry otherwise. Moves within a day go through swapListRecords, and
 * moves to another day go through storeEntry.
 */
#include "ledger/DayList.h"

#include "foundation/DateFormat.h"
#include "foundation/NumberPattern.h"
#include "ledger/EntryOps.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/SelectionList.h"

#include <cstdlib>

namespace tavimo {

namespace {

constexpr std::u16string_view kTransfer = u"［振替］";
constexpr std::u16string_view kUnregistered = u"(未登録)";

// An entry tag's kind is compared with goods ids here and below (see kIdBalanceAdjustment), and
// only kinds from kFirstGoodsId on are listed.
bool listed(const RecordTag& tag) {
    return tag.kind >= kFirstGoodsId;
}

} // namespace

// With monthSoFar the list starts at the first day of the accounting span for the closing day;
// otherwise it covers the current date alone.
MDate dayListStart(MDate current, bool monthSoFar, int closingDay) {
    return monthSoFar ? current.dateOnly().accountingSpan(closingDay) : current.dateOnly();
}

std::vector<DayListRow> buildDayList(Ledger& book, MDate current, bool monthSoFar,
                                     const std::unordered_set<const RecordTag*>* touched) {
    std::vector<DayListRow> rows;
    const MDate from = dayListStart(current, monthSoFar, book.settings().closingDay());
    for (RecordTag* tag : book.entriesBetween(from, current.dateOnly())) {
        if (!listed(*tag)) continue;
        GoodsNode* goods = book.goodsOfEntry(tag);
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        DayListRow row;
        row.entry = tag;
        const MDate date(uint32_t(tag->key));
        row.date = formatDate(date, u"/d");
        const int32_t quantity = entryQuantity(b);
        row.rough = quantity < 0;
        row.income = (tag->flags & kEntryIncome) != 0;
        // Only an entry whose time field is kAdjustmentTime counts as a balance adjustment.
        row.balanceAdjustment = date.timeField() == kAdjustmentTime;
        row.changed = touched && touched->count(tag) != 0;
        const MString accountName = book.accountNameOf(entryAccount(b));
        if (goods && goods->isAccountGoods() && !goods->isProvisional()) {
            // A transfer: money leaves the entry's account for the account behind the goods.
            row.category = kTransfer;
            row.goods = goods->name();
            row.goods.append(u"へ");
        } else if (goods && !goods->isProvisional()) {
            if (GoodsNode* category = GoodsTree::category(goods)) row.category = category->name();
            row.goods = goods->name();
            if (std::abs(quantity) > 1) row.goods.append(formatNumber(std::abs(quantity), u"'　×'#,###"));
        } else {
            // A provisional goods shows 仮登録品名 as its category and no goods shows (未登録); in both
            // cases the name is taken from the entry itself.
            row.category = goods ? MString(kNameProvisional) : MString(kUnregistered);
            row.goods = book.goodsNameOfEntry(tag);
        }
        // An adjustment carries the sign of the way it moves the balance.
        const std::u16string_view pattern = tag->kind == kIdBalanceAdjustment ? u"'+'#,### ;'-'#,### "
                                            : row.income                      ? u"'+'#,### ;'+'#,### "
                                                                              : u"#,### ";
        row.amount = formatNumber(entryAmount(b), pattern);
        row.account = accountName;
        // Shop 0 shows a single space.
        row.shop = entryShop(b) != 0 ? book.shopName(entryShop(b)) : MString(u" ");
        row.note = book.entryListText(tag);
        row.hasTag = entryTag(b) != 0;
        row.fromStatement = entryKindCode(b) == kCodeStatement;
        rows.push_back(std::move(row));
    }
    return rows;
}

MDate dataDayFrom(Ledger& book, MDate current, int direction) {
    const MDate day = current.dateOnly();
    // Forward: the first listed entry whose key is at or after the next day's key gives the day;
    // with none, the answer is simply the next day.
    if (direction > 0) {
        const int32_t next = int32_t(day.nextDay().word());
        for (RecordTag* tag = book.firstEntryFrom(next); tag; tag = book.nextEntry(tag))
            if (listed(*tag) && tag->key >= next) return MDate(uint32_t(tag->key)).dateOnly();
        return day.nextDay();
    }
    const int32_t start = int32_t(day.word());
    if (!book.tags().sorted()) {
        // Entries may stand anywhere: the whole walk finds the nearest earlier day.
        int32_t best = 0;
        for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag))
            if (listed(*tag) && tag->key < start && tag->key > best) best = tag->key;
        return best ? MDate(uint32_t(best)).dateOnly() : day.previousDay();
    }
    // In sorted order, stepping back from the first entry of the current day reaches earlier keys
    // first. The walk stops below kFirstDatedKey and skips free, undated and unlisted tags.
    RecordTag* from = book.firstEntryFrom(start);
    // When no entry stands at or after the current day, the walk starts from the last tag.
    RecordTag* tag = from ? book.tags().preceding(from) : book.tags().last();
    for (; tag && tag->key >= kFirstDatedKey; tag = book.tags().preceding(tag))
        if (!tag->isFree() && isDatedEntry(*tag) && listed(*tag) && tag->key < start)
            return MDate(uint32_t(tag->key)).dateOnly();
    return day.previousDay();
}

bool moveEntryWithinDay(Ledger& book, RecordTag* entry, bool up) {
    if (!entry || entry->isFree() || !isDatedEntry(*entry)) return false;
    RecordTag* other = entry;
    // Free neighbours are skipped. The first non-free one must be a dated entry of the same day,
    // or nothing moves.
    do {
        other = up ? book.tags().preceding(other) : book.tags().following(other);
    } while (other && other->isFree());
    if (!other || !isDatedEntry(*other) || !MDate(uint32_t(other->key)).sameDay(MDate(uint32_t(entry->key))))
        return false;
    // Entries of one day share the key unless one carries a time of day (an adjustment).
    if (other->key != entry->key) return false;
    return swapListRecords(book, entry, other);
}

MString moveDateQuestion(MDate date) {
    MString text(u"選択したデータを ");
    text.append(formatDate(date, u"W"));
    text.append(u" に移動します。\n\nよろしいですか？\n");
    return text;
}

RecordTag* moveEntryToDate(Ledger& book, RecordTag* entry, MDate date) {
    const uint8_t* b = entry ? book.record(entry) : nullptr;
    if (!b) return nullptr;
    EntryFields fields = readEntry(b);
    // The new date keeps the old time field, so a balance adjustment stays one after the move.
    fields.date = date.dateOnly().withTimeField(fields.date.timeField());
    return storeEntry(book, entry, fields);
}

} // namespace tavimo
