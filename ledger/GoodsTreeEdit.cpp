/*
 * Carries out user edits of the ledger's goods tree: adding, renaming, deleting, reordering,
 * changing level, dropping, reassigning, hiding and locking. Each edit first applies its own
 * refusal rules, often with a message, and then calls GoodsTree. After a change of place it
 * rewrites the private records of the node and of its old and new neighbours, because each record
 * names the sibling it follows. goodsOutline flattens the tree in pre-order into rows, leaving out
 * runtime nodes and nodes that are too deep.
 */
#include "ledger/GoodsTreeEdit.h"

#include "foundation/MsgBox.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

namespace tavimo {

namespace {

bool fixedNode(const GoodsNode* node) {
    // A null node counts as fixed, so every caller that checks it also refuses null.
    return !node || node->isReserved() || node->isProvisional() || node->id() == kIdProvisional;
}

// A private record names the sibling it follows: after a change of place the records of the node
// and of its neighbours (old and new) are written again.
void rewriteAround(Ledger& book, const GoodsNode* node) {
    if (!node) return;
    book.rewritePrivateRecord(node);
    book.rewritePrivateRecord(book.goods().previousSibling(node));
    book.rewritePrivateRecord(node->next());
}

GoodsNode* makeNewGoods(Ledger& book, GoodsNode* place, bool asChild) {
    GoodsTree& tree = book.goods();
    // newNode gives the node a fresh id. An attach that is refused frees the node.
    std::unique_ptr<GoodsNode> node = tree.newNode(kNewGoodsName);
    if (!node) return nullptr;
    GoodsNode* made =
        asChild ? tree.attachLastChild(place, std::move(node)) : tree.attachAfter(place, std::move(node));
    if (!made) return nullptr;
    book.addPrivateRecord(makePrivate(tree, made));
    rewriteAround(book, made);
    return made;
}

// Moves under the tree's rules; the private records follow.
template <class Move>
bool movePlaced(Ledger& book, GoodsNode* node, Move&& move) {
    // The old neighbours are taken before the move, because afterwards they can no longer be
    // reached from the node.
    GoodsNode* oldNext = node->next();
    GoodsNode* oldPrevious = book.goods().previousSibling(node);
    if (!move()) return false;
    book.rewritePrivateRecord(oldNext);
    book.rewritePrivateRecord(oldPrevious);
    rewriteAround(book, node);
    return true;
}

} // namespace

bool isUserGoods(const GoodsNode* node) {
    // Ids handed out by newId start at a base no lower than kIdBaseStart, so goods made here
    // always count as user goods.
    return node && (node->isPrivate() || node->id() >= kIdBaseStart);
}

bool isLocked(const GoodsNode* node) {
    return node && (node->display & kDispLocked) != 0;
}

bool lockAllowed(const GoodsNode* node) {
    return isUserGoods(node) && !node->isAccountGoods() && !node->isProvisional();
}

GoodsNode* addGoodsAfter(Ledger& book, GoodsNode* selected) {
    if (fixedNode(selected)) return nullptr;
    return makeNewGoods(book, selected, false);
}

GoodsNode* addChildGoods(Ledger& book, GoodsNode* parent) {
    if (fixedNode(parent)) return nullptr;
    // attachLastChild would refuse this case anyway; checking here lets the user be told why.
    if (parent->depth() >= kMaxDepth) {
        MsgBox(u"これ以上の子ノードは作成できません。");
        return nullptr;
    }
    return makeNewGoods(book, parent, true);
}

bool renameUserGoods(Ledger& book, GoodsNode* goods, std::u16string_view name) {
    if (!goods || name.empty()) return false;
    // A name carried by another node is refused; a message is shown only when that node is not
    // reserved.
    if (GoodsNode* other = book.goods().find(name); other && other != goods) {
        if (!other->isReserved()) {
            MString text(u"修正しようとしている品名はすでに登録されています。\n\n登録先：");
            // Nodes at category depth or below show their path from the category, joined by "/".
            text += other->depth() >= kCategoryDepth ? GoodsTree::pathText(other, kCategoryDepth, u"/")
                                                     : other->name();
            MsgBox(text);
        }
        return false;
    }
    // Renaming to the current name is treated as no change.
    if (goods->name().view() == name) return false;
    return renameGoods(book, goods, name);
}

bool deleteUserGoods(Ledger& book, GoodsNode* goods) {
    if (!goods) return false;
    if (goods->isReserved()) {
        MsgBox(u"削除できません。\n\nこの品名はシステムで予約されています。");
        return false;
    }
    if (!isUserGoods(goods)) {
        MsgBox(u"削除できません。\n\n削除できるのはユーザー登録品名だけです。\nこの品名が不要な時は｢非表示｣に"
               u"してください。");
        return false;
    }
    if (isLocked(goods)) {
        MsgBox(u"削除できません。この品名はロックされています。\n\nこの品名を削除するには、ロックを解除してく"
               u"ださい。");
        return false;
    }
    // The goods of an account stays while the account does: the account books under it.
    if (recomputeUseBits(book, goods, true) || goods->isAccountGoods()) {
        MsgBox(u"削除できません。\n\nこの品名または子ノード品名が使用中かロックされています。");
        return false;
    }
    if (goods->hasChildren()) {
        MsgBox(u"削除できません。\n\n子ノード品名があります。");
        return false;
    }
    // The id, private flag and neighbours are read before remove, because remove frees the node.
    const int32_t id = goods->id();
    const bool wasPrivate = goods->isPrivate();
    GoodsNode* next = goods->next();
    GoodsNode* previous = book.goods().previousSibling(goods);
    if (!book.goods().remove(goods)) return false;
    if (wasPrivate) book.removePrivateRecord(id);
    book.rewritePrivateRecord(next);
    book.rewritePrivateRecord(previous);
    return true;
}

bool raiseInOrder(Ledger& book, GoodsNode* node) {
    if (!node || node->isReserved()) return false;
    GoodsNode* previous = book.goods().previousSibling(node);
    if (!previous) return false;
    // Swaps the node with its previous sibling by moving that sibling after it: A, B, C raising C
    // gives A, C, B.
    return movePlaced(book, previous, [&] { return book.goods().moveAfter(previous, node); });
}

bool lowerInOrder(Ledger& book, GoodsNode* node) {
    if (!node || node->isReserved() || !node->next()) return false;
    GoodsNode* next = node->next();
    // Moving after the next sibling turns A, B, C into B, A, C when A is lowered.
    return movePlaced(book, node, [&] { return book.goods().moveAfter(node, next); });
}

bool moveLevelUp(Ledger& book, GoodsNode* node) {
    // A node at category depth or above cannot rise, and nor can the children of a reserved
    // parent.
    if (!node || node->isReserved() || node->depth() <= kCategoryDepth) return false;
    if (node->parent() && node->parent()->isReserved()) return false;
    return movePlaced(book, node, [&] { return book.goods().moveUp(node); });
}

bool moveLevelDown(Ledger& book, GoodsNode* node) {
    if (!node || node->isReserved() || node->depth() <= 2) return false;
    GoodsNode* previous = book.goods().previousSibling(node);
    if (!previous) return false;
    // The node becomes the last child of its previous sibling. The message is shown only when the
    // tree refuses the move.
    if (movePlaced(book, node, [&] { return book.goods().moveAsLastChild(node, previous); })) return true;
    MsgBox(u"移動できません。\n以下の条件に該当する場合は階層を下げることができません。\n\n"
           u"・使用中の品名を非表示品名の子ノードに移動する。\n・デフォルト登録品名をユーザー登録品名の子ノー"
           u"ドに移動する。");
    return false;
}

bool dropAllowed(const GoodsNode* dragged, const GoodsNode* target, bool asChild, bool reassign) {
    if (!dragged || !target || dragged == target) return false;
    // Targets at depth 2 or above, reserved targets and provisional targets are refused, as are
    // drops across node classes.
    if (target->depth() <= 2 || target->isReserved() || target->isProvisional()) return false;
    if (dragged->isReserved() || target->nodeClass() != dragged->nodeClass()) return false;
    if (target->parent() && target->parent()->isPrivate() && !dragged->isPrivate()) return false;
    // A provisional goods may be dropped as a child anywhere these checks allow.
    if (asChild && !dragged->isProvisional() &&
        (dragged->depth() <= 2 || (target->isPrivate() && !dragged->isPrivate())))
        return false;
    if (reassign && target->isHidden()) return false;
    return true;
}

bool dropGoods(Ledger& book, GoodsNode* dragged, GoodsNode* target, bool asChild) {
    if (!dropAllowed(dragged, target, asChild, false)) return false;
    // Dropping onto its own subtree gets its own message before the general refusal.
    if (GoodsTree::inSubtree(target, dragged)) {
        MString text(target->name());
        text += u" は移動しようとしている[";
        text += dragged->name();
        text += u"]の子ノードです。\n子ノードには移動できません。";
        MsgBox(text);
        return false;
    }
    // A provisional goods without bookings becomes an ordinary goods where it is dropped.
    if (dragged->isProvisional() && !recomputeUseBits(book, dragged, true))
        dragged->display &= uint16_t(~kDispProvisional);
    GoodsTree& tree = book.goods();
    const bool moved = movePlaced(book, dragged, [&] {
        return asChild ? tree.moveAsLastChild(dragged, target) : tree.moveAfter(dragged, target);
    });
    if (moved) return true;
    MsgBox(u"移動できません。\n以下の条件に該当する場合はドロップできません。\n\n"
           u"・使用中の品名を非表示ノードに移動する。\n・デフォルト登録品名をプライベート品名の子ノードに移動"
           u"する。");
    return false;
}

bool reassignGoods(Ledger& book, GoodsNode* from, GoodsNode* to,
                   const std::function<void(int, int)>& progress) {
    if (!from || !to || from == to || to->isHidden()) return false;
    if (!replaceGoods(book, to, from, true, progress)) return false;
    // Once its bookings are gone, a childless provisional goods is removed, together with its
    // private record.
    if (from->isProvisional() && !recomputeUseBits(book, from, true) && !from->hasChildren()) {
        const int32_t id = from->id();
        const bool wasPrivate = from->isPrivate();
        GoodsNode* next = from->next();
        if (book.goods().remove(from) && wasPrivate) {
            book.removePrivateRecord(id);
            book.rewritePrivateRecord(next);
        }
    }
    return true;
}

bool toggleHidden(Ledger& book, GoodsNode* node) {
    if (fixedNode(node)) return false;
    GoodsTree& tree = book.goods();
    if (node->isHidden()) {
        // Showing a node clears the hidden flag throughout its subtree, and setHidden then
        // recomputes each hidden-through-parent mark.
        tree.walk(node, [](GoodsNode* n) { n->display &= uint16_t(~kDispHidden); });
        tree.setHidden(node, false);
    } else if (node->inUse()) {
        MsgBox(u"使用中の品名のあるノードは非表示にできません。");
        return false;
    } else {
        tree.setHidden(node, true);
    }
    // Hiding changes marks across the whole subtree, so the private record of every node there is
    // rewritten.
    tree.walk(node, [&](GoodsNode* n) { book.rewritePrivateRecord(n); });
    return true;
}

bool setLocked(Ledger& book, GoodsNode* node, bool locked) {
    if (!lockAllowed(node)) return false;
    if (locked)
        node->display |= kDispLocked;
    else
        node->display &= uint16_t(~kDispLocked);
    // The lock mark is kept in the private record, so the record is rewritten.
    book.rewritePrivateRecord(node);
    return true;
}

std::vector<OutlineItem> goodsOutline(const GoodsTree& tree) {
    std::vector<OutlineItem> items;
    items.reserve(tree.size());
    for (GoodsNode* n = tree.top(); n;) {
        // Runtime nodes and nodes deeper than kMaxDepth are left out together with all that lies
        // below them.
        if (n->isRuntime() || n->depth() > kMaxDepth) {
            // Skip the node with its subtree.
            GoodsNode* skip = n;
            // Climbs to the nearest ancestor that has a next sibling; when there is none, the walk
            // ends.
            while (skip && !skip->next())
                skip = skip->parent();
            n = skip ? skip->next() : nullptr;
            continue;
        }
        OutlineItem item;
        item.node = n;
        item.depth = n->depth();
        item.user = isUserGoods(n);
        item.inUse = n->inUse();
        // usedItself reflects the node's own bookings, while inUse also covers use anywhere below
        // it.
        item.usedItself = n->useBits != 0;
        item.hidden = (n->display & kDispHidden) != 0;
        item.hiddenByParent = (n->display & kDispHiddenByParent) != 0;
        item.hasChildren = n->hasChildren();
        items.push_back(item);
        n = GoodsTree::nextInPreorder(n);
    }
    return items;
}

} // namespace tavimo
