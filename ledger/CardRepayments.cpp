// Automatic credit-card repayments: one rough entry per billing period, booked on the card's own
// goods from the paying account at the payment date, and kept equal to what the period owes.
#include "ledger/CardRepayments.h"

#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsOps.h"
#include "ledger/HolidayMoves.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>
#include <cmath>

namespace tavimo {

namespace {

struct Target {
    RecordTag* entry;
    int32_t cutoff; // key of the day after the last day of the entry's billing period
    bool recorded = false;
    double balance = 0;  // the card's balance before the cutoff
    double goodsSum = 0; // the running sum of the card-goods entries at the cutoff
};

int32_t heldAmount(double owed) {
    double amount = std::trunc(-owed);
    if (amount > kAmountLimit) amount = kAmountLimit;
    if (amount < -kAmountLimit) amount = -kAmountLimit;
    return int32_t(amount);
}

int paymentDayIn(MDate date, int paymentDay) {
    return paymentDay == 0 ? daysInMonth(date.year(), date.month()) : paymentDay;
}

// The last day of the billing period a repayment dated `date` pays: the holiday move undone,
// the month offset taken back, the day set to the closing day.
MDate periodEndOf(MDate date, const CardSettlement& card) {
    MDate month = date.dateOnly().withDayField(1);
    if (card.holidayMove == kHolidayToNext && date.day() < paymentDayIn(date, card.paymentDay))
        month = month.addMonths(-1);
    else if (card.holidayMove == kHolidayToPrevious && date.day() > paymentDayIn(date, card.paymentDay))
        month = month.addMonths(1);
    return month.addMonths(-card.monthOffset).setDay(card.closingDay);
}

// The repayment entry of the card at `payment`, made (rough, amount 0) when missing; none when
// the card's goods or paying account is gone.
RecordTag* repaymentAt(Ledger& book, const uint8_t* cardBody, MDate payment, MDate periodEnd) {
    const int32_t cardGoods = accountGoods(cardBody);
    const int32_t payer = accountGroupOrPayer(cardBody);
    const int32_t paymentKey = int32_t(payment.dateKey());
    for (RecordTag* tag = book.firstEntryFrom(paymentKey); tag; tag = book.nextEntry(tag)) {
        if (MDate(uint32_t(tag->key)).dateKey() > payment.dateKey() && book.tags().sorted()) break;
        if (tag->kind == cardGoods && MDate(uint32_t(tag->key)).sameDay(payment)) return tag;
    }
    GoodsNode* goodsNode = book.goods().find(cardGoods);
    if (!goodsNode || !book.accountBySlot(payer)) return nullptr;
    EntryFields f;
    f.date = payment.dateOnly();
    f.account = payer;
    f.kindCode = kCodeAutomatic;
    f.quantity = -1;
    f.amount = 0;
    MString memo = MString::fromInt(periodEnd.month());
    memo.append(u"月分返済");
    return storeEntryUnderGoods(book, goodsNode, f, memo.view(), true);
}

} // namespace

MDate repaymentDate(Ledger& book, RecordTag* card, MDate date, MDate* periodEnd) {
    const uint8_t* b = book.record(card);
    const CardSettlement settlement = CardSettlement::fromBits(b ? accountSettlementBits(b) : 0);
    MDate last;
    date.dateOnly().accountingSpan(settlement.closingDay, &last);
    if (periodEnd) *periodEnd = last;
    const MDate due = last.withDayField(1).addMonths(settlement.monthOffset).setDay(settlement.paymentDay);
    return holidayMove(book, due, settlement.holidayMove);
}

void updateRepayments(Ledger& book, RecordTag* account, MDate date) {
    if (!account || account->isFree() || account->kind != kKindCard || date.day() == 0) return;
    const uint8_t* cardBody = book.record(account);
    if (!cardBody) return;
    const CardSettlement card = CardSettlement::fromBits(accountSettlementBits(cardBody));
    if (!card.automaticRepayment()) return;
    const int32_t cardGoods = accountGoods(cardBody);

    // The payment date of the billing period.
    MDate periodEnd;
    const MDate payment = repaymentDate(book, account, date, &periodEnd);

    // The repayment entry at that date, made when missing.
    const int32_t paymentKey = int32_t(payment.dateKey());
    RecordTag* repayment = repaymentAt(book, cardBody, payment, periodEnd);
    GoodsNode* goodsNode = book.goods().find(cardGoods);

    // This repayment when rough, and every later rough repayment of the card, each owing
    // the card's balance at the end of its period plus what was paid into the card between then
    // and the repayment.
    std::vector<Target> targets;
    if (repayment && (repayment->flags & kEntryRough))
        targets.push_back({repayment, int32_t(periodEnd.nextDay().word())});
    const RecordTag* from = repayment;
    if (!from) {
        for (RecordTag* tag = book.firstEntryFrom(paymentKey); tag; tag = book.nextEntry(tag))
            if (MDate(uint32_t(tag->key)).dateKey() >= payment.dateKey()) {
                from = book.tags().preceding(tag);
                break;
            }
    }
    if (from)
        for (RecordTag* tag = book.nextEntry(from); tag; tag = book.nextEntry(tag))
            if (tag->kind == cardGoods && (tag->flags & kEntryRough))
                targets.push_back(
                    {tag, int32_t(periodEndOf(MDate(uint32_t(tag->key)), card).nextDay().word())});
    if (targets.empty()) return;

    // One walk serves every target: the snapshots at the cutoffs are taken in key order, and each
    // repayment's new amount is in place before the walk goes past it.
    std::vector<size_t> byCutoff(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        byCutoff[i] = i;
    std::stable_sort(byCutoff.begin(), byCutoff.end(),
                     [&](size_t a, size_t c) { return targets[a].cutoff < targets[c].cutoff; });
    size_t nextCutoff = 0;
    double balance = 0, goodsSum = 0;
    std::vector<RecordTag*> emptied;
    size_t remaining = targets.size();
    auto record = [&](int32_t key) {
        while (nextCutoff < byCutoff.size() && targets[byCutoff[nextCutoff]].cutoff <= key) {
            Target& t = targets[byCutoff[nextCutoff++]];
            t.recorded = true;
            t.balance = balance;
            t.goodsSum = goodsSum;
        }
    };
    for (RecordTag* tag = book.firstEntry(); tag && remaining > 0; tag = book.nextEntry(tag)) {
        record(tag->key);
        uint8_t* b = book.record(tag);
        if (!b) continue;
        for (Target& t : targets) {
            if (t.entry != tag) continue;
            --remaining;
            // A repayment dated inside its own period has nothing sound to owe; it stays.
            if (!t.recorded) break;
            const int32_t amount = heldAmount(t.balance + (goodsSum - t.goodsSum));
            if (amount != tag->value) {
                setEntryAmount(b, amount);
                tag->value = amount;
                book.markChanged(tag);
            }
            if (amount == 0) emptied.push_back(tag);
            break;
        }
        balance += balanceEffect(*tag, entryAccount(b), account->slot, cardGoods);
        if (tag->kind == cardGoods) goodsSum += tag->value;
    }
    for (RecordTag* tag : emptied) {
        if (uint8_t* b = book.record(tag)) {
            const int32_t memo = entryMemo(b);
            if (memo != 0 && !memoShared(book, memo, tag)) book.freeChain(memo);
        }
        book.tags().free(tag);
    }
    if (!emptied.empty() && goodsNode) recomputeUseBits(book, goodsNode, false);
}

void remakeRepayments(Ledger& book, RecordTag* account, std::vector<MDate> days) {
    if (!account || account->isFree() || account->kind != kKindCard) return;
    const uint8_t* cardBody = book.record(account);
    if (!cardBody || !CardSettlement::fromBits(accountSettlementBits(cardBody)).automaticRepayment()) return;
    std::erase_if(days, [](MDate d) { return d.day() == 0; });
    if (days.empty()) return;
    std::sort(days.begin(), days.end(), [](MDate a, MDate b) { return a.dateKey() < b.dateKey(); });
    // Days in order give their periods in order: one repayment for each new period.
    MDate lastPeriodEnd;
    for (MDate d : days) {
        MDate periodEnd;
        const MDate payment = repaymentDate(book, account, d, &periodEnd);
        if (!lastPeriodEnd.isNull() && periodEnd.sameDay(lastPeriodEnd)) continue;
        lastPeriodEnd = periodEnd;
        repaymentAt(book, cardBody, payment, periodEnd);
    }
    // The earliest period's update reaches every later rough repayment in the same walk.
    updateRepayments(book, account, days.front());
}

} // namespace tavimo
