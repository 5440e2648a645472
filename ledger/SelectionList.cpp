/*
 * Builds the rows of the selection list from the book's accounts, tags and shops. Each row carries
 * the record tag and its slot, under a first "no choice" row with no item and id 0. Moves and new
 * items change the record list or a body, mark the records changed, and then rebuild the book's
 * shop or tag list through rebuildListOfKind.
 */
#include "ledger/SelectionList.h"

#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/ShopTagOps.h"

namespace tavimo {

namespace {

constexpr std::u16string_view kIndent = u"　";

// Only shop records can be group rows. A record without a readable body gives a row with no name,
// only the indent when asked.
SelectionRow rowOf(Ledger& book, RecordTag* tag, bool indent) {
    const uint8_t* b = book.record(tag);
    SelectionRow row;
    row.item = tag;
    row.id = tag->slot;
    row.group = b && tag->kind == kKindShop && listItemIsGroup(b);
    if (indent) row.text = MString(kIndent);
    if (b) row.text += listItemName(b);
    return row;
}

// Whether `later` stands after `earlier` in the record list (both filed under the same key).
bool standsAfter(Ledger& book, const RecordTag* earlier, const RecordTag* later) {
    // The walk stops at the first record with another key, so only records of the same key are
    // searched.
    for (RecordTag* t = book.tags().following(earlier); t && t->key == earlier->key;
         t = book.tags().following(t))
        if (t == later) return true;
    return false;
}

} // namespace

std::vector<SelectionRow> selectionRows(Ledger& book, int32_t kind, int groupChoice) {
    std::vector<SelectionRow> rows;
    SelectionRow none;
    none.text = MString(kNoChoiceText);
    rows.push_back(none);
    if (kind == kKindAccountItem) {
        for (RecordTag* account : book.accountsInUse()) {
            SelectionRow row;
            row.item = account;
            row.id = account->slot;
            row.text = book.accountNameOf(account->slot);
            rows.push_back(row);
        }
    } else if (kind == kKindTag) {
        for (RecordTag* tag : book.tagRecords())
            rows.push_back(rowOf(book, tag, false));
    } else if (kind == kKindShop) {
        // With all shops, the group rows are left out and no row is indented.
        if (groupChoice == kAllShopsChoice) {
            for (RecordTag* shop : book.shops())
                if (const uint8_t* b = book.record(shop); b && !listItemIsGroup(b))
                    rows.push_back(rowOf(book, shop, false));
        } else if (groupChoice == kUngroupedShopsChoice) {
            for (RecordTag* shop : book.shopsOfGroup(0))
                rows.push_back(rowOf(book, shop, true));
        } else {
            // The first group with the chosen number leads, not indented, followed by its shops
            // indented. When no group has the number, only the shops are listed.
            for (RecordTag* group : book.groups()) {
                if (listItemGroupNumber(book.record(group)) != groupChoice) continue;
                rows.push_back(rowOf(book, group, false));
                break;
            }
            for (RecordTag* shop : book.shopsOfGroup(groupChoice))
                rows.push_back(rowOf(book, shop, true));
        }
    }
    return rows;
}

std::vector<GroupChoice> shopGroupChoices(Ledger& book) {
    std::vector<GroupChoice> choices;
    choices.push_back({MString(kNoChoiceText), kAllShopsChoice});
    for (RecordTag* group : book.groups()) {
        const uint8_t* b = book.record(group);
        choices.push_back({listItemName(b), listItemGroupNumber(b)});
    }
    choices.push_back({MString(kUngroupedShopsText), kUngroupedShopsChoice});
    return choices;
}

int groupChoiceOfShop(Ledger& book, int32_t slot) {
    // Slot 0, a record of another kind, a group row or a shop with group number 0 all give all
    // shops.
    RecordTag* shop = slot != 0 ? book.listItem(slot) : nullptr;
    const uint8_t* b = shop && shop->kind == kKindShop ? book.record(shop) : nullptr;
    if (!b || listItemIsGroup(b)) return kAllShopsChoice;
    const int number = listItemGroupNumber(b);
    return number > 0 ? number : kAllShopsChoice;
}

bool canMoveSelectionRow(const std::vector<SelectionRow>& rows, int row, bool up) {
    const int size = static_cast<int>(rows.size());
    // Row 0 never moves and is never a target. With rows [none, A, B], row 1 up gives other 0 and
    // false, while row 1 down is allowed when B is not a group.
    if (row < 1 || row >= size || rows[size_t(row)].group) return false;
    const int other = up ? row - 1 : row + 1;
    if (other < 1 || other >= size) return false;
    return !rows[size_t(other)].group;
}

bool swapListRecords(Ledger& book, RecordTag* a, RecordTag* b) {
    // Null, equal, freed records, or records of different keys are refused, with nothing changed.
    if (!a || !b || a == b || a->key != b->key || a->isFree() || b->isFree()) return false;
    // After this, `a` stands before `b`.
    if (standsAfter(book, b, a)) std::swap(a, b);
    RecordList& list = book.tags();
    RecordTag* afterA = list.following(a);
    RecordTag* afterB = list.following(b);
    // When `b` directly follows `a`, one placeNextTo call is enough.
    if (afterA == b) {
        list.placeNextTo(b, a);
    } else {
        // `a` takes the place of `b`, then `b` the place `a` left.
        if (afterB && afterB->key == a->key)
            list.placeNextTo(a, afterB);
        else
            list.reposition(a);
        list.placeNextTo(b, afterA);
    }
    book.markChanged(a);
    book.markChanged(b);
    rebuildListOfKind(book, a->kind);
    return true;
}

RecordTag* newListItemInGroup(Ledger& book, int32_t kind, int groupNumber,
                              std::optional<std::u16string_view> name) {
    // Shop groups are stored as shop records. Comparing the count before and after tells a new
    // record from an existing one returned for the same name.
    const int32_t recordKind = kind == kKindShopGroup ? kKindShop : kind;
    const int before = book.countOfKind(recordKind);
    RecordTag* item = newListItemAsked(book, kind, name);
    if (!item) return nullptr;
    const bool made = book.countOfKind(recordKind) > before;
    // Only a shop made anew gets the group; an existing shop returned by name keeps its own.
    if (made && kind == kKindShop && groupNumber > 0) {
        setListItemGroupNumber(book.record(item), groupNumber);
        book.markChanged(item);
    }
    rebuildListOfKind(book, recordKind);
    return item;
}

// Other kinds rebuild nothing.
void rebuildListOfKind(Ledger& book, int32_t kind) {
    if (kind == kKindTag)
        book.loadRecordList();
    else if (kind == kKindShop || kind == kKindShopGroup)
        book.loadShopList();
}

} // namespace tavimo
