// Finding goods by typed words and registering a new goods at a chosen place: the rows of the
// goods search and registration, the texts that describe a place, and the checks of registering.
#pragma once

#include "foundation/MString.h"

#include <string_view>
#include <vector>

namespace tavimo {

class GoodsNode;
class GoodsTree;
class Ledger;

inline constexpr size_t kGoodsSearchUnits = 64;

struct GoodsSearchRow {
    GoodsNode* node = nullptr;
    MString number; // the row number followed by two blanks
    MString name;
    MString place; // the path from the category down to the parent, joined by "/"
    bool hidden = false;
};

struct GoodsSearchResult {
    std::vector<GoodsSearchRow> rows;
    int selected = -1;       // the row whose name is the search text, else the first row
    bool exactMatch = false; // a goods carries the search text as its name
};

// The text is folded as for search and split at blanks; every goods whose folded name holds one
// of the words is listed once, in tree order, except nodes of depth 2 or less, reserved
// categories and goods of the savings group that belong to no account.
GoodsSearchResult searchGoods(GoodsTree& tree, std::u16string_view text);

// " 検索結果" + "(text)" when there is a text + " から選択".
MString goodsSearchHeading(std::u16string_view text);

// Where a new goods would go: the category's path + " に登録します。", or a goods' path + "/" +
// its name + " の次に登録します。"; without a place the hint to choose one.
MString registrationPlaceText(const GoodsNode* place);

// Goods of the savings group take no new goods (the message is shown).
bool placeTakesGoods(const GoodsNode* place);

// Clears the hidden marks of the goods and of the ancestors that hide it, after telling the
// user. Nothing when it is not hidden.
void unhideGoods(GoodsTree& tree, GoodsNode* goods);

// Registers `name` at `place`: an existing goods of that name is returned (made visible when
// hidden) unless it is a section or reserved; otherwise a new goods becomes the last child of a
// category place or follows a goods place. None (after the message) when refused.
GoodsNode* registerGoodsAt(Ledger& book, std::u16string_view name, GoodsNode* place);

// ---- the goods list ----

// The categories (nodes of depth 3) that are not hidden, in tree order.
std::vector<GoodsNode*> goodsCategories(const GoodsTree& tree);
// The children of `node` that are not hidden, in order.
std::vector<GoodsNode*> visibleChildren(const GoodsTree& tree, const GoodsNode* node);

// What choosing `chosen` in the goods list gives: the goods to book under (a savings goods needs
// an account, which is offered). When the goods being replaced, `current`, is provisional, its
// bookings move to the chosen goods (asking first) and it leaves the tree unless still in use.
// None when refused or cancelled.
GoodsNode* takeChosenGoods(Ledger& book, GoodsNode* chosen, GoodsNode* current);

} // namespace tavimo
