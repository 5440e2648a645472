// Where the goods tree meets the book: the goods-file words the book keeps, private goods
// (kind 50), use marks (kind 51), provisional goods, default tax classes and the merging of
// the goods update file. These work on the tree only; the ledger reads and writes the records.
#pragma once

#include "foundation/MString.h"
#include "ledger/GoodsTree.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tavimo {

// --- Comparing with the book ---

// The goods-name file as the book last saw it.
struct GoodsFileWords {
    uint32_t created = 0; // creation date
    uint32_t idBaseDate = 0;
    int32_t standardLevel = 0;
    int32_t idBase = 0;
    int32_t nextId = 0;
};

enum class GoodsFileAge { Older = -1, Same = 0, Newer = 1 };

// When the book saw another file (creation day, identifier base or its date differ), the tree
// gets an identifier base and its next identifier is raised to the book's, so that new ids
// never meet the book's private goods. The standard levels decide the age. `words` then
// describe the tree as it is now (the next identifier never going down).
GoodsFileAge compareWithBook(GoodsTree& tree, GoodsFileWords& words);

// --- Private goods (kind 50) ---

struct PrivateGoodsRecord {
    MString name; // at most 20 units
    int32_t id = 0;
    int32_t parentId = 0;
    uint16_t display = 0;
    uint16_t flags = 0;
    int32_t siblingId = -1; // the sibling it follows, -1 for the first child
};

struct PrivateAttachResult {
    bool ok = true;
    // Records whose node was removed again (a leftover, empty "仮登録品名"): delete them.
    std::vector<int32_t> removedIds;
    // Records not attached because their id is already in the tree (or is no id).
    std::vector<int32_t> skippedIds;
};

// Attaches the book's private goods in record order. A missing parent falls back to "収入"
// (class 1), "貯蓄・投資" (class 2), else "その他" or "支出の部"; without one the load fails with
// a message. Numbers the nodes at the end.
PrivateAttachResult attachPrivateGoods(GoodsTree& tree, std::span<const PrivateGoodsRecord> records);

// Makes a node private (kept in the book) with its parent's tax class; gives the record to write.
PrivateGoodsRecord makePrivate(GoodsTree& tree, GoodsNode* node);
// The record of a private node as it stands, for rewriting after a rename or a move.
PrivateGoodsRecord privateRecord(const GoodsTree& tree, const GoodsNode* node);

// --- Goods use marks (kind 51) ---

struct GoodsUseMark {
    int32_t id = 0;
    int32_t useBits = 0;
    uint16_t display = 0;
};

// The nodes that carry use bits or display bits, in pre-order.
std::vector<GoodsUseMark> collectUseMarks(const GoodsTree& tree);
// Unknown ids are passed over.
void applyUseMarks(GoodsTree& tree, std::span<const GoodsUseMark> marks);

// --- Provisional goods ---

struct ProvisionalGoods {
    GoodsNode* node = nullptr; // none when it could not be registered
    // Private records to write, parents first: the category when it was made, then the goods.
    std::vector<PrivateGoodsRecord> records;
};

// Registers a goods under "支出の部/仮登録品名/", making that category when needed. With an id of
// 0 the goods gets a new id. `missingGoods` (a goods an entry refers to is missing) shows the
// explanation when the category is made.
ProvisionalGoods registerProvisionalGoods(GoodsTree& tree, int32_t id,
                                          std::u16string_view name = kNameUnknownGoods,
                                          bool missingGoods = true);

// --- GoodsTree set-up for a book ---

// "支出の部" standard, "食費" reduced, "外食" and "お酒" standard again, in this order.
void applyDefaultTaxClasses(GoodsTree& tree);
// The balance-adjustment goods below the top node, added at run time when the file lacks it.
GoodsNode* ensureBalanceAdjustment(GoodsTree& tree);

// --- Merging the goods update file ---

enum class MergeStatus { NotLoaded, NothingNew, Merged };

struct MergePlan {
    MergeStatus status = MergeStatus::NotLoaded;
    int32_t standardLevel = 0; // the update file's level, to set and store once merged
    int added = 0;
    // Private goods of the book and the standard goods that replace them: the bookings move
    // to the new node, then the private node and its record go.
    std::vector<std::pair<GoodsNode*, GoodsNode*>> replacements;
};

// Loads the master goods file from the program folder and adds its goods that are newer than
// the book's standard level.
MergePlan mergeUpdateFile(GoodsTree& book, const MString& programFolder);
MergePlan mergeUpdateTree(GoodsTree& book, const GoodsTree& update);

} // namespace tavimo
