/*
 * Reads and changes the monthly budget records stored among the ledger entries, each keyed by a
 * month date with day 0. Lookups go through budgetsOfMonth, which walks the tag list filtering by
 * key and budget kind; budgetRecords narrows that to one goods. Every writer (setBudget,
 * addToBudget, copyBudgets, addFixedChargesToBudgets, clearBudgets) ends in makeBudget, setAmount
 * or deleteEntry. budgetYearMonths and bookingPeriodOf turn the book's first month and closing day
 * into month keys and date spans, and fixedChargeEntryQuestion builds the confirmation text for
 * entering fixed charges.
 */
#include "ledger/BudgetOps.h"

#include "foundation/DateFormat.h"
#include "ledger/EntryOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/HolidayMoves.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

namespace tavimo {

namespace {

// Budgets sit deeper than this only as the goods a fixed charge falls back to.
constexpr int kDeepestBudgetLevel = 5;

// Any day of a month maps to the same key, so callers may pass full dates.
MDate monthKeyOf(MDate date) {
    return MDate::make(date.year(), date.month(), 0);
}

// The stored record and the tag's cached value are both updated, since readers such as ownBudget
// sum tag values; a missing record leaves both untouched.
void setAmount(Ledger& book, RecordTag* tag, int32_t amount) {
    uint8_t* b = book.record(tag);
    if (!b) return;
    setEntryAmount(b, amount);
    tag->value = amount;
    book.markChanged(tag);
}

// The goods is marked as using budgets only after the insert succeeds; a failed insert returns
// null and changes nothing.
RecordTag* makeBudget(Ledger& book, GoodsNode* goods, MDate monthKey, int32_t amount) {
    EntryFields f;
    f.date = monthKeyOf(monthKey);
    f.goods = goods->id();
    f.kindCode = kCodeBudget;
    f.quantity = 1;
    f.amount = amount;
    RecordTag* tag = book.insertEntry(f);
    if (!tag) return nullptr;
    goods->useBits |= kCodeBudget;
    GoodsTree::markInUse(goods);
    return tag;
}

// Inclusive at both ends; taken as int64_t so sums that overflow int32_t can be checked.
bool inBudgetRange(int64_t amount) {
    return amount >= 0 && amount <= kAmountLimit;
}

} // namespace

std::array<MDate, 12> budgetYearMonths(const Ledger& book, MDate date) {
    const BookSettingsBlock& s = book.settings();
    const int firstMonth = s.firstMonth();
    // The year is taken from the accounting year of `date`, so a date past the closing day can
    // fall into the next year.
    const int year = date.dateOnly().accountingYear(firstMonth, s.closingDay());
    std::array<MDate, 12> months{};
    MDate month = MDate::make(year, firstMonth, 1);
    // Twelve consecutive months from the first month: with first month 4 the keys run April of
    // that year to March of the next.
    for (MDate& key : months) {
        key = monthKeyOf(month);
        month = month.nextMonth();
    }
    return months;
}

MDate bookingPeriodOf(const Ledger& book, MDate monthKey, MDate* last) {
    const int closingDay = book.settings().closingDay();
    // The key's month with its day set to the closing day; the accounting span around that date
    // gives the period.
    const MDate end = MDate::make(monthKey.year(), monthKey.month(), 1).setDay(closingDay);
    return end.accountingSpan(closingDay, last);
}

std::vector<RecordTag*> budgetsOfMonth(Ledger& book, MDate monthKey) {
    std::vector<RecordTag*> found;
    const int32_t key = int32_t(monthKeyOf(monthKey).word());
    const bool sorted = book.tags().sorted();
    // With sorted tags the scan starts at the key and stops at the first larger one; otherwise
    // every tag after the entry marker is checked.
    RecordTag* begin = sorted ? book.tags().firstFrom(key) : book.tags().next(book.entryMarker());
    for (RecordTag* tag = begin; tag; tag = book.tags().next(tag)) {
        if (sorted && tag->key > key) break;
        if (tag->key == key && isBudget(*tag)) found.push_back(tag);
    }
    return found;
}

std::vector<RecordTag*> budgetRecords(Ledger& book, int32_t goods, MDate monthKey) {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : budgetsOfMonth(book, monthKey))
        if (tag->kind == goods) found.push_back(tag);
    return found;
}

int64_t ownBudget(Ledger& book, int32_t goods, MDate monthKey) {
    int64_t sum = 0;
    for (RecordTag* tag : budgetRecords(book, goods, monthKey))
        sum += tag->value;
    return sum;
}

bool setBudget(Ledger& book, int32_t goods, MDate monthKey, int32_t amount) {
    GoodsNode* node = book.goods().find(goods);
    if (!node || !inBudgetRange(amount)) return false;
    const std::vector<RecordTag*> records = budgetRecords(book, goods, monthKey);
    // Setting 0 with no record succeeds without creating anything.
    if (records.empty()) return amount == 0 || makeBudget(book, node, monthKey, amount);
    for (RecordTag* tag : records) {
        if (amount == 0)
            deleteEntry(book, tag, false);
        else
            setAmount(book, tag, amount);
    }
    return true;
}

bool addToBudget(Ledger& book, int32_t goods, MDate monthKey, int32_t amount) {
    GoodsNode* node = book.goods().find(goods);
    if (!node) return false;
    const std::vector<RecordTag*> records = budgetRecords(book, goods, monthKey);
    // A new record is only made for a positive amount, so subtracting with no record fails.
    if (records.empty())
        return amount > 0 && amount <= kAmountLimit && makeBudget(book, node, monthKey, amount);
    // Several records of one month count as their sum: the first takes the addition.
    if (!inBudgetRange(int64_t(records.front()->value) + amount)) return false;
    const int32_t sum = records.front()->value + amount;
    if (sum == 0)
        deleteEntry(book, records.front(), false);
    else
        setAmount(book, records.front(), sum);
    return true;
}

int copyBudgets(Ledger& book, MDate from, const std::vector<MDate>& to) {
    int copied = 0;
    for (RecordTag* source : budgetsOfMonth(book, from)) {
        // Sources of 0 or below, and those whose goods is gone, are skipped; the count grows once
        // per target month set.
        if (source->value <= 0 || !book.goods().find(source->kind)) continue;
        const int32_t goods = source->kind, amount = source->value;
        for (MDate month : to)
            if (setBudget(book, goods, month, amount)) ++copied;
    }
    return copied;
}

int addFixedChargesToBudgets(Ledger& book, const std::array<MDate, 12>& months) {
    struct Charge {
        FixedChargeTemplate settings;
        GoodsNode* category;
    };
    std::vector<Charge> charges;
    for (RecordTag* tag : book.recordsOfKind(kKindFixedCharge)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const FixedChargeTemplate t = readFixedChargeTemplate(b);
        GoodsNode* goods = book.goods().find(t.fields.goods);
        if (!t.applied || !goods || t.fields.amount <= 0) continue;
        // A goods deeper than level 5 is budgeted under its ancestor at that level; a charge
        // without such an ancestor is dropped.
        GoodsNode* category = goods->depth() > kDeepestBudgetLevel
                                  ? GoodsTree::ancestorAtDepth(goods, kDeepestBudgetLevel)
                                  : goods;
        if (category) charges.push_back({t, category});
    }
    MDate yearLast;
    const MDate yearFirst = bookingPeriodOf(book, months.front(), nullptr);
    bookingPeriodOf(book, months.back(), &yearLast);
    const int closingDay = book.settings().closingDay();
    int added = 0;
    for (MDate month : months) {
        MDate last;
        const MDate first = bookingPeriodOf(book, month, &last);
        for (const Charge& c : charges) {
            // Each charge is tested against every booking period of the year; months with no due
            // day add nothing.
            const std::optional<MDate> due = fixedChargeDay(c.settings, first, last);
            if (!due) continue;
            // The budget of the month the entry will be booked in, which a holiday move may
            // change; a charge moved out of the year is left to the year it lands in.
            const MDate booked = holidayMove(book, *due, c.settings.holidayMove);
            if (booked.before(yearFirst) || booked.after(yearLast)) continue;
            MDate bookedLast;
            // The budget month is the one holding the last day of the booked date's accounting
            // span.
            booked.accountingSpan(closingDay, &bookedLast);
            if (addToBudget(book, c.category->id(), monthKeyOf(bookedLast), c.settings.fields.amount))
                ++added;
        }
    }
    return added;
}

int clearBudgets(Ledger& book, const std::array<MDate, 12>& months) {
    int deleted = 0;
    for (MDate month : months)
        for (RecordTag* tag : budgetsOfMonth(book, month))
            if (deleteEntry(book, tag, false)) ++deleted;
    return deleted;
}

MString fixedChargeEntryQuestion(const Ledger& book, MDate date) {
    MDate last;
    const MDate first = date.dateOnly().accountingSpan(book.settings().closingDay(), &last);
    // The month number is the accounting month of `date`, which can differ from its calendar
    // month.
    MString question = MString::fromInt(date.dateOnly().accountingMonth(book.settings().closingDay()));
    question += u"月分の固定費を記入します。よろしいですか？\n\n記入対象期間：";
    question += formatDate(first, u"W");
    question += u"～";
    question += formatDate(last, u"W");
    return question;
}

} // namespace tavimo
