/*
 * Proposes goods to buy from the book's purchase history, keeps the shopping list as display bits
 * on spending goods with an optional memo record per goods, stores mail titles and addresses as
 * named records, and builds a mailto: address for the list. shoppingCandidates makes one pass over
 * the entries into per-goods statistics, then walks the spending section in tree order to pick
 * candidates by mode. Being on the list is the kDispInShoppingList bit and having a note is the
 * kDispShoppingNote bit, so the list and note functions keep each bit in step with its memo
 * record; tidyShoppingList drops notes of goods that left the list.
 */
#include "ledger/ShoppingList.h"

#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/Prices.h"
#include "ledger/RecordFields.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace tavimo {

namespace {

// Notes and mail texts are read from named records at kNamedNameAt with up to kNamedUnits units,
// and registered mail texts are cut to this length before they are compared.
constexpr size_t kNamedUnits = 25; // the name of a named record
constexpr size_t kNamedNameAt = 4;

// What one walk over the entries keeps of each spending goods.
struct PurchaseStats {
    int count = 0;     // entries up to today
    MDate first, last; // first and last of them
    // Sum of the absolute quantities of all counted entries, the last one included.
    int64_t quantities = 0;
    // Quantity of the entry that set `last`; a later-walked entry on the same date replaces it.
    int32_t lastQuantity = 0;
    // Filled only in NotThisMonth mode, and from entries after today too.
    MDate latestSince; // latest entry on or after the start of the previous booking month
};

// The Julian day values are subtracted and then rounded to the nearest whole number, giving a
// count of days.
int daysFrom(MDate from, MDate to) {
    return int(std::lround(to.julianDay() - from.julianDay()));
}

// Maps every node under the spending section by id, for the membership test of the entry walk; the
// map is empty when the book has no spending section.
std::unordered_map<int32_t, GoodsNode*> spendingGoods(const GoodsTree& tree) {
    std::unordered_map<int32_t, GoodsNode*> goods;
    const GoodsNode* section = tree.sections().spendingSection;
    if (section) tree.walk(section, [&](GoodsNode* n) { goods.emplace(n->id(), n); });
    return goods;
}

// At least two purchases are needed for an interval. The quantities bought before the last
// purchase spread over the days from first to last give days per unit; the last quantity times
// that interval, less three, gives the days it should last. Example: purchases of 1 on Jan 1, Jan
// 16 and Jan 31 give bought 2, interval 30/2 = 15, due 12; on Feb 15 since is 15, so the goods are
// due. They stay proposed only while since is under 40, unless the interval exceeds 60.
bool isDue(const PurchaseStats& s, MDate today) {
    if (s.count < 2) return false;
    // Quantities of 0 would leave nothing to divide by: each purchase then counts as one.
    const int64_t bought = s.quantities - std::abs(int64_t(s.lastQuantity));
    const double quantity = bought > 0 ? double(bought) : double(s.count - 1);
    int64_t interval = int64_t(double(daysFrom(s.first, s.last)) / quantity + 0.5);
    // Several purchases within one day round to 0 days; the interval is raised to one day.
    if (interval < 1) interval = 1;
    const int64_t due = interval * std::abs(int64_t(s.lastQuantity)) - 3;
    const int64_t since = daysFrom(s.last, today);
    return due < since && (interval > 60 || since < 40);
}

// Appends the UTF-8 bytes of text to out: letters, digits, - . _ ~ and ASCII characters listed in
// keep stay as they are, and every other byte becomes %XX in upper-case hex, so "é" (bytes C3 A9)
// becomes "%C3%A9" and a blank becomes "%20".
void percentEncode(MString& out, std::u16string_view text, std::u16string_view keep) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    const std::string utf8 = MString(text).toUtf8();
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' ||
                           (c < 0x80 && keep.find(char16_t(c)) != std::u16string_view::npos);
        if (plain) {
            out += char16_t(c);
        } else {
            out += u'%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

// Blanks and the characters that would end a field of the address become full-width.
MString noteForMail(std::u16string_view note) {
    MString out;
    for (char16_t c : note) {
        // Each replaced character becomes exactly one full-width character, so the note keeps its
        // length in units.
        switch (c) {
        case u' ':
            out += u'\u3000';
            break;
        case u'"':
            out += u'\u201D';
            break;
        case u'%':
            out += u'\uFF05';
            break;
        case u'&':
            out += u'\uFF06';
            break;
        case u',':
            out += u'\uFF0C';
            break;
        case u'=':
            out += u'\uFF1D';
            break;
        case u'?':
            out += u'\uFF1F';
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Returns the first memo record whose value is the goods id; the key is checked as well, so only
// records whose key is the memo kind itself match. nullptr when the goods has no note.
RecordTag* noteRecord(Ledger& book, int32_t goodsId) {
    for (RecordTag* tag : book.recordsOfKind(kKindShoppingMemo))
        if (tag->key == kKindShoppingMemo && tag->value == goodsId) return tag;
    return nullptr;
}

// Calls f for each node of the spending section in tree order, and does nothing when there is no
// spending section; candidates, rows and tidying all see goods in this order.
void forEachSpendingGoods(Ledger& book, auto&& f) {
    const GoodsTree& tree = book.goods();
    if (const GoodsNode* section = tree.sections().spendingSection) tree.walk(section, f);
}

} // namespace

std::u16string_view shoppingModeChoice(ShoppingMode mode) {
    switch (mode) {
    case ShoppingMode::Due:
        return u"過去の購入履歴から自動的に検索";
    case ShoppingMode::NotThisMonth:
        return u"今月まだ購入していない品名を検索";
    case ShoppingMode::BoughtBefore:
        return u"過去に購入したことのある品名";
    case ShoppingMode::ChooseYourself:
        return u"品名リストから自分で選択する";
    }
    // Reached only for a value outside the four enumerators; the caller then gets an empty view.
    return {};
}

std::u16string_view shoppingModeHeading(ShoppingMode mode) {
    switch (mode) {
    case ShoppingMode::Due:
        return u" 過去の購入履歴から自動的に抽出した品名 ";
    case ShoppingMode::NotThisMonth:
        return u" 先月購入し今月まだ購入していない品名 ";
    case ShoppingMode::BoughtBefore:
        return u" 過去に購入したことのある品名 ";
    case ShoppingMode::ChooseYourself:
        return u" クリックして選択してください ";
    }
    // As above, an unknown mode gives an empty heading.
    return {};
}

std::vector<ShoppingCandidate> shoppingCandidates(Ledger& book, ShoppingMode mode, MDate today) {
    std::vector<ShoppingCandidate> found;
    // ChooseYourself proposes nothing; the user picks goods through spendingCategories.
    if (mode == ShoppingMode::ChooseYourself) return found;
    const std::unordered_map<int32_t, GoodsNode*> goods = spendingGoods(book.goods());
    if (goods.empty()) return found;
    // Time of day is dropped so date keys and day counts compare whole days.
    today = today.dateOnly();
    const int closingDay = book.settings().closingDay();
    const MDate monthStart = today.accountingSpan(closingDay);
    // The day before this accounting month's first day lies in the previous accounting month, so
    // its span start is that month's first day.
    const MDate previousStart = monthStart.previousDay().accountingSpan(closingDay);
    const uint32_t todayKey = today.dateKey();
    // Only when the tags are in date order can the walk stop at the first entry past today.
    const bool sorted = book.tags().sorted();
    // Entries after today only matter to the month comparison.
    const bool pastToday = mode == ShoppingMode::NotThisMonth;

    std::unordered_map<int32_t, PurchaseStats> stats;
    stats.reserve(goods.size());
    std::unordered_set<int32_t> stopped; // a later entry was seen: the history ends there
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag)) {
        const uint32_t key = uint32_t(tag->key) & 0x7FFFFC00u;
        // In date order every later entry is past today too, so the walk ends; NotThisMonth keeps
        // going to see entries after today.
        if (sorted && key > todayKey && !pastToday) break;
        if (!goods.contains(tag->kind)) continue;
        PurchaseStats& s = stats[tag->kind];
        const MDate date(key);
        // latestSince keeps the latest date on or after previousStart, future entries included, so
        // goods already bought this month or later are kept out of NotThisMonth.
        if (pastToday && key >= previousStart.dateKey() &&
            (s.latestSince.isNull() || key > s.latestSince.dateKey()))
            s.latestSince = date;
        if (key > todayKey) {
            stopped.insert(tag->kind);
            continue;
        }
        // In a book that is not in date order, an entry up to today walked after a future entry of
        // the same goods is left out of the history.
        if (stopped.contains(tag->kind)) continue;
        // first takes the earliest date; last takes the latest, and on equal dates the entry
        // walked later, together with its quantity.
        if (s.count == 0 || date.before(s.first)) s.first = date;
        if (s.count == 0 || !date.before(s.last)) {
            s.last = date;
            s.lastQuantity = tag->value2;
        }
        s.quantities += std::abs(int64_t(tag->value2));
        ++s.count;
    }

    // Candidates come out in tree order; goods with no entry in the walk have no stats and are
    // skipped.
    forEachSpendingGoods(book, [&](GoodsNode* node) {
        auto it = stats.find(node->id());
        if (it == stats.end()) return;
        const PurchaseStats& s = it->second;
        switch (mode) {
        case ShoppingMode::Due:
            if (isDue(s, today)) found.push_back({node, s.last});
            break;
        case ShoppingMode::NotThisMonth:
            // latestSince before monthStart means the latest purchase since previousStart lies in
            // the previous accounting month, with none this month or later.
            if (!s.latestSince.isNull() && s.latestSince.before(monthStart))
                found.push_back({node, s.latestSince});
            break;
        case ShoppingMode::BoughtBefore:
            // count stays 0 when every entry of the goods lies after today, so such goods are not
            // proposed.
            if (s.count > 0) found.push_back({node, s.last});
            break;
        case ShoppingMode::ChooseYourself:
            break;
        }
    });
    return found;
}

std::vector<GoodsNode*> spendingCategories(const GoodsTree& tree) {
    std::vector<GoodsNode*> categories;
    const GoodsNode* section = tree.sections().spendingSection;
    if (!section) return categories;
    // Only nodes at kCategoryDepth are returned, in walk order.
    tree.walk(section, [&](GoodsNode* n) {
        if (n->depth() == kCategoryDepth) categories.push_back(n);
    });
    return categories;
}

// ---- the list ----

std::vector<ShoppingListRow> shoppingListRows(Ledger& book, MDate today) {
    std::vector<ShoppingListRow> rows;
    forEachSpendingGoods(book, [&](GoodsNode* node) {
        // Only goods flagged as on the list get a row, and the note is read only when its bit is
        // set.
        if (!(node->display & kDispInShoppingList)) return;
        ShoppingListRow row;
        row.goods = node;
        if (const GoodsNode* category = GoodsTree::category(node)) row.category = category->name();
        if (node->display & kDispShoppingNote) row.note = shoppingNote(book, node);
        rows.push_back(std::move(row));
    });
    // With no rows the price lookup is skipped.
    if (rows.empty()) return rows;
    std::unordered_set<int32_t> ids;
    for (const ShoppingListRow& row : rows)
        ids.insert(row.goods->id());
    today = today.dateOnly();
    // One lookup serves all ids over the three years up to today; goods without a price get 0,
    // which lowestPriceText shows as "-- ".
    const auto prices = lowestUnitPrices(book, ids, today.subYears(3), today);
    for (ShoppingListRow& row : rows) {
        auto it = prices.find(row.goods->id());
        row.lowestPrice = it == prices.end() ? 0 : it->second;
    }
    return rows;
}

MString lowestPriceText(int32_t price) {
    return price == 0 ? MString(u"-- ") : formatNumber(price, u"#,### ");
}

// Only sets the bit: goods already on the list stay, and null pointers are skipped.
void addToShoppingList(std::span<GoodsNode* const> goods) {
    for (GoodsNode* node : goods)
        if (node) node->display |= kDispInShoppingList;
}

void replaceShoppingList(Ledger& book, std::span<GoodsNode* const> goods) {
    clearShoppingList(book);
    addToShoppingList(goods);
}

// Frees every memo record, then clears both the list bit and the note bit on every node the walk
// from nullptr reaches, so no note bit is left without its record.
void clearShoppingList(Ledger& book) {
    for (RecordTag* tag : book.recordsOfKind(kKindShoppingMemo))
        if (tag->key == kKindShoppingMemo) book.tags().free(tag);
    book.goods().walk(
        nullptr, [](GoodsNode* n) { n->display &= uint16_t(~(kDispInShoppingList | kDispShoppingNote)); });
}

void tidyShoppingList(Ledger& book) {
    // Only goods carrying a note bit but no longer on the list are changed; the empty text frees
    // the record and clears the bit.
    forEachSpendingGoods(book, [&](GoodsNode* node) {
        if ((node->display & kDispShoppingNote) && !(node->display & kDispInShoppingList))
            setShoppingNote(book, node, {});
    });
}

// ---- notes ----

MString shoppingNote(Ledger& book, const GoodsNode* goods) {
    if (!goods) return MString();
    RecordTag* tag = noteRecord(book, goods->id());
    const uint8_t* b = tag ? book.record(tag) : nullptr;
    // A missing goods, record or record data reads as an empty note.
    return b ? readUnits(b, kNamedNameAt, kNamedUnits) : MString();
}

void setShoppingNote(Ledger& book, GoodsNode* goods, std::u16string_view text) {
    if (!goods) return;
    RecordTag* tag = noteRecord(book, goods->id());
    // An empty text frees the record when there is one and clears the note bit in either case.
    if (text.empty()) {
        if (tag) book.tags().free(tag);
        goods->display &= uint16_t(~kDispShoppingNote);
        return;
    }
    // An existing note is renamed in place; otherwise a new memo record gets the goods id as its
    // value. The note bit is set in both cases.
    if (tag)
        book.renameNamedRecord(tag, text, goods->id());
    else
        book.addNamedRecord(text, kKindShoppingMemo, goods->id());
    goods->display |= kDispShoppingNote;
}

// ---- mail titles and addresses ----

std::vector<MString> mailTexts(Ledger& book, int32_t kind) {
    std::vector<MString> texts;
    for (RecordTag* tag : book.recordsOfKind(kind)) {
        // As in noteRecord, only records whose key equals the kind are read.
        const uint8_t* b = tag->key == kind ? book.record(tag) : nullptr;
        if (b) texts.push_back(readUnits(b, kNamedNameAt, kNamedUnits));
    }
    return texts;
}

bool registerMailText(Ledger& book, int32_t kind, std::u16string_view text) {
    // Only the title and address kinds are accepted, and an empty text is refused.
    if (text.empty() || (kind != kKindMailTitle && kind != kKindMailAddress)) return false;
    // Cutting first makes a long text whose first kNamedUnits units match a registered one count
    // as a duplicate.
    const MString kept = cutUnits(text, kNamedUnits);
    for (const MString& existing : mailTexts(book, kind))
        if (existing == kept) return false;
    // True only when a new record was added.
    return book.addNamedRecord(kept.view(), kind) != nullptr;
}

// ---- the mail ----

MString shoppingMailAddress(const ShoppingMail& mail, std::span<const ShoppingListRow> rows) {
    MString url(u"mailto:");
    // Several addresses are separated by commas; '@' and '+' belong to an address.
    percentEncode(url, mail.address.view(), u"@+,");
    url += u"?subject=";
    percentEncode(url, mail.title.view(), u"");
    url += u"&body=";
    percentEncode(url, u"■買い物リスト", u"");
    // "%0d%0a" is an encoded CR LF, ending one line of the body.
    url += u"%0d%0a";
    if (mail.withPrices) {
        percentEncode(url, u"※[]は底値です。", u"");
        url += u"%0d%0a";
    }
    // A blank line separates the heading lines from the goods.
    url += u"%0d%0a";
    // Counts only the rows put into the mail; rows of goods off the list are not counted.
    int lines = 0;
    for (const ShoppingListRow& row : rows) {
        if (!row.goods || !(row.goods->display & kDispInShoppingList)) continue;
        // The check runs before the 81st row would be added, so the message appears only when more
        // than kMailGoodsLimit goods are on the list, and the first 80 stay in the mail.
        if (lines == kMailGoodsLimit) {
            MsgBox(u"一度に送信可能な品名数は80品までです。\nこの数を超える場合は、最初の80品名だけ送信します"
                   u"。\n\n"
                   u"メール編集画面で確認してください。");
            break;
        }
        MString line = row.goods->name();
        // The price goes in only when asked for, the goods is in use and a price was found.
        if (mail.withPrices && row.goods->inUse() && row.lowestPrice != 0) {
            line += u"[";
            line += MString::fromInt(row.lowestPrice);
            line += u"円]";
        }
        // The note's field-ending characters are made full-width first; the whole line is then
        // percent-encoded.
        if (!row.note.empty()) {
            line += u"(※";
            line += noteForMail(row.note.view());
            line += u")";
        }
        percentEncode(url, line.view(), u"");
        url += u"%0d%0a";
        ++lines;
    }
    // The body ends with one more blank line.
    url += u"%0d%0a";
    return url;
}

} // namespace tavimo
