// The goods tree: categories and goods as one tree of GoodsNode, loaded from and saved to a
// goods-name file. Operations that refuse return false or none; only the file operations and
// the name checks show messages.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/File.h"
#include "foundation/MString.h"
#include "ledger/GoodsNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavimo {

class GoodsByteSource;

// The nodes the ledger finds by name, each the first node of that name in pre-order; none where
// the tree has no such node. Goods-name files made elsewhere number these nodes differently, so
// their ids are never assumed.
struct GoodsSections {
    GoodsNode* top = nullptr;             // "家計簿の分類"
    GoodsNode* incomeSection = nullptr;   // "収入の部"
    GoodsNode* spendingSection = nullptr; // "支出の部"
    GoodsNode* assetsSection = nullptr;   // "資産の部"
    GoodsNode* income = nullptr;          // "収入"
    GoodsNode* savings = nullptr;         // "貯蓄・投資"
    GoodsNode* other = nullptr;           // "その他"
    GoodsNode* food = nullptr;            // "食費"
    GoodsNode* eatingOut = nullptr;       // "外食"
    GoodsNode* alcohol = nullptr;         // "お酒"
};

class GoodsTree {
public:
    GoodsTree();
    ~GoodsTree();
    GoodsTree(const GoodsTree&) = delete;
    GoodsTree& operator=(const GoodsTree&) = delete;

    // --- Goods-name file (GoodsFile.cpp) ---

    // Replaces the tree with the file's; with `forceExtension` the extension becomes the
    // goods-name extension. On failure the tree is left as it was.
    bool load(const MString& path, bool forceExtension);
    // The same from bytes already in memory; `path` only names the file in messages.
    bool loadFromBytes(std::string_view bytes, const MString& path);
    // An empty path writes back to the loaded file; a path writes a copy there. Either replaces
    // the file as a whole (a full disk leaves the old file). A failed write is told to the user.
    // Writing back is left out when nothing the file holds has changed since the last write.
    bool save(const MString& path = MString());
    // The bytes of the goods-name file; a copy carries no dates.
    std::string fileImage(bool copy) const;
    // The text dump of the header words and the nodes that a save writes.
    bool saveAsText(const MString& path) const;
    void closeFile();
    bool fileOpen() const { return file_ && file_->isOpen(); }
    // The file could only be opened for reading (someone else is writing it).
    bool fileReadOnly() const { return fileOpen() && file_->readOnly(); }
    const MString& path() const { return path_; }
    void setPath(const MString& path) { path_ = path; }

    // --- Header words ---
    MDate created() const { return created_; }
    MDate lastSaved() const { return saved_; }
    MDate idBaseDate() const { return baseDate_; }
    int32_t standardLevel() const { return level_; }
    void setStandardLevel(int32_t level) { level_ = level; }
    int32_t idBase() const { return base_; }
    int32_t nextId() const { return next_; }
    // Raises the next identifier to `id` when it is lower.
    void raiseNextId(int32_t id);
    // Whether new ids were given out since the tree was loaded.
    bool idsGivenOut() const { return givenOut_; }
    // The moment-based identifier base; chosen once, on the first need.
    void chooseIdBase();
    // A new id: the next identifier, skipping ids in the tree; 0 when none is left.
    int32_t newId();

    // Empties the tree (the file stays as it is).
    void reset();
    bool empty() const { return first_ == nullptr; }
    size_t size() const;

    // --- Nodes ---

    // A node not yet in the tree; id 0 gives it a new id. None when out of ids or memory.
    std::unique_ptr<GoodsNode> newNode(std::u16string_view name, int32_t id = 0);
    // Attaching takes the parent's class and passes the parent's hidden marks on. A parent of
    // none means the top level.
    GoodsNode* attachLastChild(GoodsNode* parent, std::unique_ptr<GoodsNode> node);
    GoodsNode* attachFirstChild(GoodsNode* parent, std::unique_ptr<GoodsNode> node);
    GoodsNode* attachAfter(GoodsNode* sibling, std::unique_ptr<GoodsNode> node);
    // The name cut to 127 units.
    void rename(GoodsNode* node, std::u16string_view name);
    void setId(GoodsNode* node, int32_t id);

    // Moves a node with its subtree. Refused (false) when the node is in use and the new
    // parent is hidden, when the new parent is private and the node is not, and when the
    // target lies inside the node's own subtree.
    bool moveAsLastChild(GoodsNode* node, GoodsNode* parent);
    bool moveAfter(GoodsNode* node, GoodsNode* sibling);
    // Becomes the next sibling of its parent.
    bool moveUp(GoodsNode* node);
    // Removes a node with its subtree; refused when anything there is in use.
    bool remove(GoodsNode* node);

    // --- Finding ---

    GoodsNode* top() const { return first_; }
    GoodsNode* find(int32_t id) const;
    // First match in pre-order; an empty name means the top node "家計簿の分類".
    GoodsNode* find(std::u16string_view name) const;
    GoodsNode* findBelow(const GoodsNode* node, std::u16string_view name) const;
    // The node a goods name stands for among the nodes entries can be booked under: a goods
    // (below the categories) before a category of the same name, or with `categoryFirst` (a
    // budget names categories) the category first. Goods-name files made elsewhere may repeat a
    // category's name on a goods below it, or number their categories below the goods ids.
    GoodsNode* findBookable(std::u16string_view name, bool categoryFirst = false) const;
    // The named nodes, looked up once after a load and again only after an edit that can change
    // which node carries one of their names.
    const GoodsSections& sections() const;
    // Whether `node` is `subtree` or lies below it; false when either is none.
    static bool inSubtree(const GoodsNode* node, const GoodsNode* subtree) {
        return node && subtree && contains(subtree, node);
    }
    // The ancestor (or the node itself) at `depth`; none when there is none.
    static GoodsNode* ancestorAtDepth(const GoodsNode* node, int depth);
    static GoodsNode* category(const GoodsNode* node) { return ancestorAtDepth(node, kCategoryDepth); }
    // Pre-order successor; with `subtree` the walk stays inside that node's subtree.
    static GoodsNode* nextInPreorder(const GoodsNode* node, const GoodsNode* subtree = nullptr);
    // Children of a node; of none, the top-level nodes.
    std::vector<GoodsNode*> children(const GoodsNode* node) const;
    GoodsNode* previousSibling(const GoodsNode* node) const;
    static GoodsNode* nextSibling(const GoodsNode* node) { return node ? node->next() : nullptr; }
    static int nodeClass(const GoodsNode* node) { return node ? node->nodeClass() : 0; }
    // Names from the ancestor at `fromDepth` down to the node, joined by `separator`.
    static MString pathText(const GoodsNode* node, int fromDepth, std::u16string_view separator);

    // Calls f(node) for the subtree of `from` (the whole tree for none), in pre-order.
    template <class F>
    void walk(const GoodsNode* from, F&& f) const {
        const GoodsNode* start = from ? from : first_;
        for (GoodsNode* n = const_cast<GoodsNode*>(start); n; n = nextInPreorder(n, from))
            f(n);
    }

    // --- Marks ---

    void markSubtree(GoodsNode* node);
    void clearMarks();
    std::vector<GoodsNode*> markedNodes() const;
    // Marks the nodes whose name contains `text`, both sides normalised for search when asked;
    // gives the count of marked nodes and, when wanted, the marked nodes in pre-order.
    int search(std::u16string_view text, bool normalise, std::vector<GoodsNode*>* marked = nullptr);

    // Hides or shows a node; the hidden-through-parent mark follows in its subtree.
    void setHidden(GoodsNode* node, bool hidden);
    // Sets the in-use mark on the node and its ancestors.
    static void markInUse(GoodsNode* node);
    // Numbers the nodes in pre-order from 0.
    void numberNodes();

    // --- Names ---

    static bool isReservedName(std::u16string_view name);
    // Reserved by the list, or carried by a node with the reserved flag (empty: the top node).
    bool nameReserved(std::u16string_view name) const;
    // Whether a new goods may take the name; shows the refusal when not.
    bool canRegisterName(std::u16string_view name) const;

private:
    bool parse(GoodsByteSource& source, const MString& path);

    void destroy(GoodsNode* node);
    void unlink(GoodsNode* node);
    void linkAfter(GoodsNode* sibling, GoodsNode* node);
    void linkFirstChild(GoodsNode* parent, GoodsNode* node);
    void linkLastChild(GoodsNode* parent, GoodsNode* node);
    void settle(GoodsNode* node); // depths, class and hidden marks after attaching or moving
    bool moveAllowed(const GoodsNode* node, const GoodsNode* newParent) const;
    static bool contains(const GoodsNode* subtree, const GoodsNode* node);
    void swapContent(GoodsTree& other);
    void indexAdded(GoodsNode* node);
    // Forgets the named nodes when `name` is one of their names.
    void namesChanged(std::u16string_view name);

    GoodsNode* first_ = nullptr;
    std::unique_ptr<File> file_;
    // What the last write back put into the file, apart from the date of that save.
    std::string written_;
    MString path_;
    MDate created_, saved_, baseDate_;
    int32_t level_ = 0, base_ = 0, next_ = 0;
    bool givenOut_ = false;

    mutable std::unordered_map<int32_t, GoodsNode*> index_;
    mutable bool indexValid_ = true;
    mutable bool duplicateIds_ = false;
    mutable GoodsSections sections_;
    mutable bool sectionsValid_ = false;
};

} // namespace tavimo
