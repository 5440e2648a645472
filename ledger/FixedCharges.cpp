/*
 * Stores fixed-charge templates as entry records under the fixed-charge kind and books them as
 * automatic entries. addFixedChargeTemplate writes the entry layout plus the four flag bytes, and
 * readFixedChargeTemplate reads them back. enterFixedCharges takes each template with automatic
 * entry, places it in the accounting month through fixedChargeDay and its holiday move, and books
 * it through storeEntryUnderGoods. It then updates card repayments once per account and day.
 */
#include "ledger/FixedCharges.h"

#include "ledger/CardRepayments.h"
#include "ledger/EntryOps.h"
#include "ledger/HolidayMoves.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <cstring>

namespace tavimo {

RecordTag* addFixedChargeTemplate(Ledger& book, const FixedChargeTemplate& charge) {
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    EntryFields f = charge.fields;
    f.date = MDate::make(MDate::kNoYear, charge.month, charge.day);
    f.kindCode = kCodeFixedTemplate;
    f.memo = 0;
    // A quantity of 0 is stored as 1, and kFixedAmount records whether the quantity is positive;
    // on reading, a stored 0 becomes 1 or -1 from that byte.
    if (f.quantity == 0) f.quantity = 1;
    EntryBody b = makeEntryBody(f);
    // Automatic entry implies applied, the same rule the list's setters keep.
    b[fixedcharge::kApplied] = charge.applied || charge.autoEntry ? 1 : 0;
    b[fixedcharge::kAutoEntry] = charge.autoEntry ? 1 : 0;
    b[fixedcharge::kHolidayMove] = uint8_t(charge.holidayMove);
    b[fixedcharge::kFixedAmount] = f.quantity > 0 ? 1 : 0;
    RecordTag* tag = book.tags().newTag();
    std::memcpy(tag->body, b.data(), b.size());
    tag->kind = kKindFixedCharge;
    tag->value = f.goods;
    tag->value2 = f.quantity;
    tag->key = int32_t(f.date.word());
    book.tags().insert(tag);
    if (GoodsNode* goods = book.goods().find(f.goods)) {
        // The template's kind code is ORed into the goods' use bits and the goods is marked in
        // use, so it counts as used while the template exists.
        goods->useBits |= kCodeFixedTemplate;
        GoodsTree::markInUse(goods);
    }
    return tag;
}

FixedChargeTemplate readFixedChargeTemplate(const uint8_t* b) {
    FixedChargeTemplate t;
    t.fields = readEntry(b);
    t.month = t.fields.date.month();
    t.day = t.fields.date.day();
    t.applied = b[fixedcharge::kApplied] != 0;
    t.autoEntry = b[fixedcharge::kAutoEntry] != 0;
    t.holidayMove = b[fixedcharge::kHolidayMove];
    if (t.fields.quantity == 0) t.fields.quantity = b[fixedcharge::kFixedAmount] ? 1 : -1;
    return t;
}

std::optional<MDate> fixedChargeDay(const FixedChargeTemplate& t, MDate first, MDate last) {
    MDate day;
    if (t.month == 0) {
        // The accounting month's own month, or the one before when the day lies after its end.
        MDate month = last.withDayField(1);
        const int length = daysInMonth(month.year(), month.month());
        // Day 0, or a day past the month's length, means the last day: day 31 in April gives 30.
        const int wanted = t.day == 0 || t.day > length ? length : t.day;
        // For a span ending Mar 24, day 10 stays in March (Mar 10); day 28 lies after the 24th, so
        // February is used and the charge falls on Feb 28.
        if (wanted > last.day()) month = month.addMonths(-1);
        day = month.setDay(t.day);
    } else if (t.month >= 1 && t.month <= 12) {
        day = MDate::make(last.year(), t.month, 1).setDay(t.day);
        // An accounting month that began in the year before (a closing day in December).
        if (day.after(last)) day = MDate::make(last.year() - 1, t.month, 1).setDay(t.day);
    } else {
        return std::nullopt;
    }
    // Month 5 in a span ending Mar 24 first tries May of that year, which is after last, then May
    // of the year before, which is before first, so none.
    if (day.before(first) || day.after(last)) return std::nullopt;
    return day;
}

std::vector<RecordTag*> enterFixedCharges(Ledger& book, MDate date) {
    std::vector<RecordTag*> entered;
    if (!book.isOpen() || !book.recordsLoaded()) return entered;
    MDate last;
    // accountingSpan returns the first day and writes the last into `last`, using the book's
    // closing day.
    const MDate first = date.dateOnly().accountingSpan(book.settings().closingDay(), &last);
    std::vector<std::pair<RecordTag*, MDate>> made;
    for (RecordTag* tag : book.recordsOfKind(kKindFixedCharge)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const FixedChargeTemplate t = readFixedChargeTemplate(b);
        if (!t.autoEntry) continue;
        const std::optional<MDate> due = fixedChargeDay(t, first, last);
        if (!due) continue;
        MDate day = *due;
        day = holidayMove(book, day, t.holidayMove);
        GoodsNode* goods = book.goods().find(t.fields.goods);
        if (!goods) continue;
        EntryFields f = t.fields;
        f.date = day;
        f.kindCode = kCodeAutomatic;
        // Receipt, statement number and memo are cleared, so the entry carries none of the
        // template's.
        f.receipt = 0;
        f.statementNumber = 0;
        f.memo = 0;
        if (RecordTag* entry = storeEntryUnderGoods(book, goods, f, std::nullopt, true)) {
            entered.push_back(entry);
            // The account and day of each entry made are kept for the repayment pass below.
            made.emplace_back(book.accountBySlot(f.account), day);
        }
    }
    // The card repayments of the charges just booked.
    for (size_t i = 0; i < made.size(); ++i) {
        bool seen = false;
        // A pair already seen earlier in made is skipped, so two charges on one card account on
        // the same day update its repayments once; a null account updates none.
        for (size_t j = 0; j < i; ++j)
            seen = seen || (made[j].first == made[i].first && made[j].second.sameDay(made[i].second));
        if (!seen && made[i].first) updateRepayments(book, made[i].first, made[i].second);
    }
    return entered;
}

} // namespace tavimo
