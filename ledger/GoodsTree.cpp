/*
 * Keeps the goods tree as parent, first-child and next-sibling links starting at first_. Attach
 * and move go through the link helpers and then settle, which copies depth, class and the
 * hidden-through-parent mark down the moved subtree. Id lookups use a hash index that is rebuilt
 * lazily. The named sections use a cache that is refilled lazily. Edits either patch these caches
 * or clear their valid flags, so the next find or sections call rebuilds them. New ids start from
 * a base taken from the time of day and skip ids already present.
 */
#include "ledger/GoodsTree.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <new>
#include <utility>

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
    // Seconds since midnight times ten, plus the tenth taken from the milliseconds: at
    // 01:00:00.250 this gives 3600 * 10 + 2 = 36002.
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 10 + static_cast<int>(ms / 100);
}

// The names behind GoodsSections.
constexpr std::pair<std::u16string_view, GoodsNode * GoodsSections::*> kSectionNames[] = {
    {kNameTop, &GoodsSections::top},
    {kNameIncomeSection, &GoodsSections::incomeSection},
    {kNameSpendingSection, &GoodsSections::spendingSection},
    {kNameAssetsSection, &GoodsSections::assetsSection},
    {kNameIncome, &GoodsSections::income},
    {kNameSavings, &GoodsSections::savings},
    {kNameOther, &GoodsSections::other},
    {kNameFood, &GoodsSections::food},
    {kNameEatingOut, &GoodsSections::eatingOut},
    {kNameAlcohol, &GoodsSections::alcohol},
};

MString cutName(std::u16string_view text, size_t limit) {
    // Cuts at the first NUL, if there is one. When there is none, find returns npos and the min
    // keeps the whole view. So "ab\0cd" becomes "ab" before the length limit is applied.
    MString name(text.substr(0, std::min(text.find(u'\0'), text.size())));
    if (name.length() > limit) name.cut(limit);
    return name;
}

} // namespace

GoodsTree::GoodsTree() = default;

GoodsTree::~GoodsTree() {
    // Frees every node, so a tree owns the nodes attached to it until it is reset or destroyed.
    reset();
}

void GoodsTree::reset() {
    GoodsNode* n = first_;
    // destroy frees only one node's subtree and never follows its next_, so the top-level siblings
    // are walked here.
    while (n) {
        GoodsNode* next = n->next_;
        destroy(n);
        n = next;
    }
    first_ = nullptr;
    created_ = saved_ = baseDate_ = MDate();
    written_.clear();
    level_ = base_ = next_ = 0;
    givenOut_ = false;
    index_.clear();
    // An empty index matches an empty tree, so it counts as valid. The sections, by contrast, are
    // forced to be looked up again.
    indexValid_ = true;
    duplicateIds_ = false;
    sectionsValid_ = false;
}

void GoodsTree::destroy(GoodsNode* node) {
    // Iterative, so that a deep or long subtree cannot exhaust the stack.
    std::vector<GoodsNode*> pending{node};
    while (!pending.empty()) {
        GoodsNode* n = pending.back();
        pending.pop_back();
        // Each child pointer is read before its parent is deleted. The children are then freed on
        // later rounds.
        for (GoodsNode* c = n->child_; c; c = c->next_)
            pending.push_back(c);
        delete n;
    }
}

size_t GoodsTree::size() const {
    size_t count = 0;
    walk(nullptr, [&](GoodsNode*) { ++count; });
    return count;
}

void GoodsTree::swapContent(GoodsTree& other) {
    // Every member is exchanged, caches and their valid flags included. This keeps each tree's
    // index and sections pointing only at that tree's own nodes.
    std::swap(first_, other.first_);
    std::swap(file_, other.file_);
    std::swap(written_, other.written_);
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
    std::swap(sections_, other.sections_);
    std::swap(sectionsValid_, other.sectionsValid_);
}

// --- Ids ---

void GoodsTree::raiseNextId(int32_t id) {
    if (next_ < id) next_ = id;
}

void GoodsTree::chooseIdBase() {
    if (base_ > 0) return;
    // Two bases one tenth of a second apart are 2000 ids apart. At 36002 tenths, for example, the
    // base is kIdBaseStart + 72004000.
    base_ = kIdBaseStart + 2000 * tenthsSinceMidnight();
    baseDate_ = MDate::now().withFlag(true);
    next_ = base_;
}

int32_t GoodsTree::newId() {
    // next_ is raised to the base when it is lower, so ids are never handed out below the base.
    if (base_ <= 0) chooseIdBase();
    if (next_ < base_) next_ = base_;
    int32_t id = next_;
    // Skips ids already in the tree; find may rebuild the index first. For example, with next_ at
    // 500 and ids 500 and 501 taken, this returns 502 and next_ becomes 503.
    while (id < kIdLimit && find(id))
        ++id;
    if (id >= kIdLimit) return 0;
    next_ = id + 1;
    givenOut_ = true;
    return id;
}

// --- Nodes ---

std::unique_ptr<GoodsNode> GoodsTree::newNode(std::u16string_view name, int32_t id) {
    std::unique_ptr<GoodsNode> node;
    // make_unique and copying the cut name can both throw bad_alloc. Both cases end with the
    // message and no node.
    try {
        node = std::make_unique<GoodsNode>();
        node->name_ = cutName(name, kMaxNameUnits);
    } catch (const std::bad_alloc&) {
        MsgBox(u"Tree::Critical Error(Out of Memory)");
        return nullptr;
    }
    if (id == 0) id = newId();
    // When no id is left, the unique_ptr frees the node on return.
    if (id == 0) return nullptr;
    node->id_ = id;
    return node;
}

void GoodsTree::settle(GoodsNode* node) {
    // Depth, class and the hidden-through-parent mark follow the parent, all through the subtree.
    for (GoodsNode* n = node; n; n = nextInPreorder(n, node)) {
        GoodsNode* p = n->parent_;
        n->depth_ = p ? p->depth_ + 1 : 1;
        if (!p) continue;
        n->flags = static_cast<uint16_t>((n->flags & ~kClassMask) | (p->flags & kClassMask));
        if (p->display & kDispHiddenMask)
            n->display |= kDispHiddenByParent;
        else
            n->display &= static_cast<uint16_t>(~kDispHiddenByParent);
    }
}

static int subtreeHeight(const GoodsNode* node) {
    // Gives how many levels lie below the node: 0 for a leaf, 2 for a node with a grandchild.
    int deepest = node->depth();
    for (const GoodsNode* n = node; n; n = GoodsTree::nextInPreorder(n, node))
        deepest = std::max(deepest, n->depth());
    return deepest - node->depth();
}

void GoodsTree::indexAdded(GoodsNode* node) {
    if (!indexValid_) return;
    for (GoodsNode* n = node; n; n = nextInPreorder(n, node)) {
        // emplace keeps the entry already there. Marking the index invalid makes the next find
        // rebuild it from the whole tree and record duplicateIds_.
        if (!index_.emplace(n->id_, n).second) {
            // A second node with the id: which one comes first in pre-order decides.
            indexValid_ = false;
            return;
        }
    }
}

void GoodsTree::namesChanged(std::u16string_view name) {
    for (const auto& entry : kSectionNames)
        if (entry.first == name) sectionsValid_ = false;
}

void GoodsTree::linkFirstChild(GoodsNode* parent, GoodsNode* node) {
    node->parent_ = parent;
    if (parent) {
        node->next_ = parent->child_;
        parent->child_ = node;
    } else {
        node->next_ = first_;
        first_ = node;
    }
}

void GoodsTree::linkLastChild(GoodsNode* parent, GoodsNode* node) {
    node->parent_ = parent;
    node->next_ = nullptr;
    // Top-level nodes have no parent to ask for a last child, so the top list is walked from
    // first_.
    GoodsNode* last = parent ? parent->lastChild() : first_;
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

void GoodsTree::linkAfter(GoodsNode* sibling, GoodsNode* node) {
    // The new node takes the sibling's parent, which is none for a top-level sibling.
    node->parent_ = sibling->parent_;
    node->next_ = sibling->next_;
    sibling->next_ = node;
}

void GoodsTree::unlink(GoodsNode* node) {
    // Finding the previous sibling scans the sibling list. A node that is first in its list is cut
    // from the parent's child_ or from first_. The node keeps its own children.
    if (GoodsNode* prev = previousSibling(node))
        prev->next_ = node->next_;
    else if (node->parent_)
        node->parent_->child_ = node->next_;
    else if (first_ == node)
        first_ = node->next_;
    node->next_ = nullptr;
    node->parent_ = nullptr;
}

GoodsNode* GoodsTree::attachLastChild(GoodsNode* parent, std::unique_ptr<GoodsNode> node) {
    // A parent at kMaxDepth would give the child a depth above it. On refusal the unique_ptr
    // argument frees the node.
    if (!node || (parent && parent->depth_ >= kMaxDepth)) return nullptr;
    GoodsNode* n = node.release();
    linkLastChild(parent, n);
    settle(n);
    indexAdded(n);
    // The node is linked first so settle can read its parent. Indexing then covers the whole
    // attached subtree, and the name check runs last.
    namesChanged(n->name_.view());
    return n;
}

GoodsNode* GoodsTree::attachFirstChild(GoodsNode* parent, std::unique_ptr<GoodsNode> node) {
    if (!node || (parent && parent->depth_ >= kMaxDepth)) return nullptr;
    GoodsNode* n = node.release();
    linkFirstChild(parent, n);
    settle(n);
    indexAdded(n);
    namesChanged(n->name_.view());
    return n;
}

GoodsNode* GoodsTree::attachAfter(GoodsNode* sibling, std::unique_ptr<GoodsNode> node) {
    // No depth check is needed here, because the new node takes the sibling's depth.
    if (!node || !sibling) return nullptr;
    GoodsNode* n = node.release();
    linkAfter(sibling, n);
    settle(n);
    indexAdded(n);
    namesChanged(n->name_.view());
    return n;
}

void GoodsTree::rename(GoodsNode* node, std::u16string_view name) {
    if (!node) return;
    // Both the old and the new name are checked, since a section node can lose its name or a node
    // can gain one.
    namesChanged(node->name_.view());
    node->name_ = cutName(name, kMaxNameUnits);
    namesChanged(node->name_.view());
}

void GoodsTree::setId(GoodsNode* node, int32_t id) {
    if (!node) return;
    node->id_ = id;
    // The index still holds the old id, so it is rebuilt on the next find.
    indexValid_ = false;
}

bool GoodsTree::contains(const GoodsNode* subtree, const GoodsNode* node) {
    // Climbs from node through its ancestors, so it is true when node is subtree itself or lies
    // below it.
    for (const GoodsNode* n = node; n; n = n->parent_)
        if (n == subtree) return true;
    return false;
}

bool GoodsTree::moveAllowed(const GoodsNode* node, const GoodsNode* newParent) const {
    // Moving to the top level passes every check here.
    if (!newParent) return true;
    if (contains(node, newParent)) return false;
    if (node->inUse() && (newParent->display & kDispHiddenMask)) return false;
    if (newParent->isPrivate() && !node->isPrivate()) return false;
    // Deeper than the file can hold would cut the file short at the next load.
    return newParent->depth_ + 1 + subtreeHeight(node) <= kMaxDepth;
}

bool GoodsTree::moveAsLastChild(GoodsNode* node, GoodsNode* parent) {
    if (!node || !parent || !moveAllowed(node, parent)) return false;
    unlink(node);
    linkLastChild(parent, node);
    settle(node);
    // The new ancestors of a node in use become in use too. The old ancestors keep their mark.
    if (node->inUse()) markInUse(parent);
    // The index maps ids to node pointers, which a move leaves unchanged. With duplicate ids,
    // however, the pre-order winner may change, so the index is rebuilt.
    if (duplicateIds_) indexValid_ = false;
    // Which node of a name comes first in pre-order may change.
    sectionsValid_ = false;
    return true;
}

bool GoodsTree::moveAfter(GoodsNode* node, GoodsNode* sibling) {
    // A sibling inside the node's own subtree would link the node under itself.
    if (!node || !sibling || node == sibling || contains(node, sibling)) return false;
    GoodsNode* parent = sibling->parent_;
    if (!moveAllowed(node, parent)) return false;
    unlink(node);
    linkAfter(sibling, node);
    settle(node);
    if (parent && node->inUse()) markInUse(parent);
    if (duplicateIds_) indexValid_ = false;
    // Which node of a name comes first in pre-order may change.
    sectionsValid_ = false;
    return true;
}

bool GoodsTree::moveUp(GoodsNode* node) {
    if (!node || !node->parent_) return false;
    // moveAfter checks the node against the parent's parent, which is none for a parent at the top
    // level.
    return moveAfter(node, node->parent_);
}

bool GoodsTree::remove(GoodsNode* node) {
    if (!node) return false;
    // The whole subtree is checked before anything is unlinked, so a refusal leaves the tree as it
    // was.
    for (GoodsNode* n = node; n; n = nextInPreorder(n, node))
        if (n->inUse() || n->useBits != 0) return false;
    unlink(node);
    if (indexValid_) {
        for (GoodsNode* n = node; n; n = nextInPreorder(n, node)) {
            auto it = index_.find(n->id_);
            // An entry is erased only when it points at the removed node. With duplicate ids the
            // entry may belong to another node of that id.
            if (it != index_.end() && it->second == n) index_.erase(it);
        }
        // A removed node may have been the winner of a duplicate id, so another node must take its
        // place on the next rebuild.
        if (duplicateIds_) indexValid_ = false;
    }
    sectionsValid_ = false;
    destroy(node);
    return true;
}

// --- Finding ---

GoodsNode* GoodsTree::find(int32_t id) const {
    if (!indexValid_) {
        index_.clear();
        duplicateIds_ = false;
        // Walking in pre-order and keeping the first emplace makes the first node in pre-order win
        // each id.
        walk(nullptr, [&](GoodsNode* n) {
            if (!index_.emplace(n->id_, n).second) duplicateIds_ = true;
        });
        indexValid_ = true;
    }
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

GoodsNode* GoodsTree::find(std::u16string_view name) const {
    // An empty name looks up the top node's name.
    if (name.empty()) name = kNameTop;
    for (GoodsNode* n = first_; n; n = nextInPreorder(n))
        if (n->name_ == name) return n;
    return nullptr;
}

const GoodsSections& GoodsTree::sections() const {
    if (sectionsValid_) return sections_;
    sections_ = GoodsSections{};
    size_t left = std::size(kSectionNames);
    // The walk stops as soon as every member is filled. A member is set only while it is still
    // empty, so it gets the first match in pre-order.
    for (GoodsNode* n = first_; n && left > 0; n = nextInPreorder(n))
        for (const auto& [name, member] : kSectionNames)
            if (!(sections_.*member) && n->name_ == name) {
                sections_.*member = n;
                --left;
            }
    sectionsValid_ = true;
    return sections_;
}

GoodsNode* GoodsTree::findBelow(const GoodsNode* node, std::u16string_view name) const {
    if (!node) return nullptr;
    // The walk starts at the first child and stays inside the subtree, so the node itself never
    // matches.
    for (GoodsNode* n = node->child_; n; n = nextInPreorder(n, node))
        if (n->name_ == name) return n;
    return nullptr;
}

GoodsNode* GoodsTree::findBookable(std::u16string_view name, bool categoryFirst) const {
    GoodsNode* first = nullptr;
    for (GoodsNode* n = first_; n; n = nextInPreorder(n)) {
        if (n->name_ != name || !isEntryKind(n->id_)) continue;
        // Only nodes whose id isEntryKind accepts are candidates. When no node has the preferred
        // depth, the first candidate in pre-order at any depth is returned.
        if (categoryFirst ? n->depth_ == kCategoryDepth : n->depth_ > kCategoryDepth) return n;
        if (!first) first = n;
    }
    return first;
}

GoodsNode* GoodsTree::ancestorAtDepth(const GoodsNode* node, int depth) {
    const GoodsNode* n = node;
    while (n && n->depth_ > depth)
        n = n->parent_;
    // A node shallower than depth never reaches it, and gives none.
    return n && n->depth_ == depth ? const_cast<GoodsNode*>(n) : nullptr;
}

GoodsNode* GoodsTree::nextInPreorder(const GoodsNode* node, const GoodsNode* subtree) {
    if (!node) return nullptr;
    if (node->child_) return node->child_;
    for (const GoodsNode* n = node; n; n = n->parent_) {
        // The subtree root is checked before its next_ is taken, so a bounded walk never moves
        // into the root's siblings.
        if (n == subtree) return nullptr;
        if (n->next_) return n->next_;
    }
    return nullptr;
}

std::vector<GoodsNode*> GoodsTree::children(const GoodsNode* node) const {
    std::vector<GoodsNode*> list;
    for (GoodsNode* c = node ? node->child_ : first_; c; c = c->next_)
        list.push_back(c);
    return list;
}

GoodsNode* GoodsTree::previousSibling(const GoodsNode* node) const {
    if (!node) return nullptr;
    GoodsNode* c = node->parent_ ? node->parent_->child_ : first_;
    // Gives none for the first node in a list. It also gives none when the scan reaches the end
    // without finding the node.
    if (c == node) return nullptr;
    while (c && c->next_ != node)
        c = c->next_;
    return c;
}

MString GoodsTree::pathText(const GoodsNode* node, int fromDepth, std::u16string_view separator) {
    std::vector<const GoodsNode*> chain;
    // Collects from the node upward while the depth is at least fromDepth. For example, C at depth
    // 4 under B and A, with fromDepth 2, gives "A/B/C" after reversing.
    for (const GoodsNode* n = node; n && n->depth_ >= fromDepth; n = n->parent_)
        chain.push_back(n);
    MString text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) text += separator;
        text += (*it)->name_;
    }
    return text;
}

// --- Marks ---

void GoodsTree::markSubtree(GoodsNode* node) {
    if (node) walk(node, [](GoodsNode* n) { n->mark = true; });
}

void GoodsTree::clearMarks() {
    walk(nullptr, [](GoodsNode* n) { n->mark = false; });
}

std::vector<GoodsNode*> GoodsTree::markedNodes() const {
    std::vector<GoodsNode*> list;
    walk(nullptr, [&](GoodsNode* n) {
        if (n->mark) list.push_back(n);
    });
    return list;
}

int GoodsTree::search(std::u16string_view text, bool normalise, std::vector<GoodsNode*>* marked) {
    const MString key = normalise ? normalizeForSearch(text) : MString(text);
    // Existing marks are never cleared. The returned count therefore includes nodes marked before
    // the call, and an empty key returns just those.
    if (!key.empty()) {
        walk(nullptr, [&](GoodsNode* n) {
            const bool hit =
                normalise ? normalizeForSearch(n->name_.view()).str().find(key.view()) != std::u16string::npos
                          : n->name_.str().find(key.view()) != std::u16string::npos;
            if (hit) n->mark = true;
        });
    }
    std::vector<GoodsNode*> list = markedNodes();
    const int count = static_cast<int>(list.size());
    if (marked) *marked = std::move(list);
    return count;
}

void GoodsTree::setHidden(GoodsNode* node, bool hidden) {
    if (!node) return;
    if (hidden)
        node->display |= kDispHidden;
    else
        node->display &= static_cast<uint16_t>(~kDispHidden);
    // Only the descendants are updated. Pre-order means each parent's mark is already current when
    // its children read it. The node's own hidden-through-parent mark is left as it is.
    for (GoodsNode* n = node->child_; n; n = nextInPreorder(n, node)) {
        if (n->parent_->display & kDispHiddenMask)
            n->display |= kDispHiddenByParent;
        else
            n->display &= static_cast<uint16_t>(~kDispHiddenByParent);
    }
}

void GoodsTree::markInUse(GoodsNode* node) {
    // The node itself and every ancestor up to the top level get the mark.
    for (GoodsNode* n = node; n; n = n->parent_)
        n->display |= kDispInUse;
}

void GoodsTree::numberNodes() {
    int seq = 0;
    walk(nullptr, [&](GoodsNode* n) { n->seq = seq++; });
}

// --- Names ---

bool GoodsTree::isReservedName(std::u16string_view name) {
    return std::find(kReservedNames.begin(), kReservedNames.end(), name) != kReservedNames.end();
}

bool GoodsTree::nameReserved(std::u16string_view name) const {
    // An empty name always counts as reserved.
    if (name.empty() || isReservedName(name)) return true;
    for (GoodsNode* n = first_; n; n = nextInPreorder(n))
        if (n->isReserved() && n->name_ == name) return true;
    return false;
}

bool GoodsTree::canRegisterName(std::u16string_view name) const {
    if (!nameReserved(name)) return true;
    MsgBox(u"この品名は、すでに登録されているか予約されています。");
    return false;
}

} // namespace tavimo
