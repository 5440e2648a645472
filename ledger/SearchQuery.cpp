/*
 * Splits a search text into words and reads them into a Query: a period, an amount, goods ids,
 * account and shop slots, and name words. runSearch then walks the book's dated entries and keeps
 * those the query matches, in the way the mode relates to the displayed result. Any one condition
 * in matches is enough for an entry to be kept. The search history is kept as fixed records of
 * kKindSearchHistory, with the text at byte 4, and is loaded, saved and updated here.
 */
#include "ledger/SearchQuery.h"

#include "foundation/DateFormat.h"
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "ledger/SummaryViews.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

namespace tavimo {

namespace {

// A word is a period word only when it equals one of these texts exactly.
constexpr std::u16string_view kThisMonth = u"今月";
constexpr std::array<std::u16string_view, 3> kLastMonth = {u"前月", u"先月", u"昨月"};
constexpr std::u16string_view kThisYear = u"今年";
constexpr std::array<std::u16string_view, 3> kLastYear = {u"前年", u"去年", u"昨年"};

bool isAmountWord(std::u16string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The amount of a word of digits only; 0 when it is too large to be an amount.
int64_t amountOfWord(std::u16string_view word) {
    // The limit is checked after each digit, so a long run of digits returns 0 as soon as it
    // passes kAmountLimit. A 0 amount sets no amount condition.
    int64_t value = 0;
    for (char16_t c : word) {
        value = value * 10 + (c - u'0');
        if (value > kAmountLimit) return 0;
    }
    return value;
}

// An empty word never matches anything.
bool contains(std::u16string_view text, std::u16string_view word) {
    return !word.empty() && text.find(word) != std::u16string_view::npos;
}

// The title of a month word when the book's date is not today.
MString monthTitle(MDate month, MDate today) {
    // In today's year the title is the month number with "月", so month 3 gives "3月". In other
    // years it is formatDate with the "M" pattern.
    if (month.year() == today.year()) {
        MString t = MString::fromInt(month.month());
        t.append(u"月");
        return t;
    }
    return formatDate(month, u"M");
}

MString yearTitle(int year) {
    MString t = MString::fromInt(year);
    t.append(u"年");
    return t;
}

// What the words ask for, with the names they match.
struct Query {
    std::optional<Period> period;
    // Set only when the sole word is a period word; every entry of the period is then kept without
    // reading its body.
    bool periodOnly = false;
    // 0 means no amount was typed.
    int64_t amount = 0;
    MString title;
    std::vector<MString> nameWords;
    // Filled from every word that is not a period word, so one word can add goods, accounts and
    // shops at once.
    std::unordered_set<int32_t> goods, accountSlots, shopSlots;
};

// A later period word replaces the period and title of an earlier one. Only the first digit word
// sets the amount.
Query readWords(Ledger& book, const std::vector<MString>& words, std::u16string_view text, MDate today) {
    Query q;
    q.title = MString(text);
    // A book without a current date is searched as of today.
    const MDate current = book.currentDate().isNull() ? today : book.currentDate();
    const int closingDay = book.settings().closingDay();
    const int firstMonth = book.settings().firstMonth();
    // The title changes only when the book's date is not today; otherwise the typed text stays the
    // title.
    const bool notToday = !current.sameDay(today);
    const bool otherYear = current.year() != today.year();
    int periodWords = 0;
    for (const MString& word : words) {
        const std::u16string_view w = word.view();
        if (q.amount == 0 && isAmountWord(w)) q.amount = amountOfWord(w);
        if (w == kThisMonth || std::find(kLastMonth.begin(), kLastMonth.end(), w) != kLastMonth.end()) {
            // 前月 goes through current.previousMonth(). The title is taken from the period's end,
            // because the closing day can start the period in the month before.
            const MDate month = w == kThisMonth ? current : current.previousMonth();
            const Period p = accountingMonthPeriod(month, closingDay);
            q.period = p;
            if (notToday) q.title = monthTitle(p.to, today);
            ++periodWords;
            continue;
        }
        if (w == kThisYear || std::find(kLastYear.begin(), kLastYear.end(), w) != kLastYear.end()) {
            const bool last = w != kThisYear;
            q.period = accountingYearPeriod(last ? current.subYears(1) : current, firstMonth, closingDay);
            // The title names the year of `current`, one less for a last-year word.
            if (otherYear) q.title = yearTitle(current.year() - (last ? 1 : 0));
            ++periodWords;
            continue;
        }
        // Digit words also reach this point, so an amount can match a memo or a name too.
        q.nameWords.push_back(word);
        GoodsTree& tree = book.goods();
        GoodsNode* category = nullptr;
        // The first node at category depth whose name equals the word. Its whole subtree is then
        // taken, so every goods kind under the category matches.
        tree.walk(nullptr, [&](GoodsNode* node) {
            if (!category && node->depth() == kCategoryDepth && node->name() == w) category = node;
        });
        if (category) {
            tree.walk(category, [&](GoodsNode* node) { q.goods.insert(node->id()); });
        } else {
            std::vector<GoodsNode*> marked;
            // search marks the nodes it finds. The marks are cleared right after the marked nodes
            // are collected, so they do not stay on the tree.
            tree.search(w, true, &marked);
            tree.clearMarks();
            for (GoodsNode* node : marked)
                q.goods.insert(node->id());
        }
        for (RecordTag* account : book.accounts())
            if (const uint8_t* b = book.record(account); b && contains(accountName(b).view(), w))
                q.accountSlots.insert(account->slot);
        // Group rows are skipped, so a group name matches no shop here.
        for (RecordTag* shop : book.shops())
            if (const uint8_t* b = book.record(shop);
                b && !listItemIsGroup(b) && contains(listItemName(b).view(), w))
                q.shopSlots.insert(shop->slot);
    }
    q.periodOnly = periodWords > 0 && words.size() == 1;
    return q;
}

// The amount is taken from the tag's value, not the body. New needs an equal amount, Add at least
// the amount, Narrow at most. runSearch only starts from the displayed result when there is no
// amount, so an amount search always covers the whole book.
bool matches(Ledger& book, const Query& q, const RecordTag& entry, const uint8_t* body, SearchMode mode) {
    if (q.goods.count(entry.kind)) return true;
    if (q.amount != 0) {
        const int64_t amount = entry.value;
        if ((mode == SearchMode::New && amount == q.amount) ||
            (mode == SearchMode::Add && amount >= q.amount) ||
            (mode == SearchMode::Narrow && amount <= q.amount))
            return true;
    }
    if (q.accountSlots.count(entryAccount(body)) || q.shopSlots.count(entryShop(body))) return true;
    const int32_t memoSlot = entryMemo(body);
    // Memo slot 0 means the entry has no memo.
    if (memoSlot == 0 || q.nameWords.empty()) return false;
    const MString memo = book.text(memoSlot);
    return std::any_of(q.nameWords.begin(), q.nameWords.end(),
                       [&](const MString& w) { return contains(memo.view(), w.view()); });
}

} // namespace

std::vector<MString> searchWords(std::u16string_view text) {
    std::vector<MString> words;
    MString word;
    for (char16_t c : text) {
        // ASCII space, U+3000 and tab separate words; a run of separators gives no empty word.
        if (c == u' ' || c == u'\u3000' || c == u'\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word = MString();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

SearchResult runSearch(Ledger& book, std::u16string_view text, SearchMode mode,
                       const std::vector<RecordTag*>& displayed, MDate today) {
    SearchResult result;
    const std::vector<MString> words = searchWords(text);
    if (words.empty()) return result;
    const Query q = readWords(book, words, text, today);
    result.title = q.title;

    // Add and Narrow without an amount start from the result shown now.
    const bool fromDisplayed = mode != SearchMode::New && q.amount == 0;
    std::unordered_set<const RecordTag*> shown;
    if (fromDisplayed)
        for (const RecordTag* e : displayed)
            if (!e->isFree()) shown.insert(e);

    auto visit = [&](RecordTag* tag) {
        // Only dated entries of entry kinds are looked at.
        if (!isEntryKind(tag->kind) || !isDatedEntry(*tag)) return;
        if (fromDisplayed) {
            const bool wasShown = shown.count(tag) != 0;
            // Add keeps every entry shown before without further tests. Narrow only tests the
            // entries shown before.
            if (mode == SearchMode::Add && wasShown) {
                result.entries.push_back(tag);
                return;
            }
            if (mode == SearchMode::Narrow && !wasShown) return;
        }
        // The tag key holds the entry's date.
        if (q.period && !q.period->contains(MDate(uint32_t(tag->key)))) return;
        if (q.periodOnly) {
            result.entries.push_back(tag);
            return;
        }
        const uint8_t* b = book.record(tag);
        if (b && matches(book, q, *tag, b, mode)) result.entries.push_back(tag);
    };
    // Entries shown before are kept even when outside the period of the new words.
    if (q.period && !(fromDisplayed && mode == SearchMode::Add)) {
        for (RecordTag* tag : book.entriesBetween(q.period->from, q.period->to))
            visit(tag);
    } else {
        // Without a period, or for Add from the displayed result, every entry is walked in stored
        // order.
        for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag))
            visit(tag);
    }
    return result;
}

std::vector<MString> loadSearchHistory(Ledger& book) {
    std::vector<MString> history;
    for (RecordTag* tag : book.recordsOfKind(kKindSearchHistory))
        if (const uint8_t* b = book.record(tag)) {
            // Records with an empty text are skipped.
            MString text = readUnits(b, 4, kSearchHistoryUnits);
            if (!text.empty()) history.push_back(std::move(text));
        }
    // The usual searches are given only when no record gives a text.
    if (history.empty())
        for (const char16_t* text : {u"今月", u"前月", u"今年", u"前年", u"今月　食費"})
            history.push_back(MString(text));
    return history;
}

void saveSearchHistory(Ledger& book, const std::vector<MString>& history) {
    std::vector<RecordTag*> records = book.recordsOfKind(kKindSearchHistory);
    // At most kSearchHistoryStored texts are written.
    const size_t count = std::min(history.size(), kSearchHistoryStored);
    for (size_t i = 0; i < count; ++i) {
        // A zeroed body: the kind in byte 0 and the text from byte 4. All 64 bytes are copied over
        // an existing record's body.
        std::array<uint8_t, 64> body{};
        body[0] = uint8_t(kKindSearchHistory);
        writeUnits(body.data(), 4, kSearchHistoryUnits, history[i].view());
        if (i < records.size()) {
            if (uint8_t* b = book.record(records[i])) {
                std::copy(body.begin(), body.end(), b);
                book.markChanged(records[i]);
            }
        } else {
            book.addFixedRecord(kKindSearchHistory, body.data(), body.size());
        }
    }
    // An empty history frees every record, so the next load gives the usual searches again.
    for (size_t i = count; i < records.size(); ++i)
        book.tags().free(records[i]);
}

void pushSearchHistory(std::vector<MString>& history, std::u16string_view text) {
    if (text.empty()) return;
    // Every equal copy is removed before the text is put at the top. No length is kept here;
    // saving writes only the first 21.
    history.erase(std::remove(history.begin(), history.end(), MString(text)), history.end());
    history.insert(history.begin(), MString(text));
}

} // namespace tavimo
