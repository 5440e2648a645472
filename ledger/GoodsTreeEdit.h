// Editing the goods tree by hand: adding, renaming, deleting, reordering and re-parenting goods,
// hiding and locking them, and moving all bookings of one goods to another. Each command makes
// its checks in a fixed order and shows the message of the first that refuses; the tree's own
// rules then decide whether a move may happen. Private goods keep their book records in step.
#pragma once

#include "foundation/MString.h"

#include <functional>
#include <string_view>
#include <vector>

namespace tavimo {

class GoodsNode;
class GoodsTree;
class Ledger;

inline constexpr std::u16string_view kNewGoodsName = u"新しい品名";

// A goods the user registered (kept in the book, or given its id by a tree) rather than one of
// the standard list.
bool isUserGoods(const GoodsNode* node);
bool isLocked(const GoodsNode* node);
// Whether a goods of the user may be locked (not an account's goods, not provisional).
bool lockAllowed(const GoodsNode* node);

// "品名を新規作成": a private goods "新しい品名" right after `selected`. None when refused.
GoodsNode* addGoodsAfter(Ledger& book, GoodsNode* selected);
// "子ノードに品名を新規作成": a private goods "新しい品名" as the last child of `parent`.
GoodsNode* addChildGoods(Ledger& book, GoodsNode* parent);

// Renames a goods of the user. A name another goods already has is refused (with where that
// goods stands, unless it is reserved). False when the name was not changed.
bool renameUserGoods(Ledger& book, GoodsNode* goods, std::u16string_view name);

// "品名を削除": only a goods of the user that is not locked, not in use and has no children.
bool deleteUserGoods(Ledger& book, GoodsNode* goods);

// "順番を上げる" / "順番を下げる": swaps with the previous or next sibling.
bool raiseInOrder(Ledger& book, GoodsNode* node);
bool lowerInOrder(Ledger& book, GoodsNode* node);
// "一つ上の階層に移動": becomes the next sibling of its parent.
bool moveLevelUp(Ledger& book, GoodsNode* node);
// "一つ下の階層に移動": becomes the last child of its previous sibling.
bool moveLevelDown(Ledger& book, GoodsNode* node);

// Whether a dragged node may be dropped on `target`: as its last child (`asChild`) or right after
// it; `reassign` (Shift held) moves the bookings instead. No message.
bool dropAllowed(const GoodsNode* dragged, const GoodsNode* target, bool asChild, bool reassign);
// Moves a dragged node as the last child of `target` or right after it, after the checks of
// dropAllowed; a node dropped inside its own subtree or refused by the tree shows why.
bool dropGoods(Ledger& book, GoodsNode* dragged, GoodsNode* target, bool asChild);

// "付け替え": every booking and other use of `from` goes to `to` (asking first); a provisional
// `from` then leaves the tree. `progress` (done, total) is called during the walk over the book.
bool reassignGoods(Ledger& book, GoodsNode* from, GoodsNode* to,
                   const std::function<void(int, int)>& progress = {});

// "表示・非表示切替": shows a hidden node with its subtree, or hides a node that is not in use.
bool toggleHidden(Ledger& book, GoodsNode* node);
// "この品名をロック".
bool setLocked(Ledger& book, GoodsNode* node, bool locked);

// The outline of the tree: the nodes shown, in pre-order (nodes the ledger adds at run time and
// nodes deeper than the file holds are left out).
struct OutlineItem {
    GoodsNode* node = nullptr;
    int depth = 0;
    bool user = false;
    bool inUse = false;      // it or something below it is in use
    bool usedItself = false; // the goods has bookings or other uses
    bool hidden = false;
    bool hiddenByParent = false;
    bool hasChildren = false;
};
std::vector<OutlineItem> goodsOutline(const GoodsTree& tree);

} // namespace tavimo
