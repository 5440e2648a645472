// The rows of the selection list (accounts, shops and shop groups, tags) and the changes made
// from it: new items in a group, moving items in the stored order. The names are asked and
// checked by the shop and tag operations.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// The shops shown for a group choice: all shops, the shops without a group, or one group (its
// group number, 1 and up).
inline constexpr int kAllShopsChoice = 0;
inline constexpr int kUngroupedShopsChoice = -1;

inline constexpr std::u16string_view kNoChoiceText = u"-- 選択しない --";
inline constexpr std::u16string_view kUngroupedShopsText = u"** 未分類のお店 **";

struct SelectionRow {
    RecordTag* item = nullptr; // none on the first row
    int32_t id = 0;            // the record's slot; 0 on the first row
    MString text;
    bool group = false;
};

// Account items (kind 38: the accounts in use), shops (70) or tags (73). The first row is always
// "-- 選択しない --". Shops follow `groupChoice`: all shops without the groups; a group's own row
// and its shops; the shops without a group. Shops under a choice are indented with "　".
std::vector<SelectionRow> selectionRows(Ledger& book, int32_t kind, int groupChoice = kAllShopsChoice);

struct GroupChoice {
    MString text;
    int choice = kAllShopsChoice;
};
// "-- 選択しない --", every shop group, "** 未分類のお店 **".
std::vector<GroupChoice> shopGroupChoices(Ledger& book);
// The choice that shows the shop at `slot`: its group, or all shops.
int groupChoiceOfShop(Ledger& book, int32_t slot);

// Whether row `row` may change places with the row above (up) or below: nothing above the
// second row, no step across a group row, no group row downwards.
bool canMoveSelectionRow(const std::vector<SelectionRow>& rows, int row, bool up);

// Swaps two records of the same key in the stored order (the list of that kind is rebuilt).
bool swapListRecords(Ledger& book, RecordTag* a, RecordTag* b);

// A new shop, shop group or tag through the asking operation (or by `name` when one is given); a
// shop made anew in a group (group number above 0) goes into it. The lists are rebuilt. None
// when nothing was made.
RecordTag* newListItemInGroup(Ledger& book, int32_t kind, int groupNumber,
                              std::optional<std::u16string_view> name = std::nullopt);

// Rebuilds the book's list of that kind (shops and groups, or tags).
void rebuildListOfKind(Ledger& book, int32_t kind);

} // namespace tavimo
