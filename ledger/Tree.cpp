/*
 * Keeps a forest of named nodes linked by parent, first-child and next-sibling pointers, together
 * with an id-to-node index and an id counter whose base comes from the time of day. New nodes come
 * from newNode, which trims the name and takes a fresh id, and enter the tree through the attach
 * methods. Each attach links the node, then settles depth, class and hidden-by-parent flags over
 * its subtree, then adds the subtree to the index. Id changes and moves that may reorder duplicate
 * ids invalidate the index, and find rebuilds it with a full pre-order walk. Subtrees are freed by
 * destroy, and reset frees everything and restores the empty state.
 */
#include "ledger/Tree.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <new>

namespace tavimo {

namespace {

// Tenths of a second since local midnight.
int tenthsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // For example, 01:02:03.456 gives (3600 + 120 + 3) * 10 + 4 = 37234.
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 10 + static_cast<int>(ms / 100);
}

MString cutName(std::u16string_view text, size_t limit) {
    // The name ends at the first NUL; find gives npos when there is none, so taking the min with
    // size keeps the whole text.
    MString name(text.substr(0, std::min(text.find(u'\0'), text.size())));
    if (name.length() > limit) name.cut(limit);
    return name;
}

} // namespace

Tree::Tree() = default;

Tree::~Tree() {
    reset();
}

// Each root's next_ is read before destroy, because destroy frees only the node and what lies
// below it. The emptied index counts as valid because an empty tree has no ids to index.
void Tree::reset() {
    TNode* n = first_;
    while (n) {
        TNode* next = n->next_;
        destroy(n);
        n = next;
    }
    first_ = nullptr;
    created_ = saved_ = baseDate_ = MDate();
    level_ = base_ = next_ = 0;
    givenOut_ = false;
    index_.clear();
    indexValid_ = true;
    duplicateIds_ = false;
}

// The node's own later siblings are never pushed, so only the node and its descendants are freed.
void Tree::destroy(TNode* node) {
    // Iterative, so that a deep or long subtree cannot exhaust the stack.
    std::vector<TNode*> pending{node};
    while (!pending.empty()) {
        TNode* n = pending.back();
        pending.pop_back();
        for (TNode* c = n->child_; c; c = c->next_)
            pending.push_back(c);
        delete n;
    }
}

size_t Tree::size() const {
    size_t count = 0;
    walk(nullptr, [&](TNode*) { ++count; });
    return count;
}

// The index moves together with the nodes, so each tree's index still points into its own nodes
// after the swap.
void Tree::swapContent(Tree& other) {
    std::swap(first_, other.first_);
    std::swap(file_, other.file_);
    std::swap(path_, other.path_);
    std::swap(created_, other.created_);
    std::swap(saved_, other.saved_);
    std::swap(baseDate_, other.baseDate_);
    std::swap(level_, other.level_);
    std::swap(base_, other.base_);
    std::swap(next_, other.next_);
    std::swap(givenOut_, other.givenOut_);
    std::swap(index_, other.index_);
    std::swap(indexValid_, other.indexValid_);
    std::swap(duplicateIds_, other.duplicateIds_);
}

// --- Ids ---

void Tree::raiseNextId(int32_t id) {
    if (next_ < id) next_ = id;
}

// This runs once per tree, while base_ is still 0. Bases are spaced 2000 ids per tenth of a
// second: at 37234 tenths the base is kIdBaseStart + 74,468,000.
void Tree::chooseIdBase() {
    if (base_ > 0) return;
    base_ = kIdBaseStart + 2000 * tenthsSinceMidnight();
    baseDate_ = MDate::now().withFlag(true);
    next_ = base_;
}

int32_t Tree::newId() {
    if (base_ <= 0) chooseIdBase();
    // next_ can lie below base_, for example after reset set it to 0. Ids are never taken below
    // base_.
    if (next_ < base_) next_ = base_;
    int32_t id = next_;
    // Ids already held by a node are skipped. The result is 0 once kIdLimit is reached, and next_
    // then stays where it was.
    while (id < kIdLimit && find(id))
        ++id;
    if (id >= kIdLimit) return 0;
    next_ = id + 1;
    givenOut_ = true;
    return id;
}

// --- Nodes ---

std::unique_ptr<TNode> Tree::newNode(std::u16string_view name, int32_t id) {
    // Returns null after an out-of-memory message, or when no free id is left. An id of 0 asks for
    // a new one.
    std::unique_ptr<TNode> node;
    try {
        node = std::make_unique<TNode>();
        node->name_ = cutName(name, kMaxNameUnits);
    } catch (const std::bad_alloc&) {
        MsgBox(u"Tree::Critical Error(Out of Memory)");
        return nullptr;
    }
    if (id == 0) id = newId();
    if (id == 0) return nullptr;
    node->id_ = id;
    return node;
}

void Tree::settle(TNode* node) {
    // Depth, class and the hidden-through-parent mark follow the parent, all through the subtree.
    for (TNode* n = node; n; n = nextInPreorder(n, node)) {
        TNode* p = n->parent_;
        n->depth_ = p ? p->depth_ + 1 : 1;
        if (!p) continue;
        n->flags = static_cast<uint16_t>((n->flags & ~kClassMask) | (p->flags & kClassMask));
        if (p->display & kDispHiddenMask)
            n->display |= kDispHiddenByParent;
        else
            n->display &= static_cast<uint16_t>(~kDispHiddenByParent);
    }
}

static int subtreeHeight(const TNode* node) {
    // The result is 0 for a leaf and 2 for a node with grandchildren.
    int deepest = node->depth();
    for (const TNode* n = node; n; n = Tree::nextInPreorder(n, node))
        deepest = std::max(deepest, n->depth());
    return deepest - node->depth();
}

void Tree::indexAdded(TNode* node) {
    if (!indexValid_) return;
    for (TNode* n = node; n; n = nextInPreorder(n, node)) {
        // emplace keeps the entry already present. On a duplicate the index is dropped, and the
        // next find rebuilds it from the whole tree, where the node first in pre-order wins.
        if (!index_.emplace(n->id_, n).second) {
            // A second node with the id: which one comes first in pre-order decides.
            indexValid_ = false;
            return;
        }
    }
}

void Tree::linkFirstChild(TNode* parent, TNode* node) {
    node->parent_ = parent;
    // A null parent means the root list headed by first_.
    if (parent) {
        node->next_ = parent->child_;
        parent->child_ = node;
    } else {
        node->next_ = first_;
        first_ = node;
    }
}

void Tree::linkLastChild(TNode* parent, TNode* node) {
    node->parent_ = parent;
    node->next_ = nullptr;
    // Roots have no parent node to ask for its last child, so the root chain is walked from
    // first_.
    TNode* last = parent ? parent->lastChild() : first_;
    if (!parent)
        while (last && last->next_)
            last = last->next_;
    if (last)
        last->next_ = node;
    else if (parent)
        parent->child_ = node;
    else
        first_ = node;
}

void Tree::linkAfter(TNode* sibling, TNode* node) {
    // The node takes the sibling's parent, which is null for roots.
    node->parent_ = sibling->parent_;
    node->next_ = sibling->next_;
    sibling->next_ = node;
}

void Tree::unlink(TNode* node) {
    // A root that is not first_ is found through previousSibling, which walks the root list.
    if (TNode* prev = previousSibling(node))
        prev->next_ = node->next_;
    else if (node->parent_)
        node->parent_->child_ = node->next_;
    else if (first_ == node)
        first_ = node->next_;
    node->next_ = nullptr;
    node->parent_ = nullptr;
}

TNode* Tree::attachLastChild(TNode* parent, std::unique_ptr<TNode> node) {
    // A parent at kMaxDepth or deeper takes no child. A null node also fails, so callers can pass
    // newNode's result straight in.
    if (!node || (parent && parent->depth_ >= kMaxDepth)) return nullptr;
    TNode* n = node.release();
    linkLastChild(parent, n);
    settle(n);
    indexAdded(n);
    return n;
}

TNode* Tree::attachFirstChild(TNode* parent, std::unique_ptr<TNode> node) {
    if (!node || (parent && parent->depth_ >= kMaxDepth)) return nullptr;
    TNode* n = node.release();
    linkFirstChild(parent, n);
    settle(n);
    indexAdded(n);
    return n;
}

TNode* Tree::attachAfter(TNode* sibling, std::unique_ptr<TNode> node) {
    if (!node || !sibling) return nullptr;
    TNode* n = node.release();
    linkAfter(sibling, n);
    settle(n);
    indexAdded(n);
    return n;
}

void Tree::rename(TNode* node, std::u16string_view name) {
    if (node) node->name_ = cutName(name, kMaxNameUnits);
}

void Tree::setId(TNode* node, int32_t id) {
    if (!node) return;
    // The index may now map the old id, or miss the new one, so find rebuilds it.
    node->id_ = id;
    indexValid_ = false;
}

bool Tree::contains(const TNode* subtree, const TNode* node) {
    // True when node is the subtree itself or lies below it.
    for (const TNode* n = node; n; n = n->parent_)
        if (n == subtree) return true;
    return false;
}

bool Tree::moveAllowed(const TNode* node, const TNode* newParent) const {
    // Moving to root level is always allowed. Otherwise the rules are: not into its own subtree,
    // no in-use node under a hidden parent, and only private nodes under a private parent.
    if (!newParent) return true;
    if (contains(node, newParent)) return false;
    if (node->inUse() && (newParent->display & kDispHiddenMask)) return false;
    if (newParent->isPrivate() && !node->isPrivate()) return false;
    // Deeper than the file can hold would cut the file short at the next load.
    return newParent->depth_ + 1 + subtreeHeight(node) <= kMaxDepth;
}

bool Tree::moveAsLastChild(TNode* node, TNode* parent) {
    if (!node || !parent || !moveAllowed(node, parent)) return false;
    unlink(node);
    linkLastChild(parent, node);
    settle(node);
    // The new ancestors take the in-use mark; the old ancestors keep theirs.
    if (node->inUse()) markInUse(parent);
    // With duplicate ids, the node that comes first in pre-order may have changed, so the index
    // must be rebuilt.
    if (duplicateIds_) indexValid_ = false;
    return true;
}

bool Tree::moveAfter(TNode* node, TNode* sibling) {
    // Moving after one's own descendant would link the node into its own subtree.
    if (!node || !sibling || node == sibling || contains(node, sibling)) return false;
    TNode* parent = sibling->parent_;
    if (!moveAllowed(node, parent)) return false;
    unlink(node);
    linkAfter(sibling, node);
    settle(node);
    if (parent && node->inUse()) markInUse(parent);
    if (duplicateIds_) indexValid_ = false;
    return true;
}

bool Tree::moveUp(TNode* node) {
    // The node becomes the next sibling of its parent, one level up; a root cannot move up.
    if (!node || !node->parent_) return false;
    return moveAfter(node, node->parent_);
}

bool Tree::remove(TNode* node) {
    if (!node) return false;
    // Nothing is removed if any node of the subtree is in use or still has use bits.
    for (TNode* n = node; n; n = nextInPreorder(n, node))
        if (n->inUse() || n->useBits != 0) return false;
    unlink(node);
    if (indexValid_) {
        for (TNode* n = node; n; n = nextInPreorder(n, node)) {
            auto it = index_.find(n->id_);
            // An entry is erased only when it points at one of these nodes. With duplicates,
            // another node with the same id may have been kept out of the index, so the index is
            // rebuilt.
            if (it != index_.end() && it->second == n) index_.erase(it);
        }
        if (duplicateIds_) indexValid_ = false;
    }
    destroy(node);
    return true;
}

// --- Finding ---

TNode* Tree::find(int32_t id) const {
    // The index is mutable state rebuilt inside a const method. Each id keeps its first node in
    // pre-order, and duplicateIds_ records whether any id occurred twice.
    if (!indexValid_) {
        index_.clear();
        duplicateIds_ = false;
        walk(nullptr, [&](TNode* n) {
            if (!index_.emplace(n->id_, n).second) duplicateIds_ = true;
        });
        indexValid_ = true;
    }
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

TNode* Tree::find(std::u16string_view name) const {
    // An empty name looks for the top node's name, kNameTop.
    if (name.empty()) name = kNameTop;
    for (TNode* n = first_; n; n = nextInPreorder(n))
        if (n->name_ == name) return n;
    return nullptr;
}

TNode* Tree::findBelow(const TNode* node, std::u16string_view name) const {
    if (!node) return nullptr;
    // Searches only below node, not node itself, and gives the first match in pre-order.
    for (TNode* n = node->child_; n; n = nextInPreorder(n, node))
        if (n->name_ == name) return n;
    return nullptr;
}

TNode* Tree::ancestorAtDepth(const TNode* node, int depth) {
    const TNode* n = node;
    while (n && n->depth_ > depth)
        n = n->parent_;
    // Gives node itself when it is already at that depth, and null when it lies shallower.
    return n && n->depth_ == depth ? const_cast<TNode*>(n) : nullptr;
}

TNode* Tree::nextInPreorder(const TNode* node, const TNode* subtree) {
    if (!node) return nullptr;
    // Climbs until some ancestor has a next sibling. It stops at subtree, so that subtree's own
    // siblings are never visited. A null subtree walks the whole forest.
    if (node->child_) return node->child_;
    for (const TNode* n = node; n; n = n->parent_) {
        if (n == subtree) return nullptr;
        if (n->next_) return n->next_;
    }
    return nullptr;
}

std::vector<TNode*> Tree::children(const TNode* node) const {
    std::vector<TNode*> list;
    // A null node lists the roots.
    for (TNode* c = node ? node->child_ : first_; c; c = c->next_)
        list.push_back(c);
    return list;
}

TNode* Tree::previousSibling(const TNode* node) const {
    if (!node) return nullptr;
    TNode* c = node->parent_ ? node->parent_->child_ : first_;
    if (c == node) return nullptr;
    while (c && c->next_ != node)
        c = c->next_;
    return c;
}

MString Tree::pathText(const TNode* node, int fromDepth, std::u16string_view separator) {
    std::vector<const TNode*> chain;
    // Only ancestors at fromDepth or deeper are collected. For a chain A > B > C at depths 1 to 3,
    // fromDepth 2 and separator "/" give "B/C".
    for (const TNode* n = node; n && n->depth_ >= fromDepth; n = n->parent_)
        chain.push_back(n);
    MString text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) text += separator;
        text += (*it)->name_;
    }
    return text;
}

// --- Marks ---

void Tree::markSubtree(TNode* node) {
    if (node) walk(node, [](TNode* n) { n->mark = true; });
}

void Tree::clearMarks() {
    walk(nullptr, [](TNode* n) { n->mark = false; });
}

std::vector<TNode*> Tree::markedNodes() const {
    std::vector<TNode*> list;
    walk(nullptr, [&](TNode* n) {
        if (n->mark) list.push_back(n);
    });
    return list;
}

int Tree::search(std::u16string_view text, bool normalise, std::vector<TNode*>* marked) {
    const MString key = normalise ? normalizeForSearch(text) : MString(text);
    // Hits are added to marks already set, so the count and the list include nodes marked before.
    // An empty key marks nothing, yet still reports the earlier marks.
    if (!key.empty()) {
        walk(nullptr, [&](TNode* n) {
            const bool hit =
                normalise ? normalizeForSearch(n->name_.view()).str().find(key.view()) != std::u16string::npos
                          : n->name_.str().find(key.view()) != std::u16string::npos;
            if (hit) n->mark = true;
        });
    }
    std::vector<TNode*> list = markedNodes();
    const int count = static_cast<int>(list.size());
    if (marked) *marked = std::move(list);
    return count;
}

void Tree::setHidden(TNode* node, bool hidden) {
    if (!node) return;
    if (hidden)
        node->display |= kDispHidden;
    else
        node->display &= static_cast<uint16_t>(~kDispHidden);
    // Pre-order sets each parent's state before its children read it. A child's own kDispHidden
    // bit stays unchanged.
    for (TNode* n = node->child_; n; n = nextInPreorder(n, node)) {
        if (n->parent_->display & kDispHiddenMask)
            n->display |= kDispHiddenByParent;
        else
            n->display &= static_cast<uint16_t>(~kDispHiddenByParent);
    }
}

void Tree::markInUse(TNode* node) {
    // The mark is set on node and on every ancestor.
    for (TNode* n = node; n; n = n->parent_)
        n->display |= kDispInUse;
}

void Tree::numberNodes() {
    int seq = 0;
    // Numbers run from 0 in pre-order over the whole tree.
    walk(nullptr, [&](TNode* n) { n->seq = seq++; });
}

// --- Names ---

bool Tree::isReservedName(std::u16string_view name) {
    return std::find(kReservedNames.begin(), kReservedNames.end(), name) != kReservedNames.end();
}

bool Tree::nameReserved(std::u16string_view name) const {
    // An empty name counts as reserved, as do the fixed reserved names and the name of any node
    // marked reserved.
    if (name.empty() || isReservedName(name)) return true;
    for (TNode* n = first_; n; n = nextInPreorder(n))
        if (n->isReserved() && n->name_ == name) return true;
    return false;
}

bool Tree::canRegisterName(std::u16string_view name) const {
    if (!nameReserved(name)) return true;
    MsgBox(u"この品名は、すでに登録されているか予約されています。");
    return false;
}

} // namespace tavimo
