/*
 * Finds goods by typed words and registers new goods at a chosen place. searchGoods uses the
 * tree's mark bits as scratch: the marks are cleared, each word marks the matching nodes, the
 * marked nodes are collected, and the marks are cleared again before the rows are built.
 * registerGoodsAt returns an existing goods of the name, or attaches a new node at the place.
 * takeChosenGoods moves the bookings of a provisional goods to the chosen goods through
 * replaceGoods.
 */
#include "ledger/GoodsSearch.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/RecordFields.h"

namespace tavimo {

namespace {

// Splits only at spaces and tabs after folding; runs of blanks give no empty words.
std::vector<std::u16string> wordsOf(std::u16string_view text) {
    const MString folded = normalizeForSearch(text);
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : folded.view()) {
        if (c == u' ' || c == u'\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Nodes of depth 2 or less, reserved categories and savings goods without an account are left out
// of the rows.
bool listed(const GoodsNode* node) {
    if (node->depth() <= 2) return false;
    if (node->depth() == kCategoryDepth && node->isReserved()) return false;
    if (node->isSavings() && !node->isAccountGoods()) return false;
    return true;
}

} // namespace

GoodsSearchResult searchGoods(GoodsTree& tree, std::u16string_view text) {
    GoodsSearchResult result;
    // The marks from all words add up, so a node that matches several words is listed once.
    tree.clearMarks();
    for (const std::u16string& word : wordsOf(text))
        tree.search(word, true);
    std::vector<GoodsNode*> found = tree.markedNodes();
    tree.clearMarks();
    for (GoodsNode* node : found) {
        if (!listed(node)) continue;
        GoodsSearchRow row;
        row.node = node;
        // Rows are numbered from 1 over the listed rows only, so skipped nodes leave no gaps.
        row.number = MString::fromInt(int(result.rows.size()) + 1);
        row.number += u"  ";
        row.name = node->name();
        row.place = GoodsTree::pathText(node->parent(), kCategoryDepth, u"/");
        row.hidden = node->isHidden();
        // The exact match compares the unfolded name with the raw text, and only the first such
        // row is selected.
        if (!result.exactMatch && node->name().view() == text) {
            result.exactMatch = true;
            result.selected = int(result.rows.size());
        }
        result.rows.push_back(std::move(row));
    }
    // Without an exact match the first row is chosen; with no rows, selected stays -1.
    if (!result.exactMatch && !result.rows.empty()) result.selected = 0;
    return result;
}

MString goodsSearchHeading(std::u16string_view text) {
    MString heading(u" 検索結果");
    if (!text.empty()) {
        heading += u"(";
        heading += text;
        heading += u")";
    }
    heading += u" から選択";
    return heading;
}

MString registrationPlaceText(const GoodsNode* place) {
    if (!place) return MString(u"品名を登録する場合は、右のボタンで登録場所を選択してください。");
    MString text;
    // A place above depth 4 is a category that takes the new goods as its last child; a deeper
    // place is a goods that the new one follows.
    if (place->depth() < 4) {
        text = GoodsTree::pathText(place, kCategoryDepth, u"/");
        text += u" に登録します。";
    } else {
        text = GoodsTree::pathText(place->parent(), kCategoryDepth, u"/");
        text += u"/";
        text += place->name();
        text += u" の次に登録します。";
    }
    return text;
}

bool placeTakesGoods(const GoodsNode* place) {
    if (place && !place->isSavings() && place->depth() >= kCategoryDepth) return true;
    MsgBox(u"指定した箇所には登録できません。");
    return false;
}

void unhideGoods(GoodsTree& tree, GoodsNode* goods) {
    if (!goods || !goods->isHidden()) return;
    MsgBox(u"「非表示設定」を解除します。");
    // Only the goods and ancestors that carry the hidden bit themselves are changed.
    for (GoodsNode* n = goods; n; n = n->parent())
        if (n->display & kDispHidden) tree.setHidden(n, false);
}

GoodsNode* registerGoodsAt(Ledger& book, std::u16string_view name, GoodsNode* place) {
    GoodsTree& tree = book.goods();
    // The name is cut to 64 units before the lookup, so a longer name finds a goods stored under
    // its first 64 units.
    const MString cut = cutUnits(name, kGoodsSearchUnits);
    if (cut.empty()) return nullptr;
    if (GoodsNode* existing = tree.find(cut.view())) {
        // A section or a reserved goods of that name blocks registering instead of being returned.
        if (existing->depth() < kCategoryDepth || existing->isReserved()) {
            MsgBox(u"指定した品名では登録できません。");
            return nullptr;
        }
        unhideGoods(tree, existing);
        return existing;
    }
    if (!placeTakesGoods(place)) return nullptr;
    if (!tree.canRegisterName(cut.view())) return nullptr;
    std::unique_ptr<GoodsNode> node = tree.newNode(cut.view());
    if (!node) return nullptr;
    GoodsNode* made = place->depth() < 4 ? tree.attachLastChild(place, std::move(node))
                                         : tree.attachAfter(place, std::move(node));
    if (!made) return nullptr;
    // The new goods takes its parent's tax class.
    if (made->parent()) made->setTaxClass(made->parent()->taxClass());
    // Below a goods kept in the book the new goods is kept there too.
    if (made->parent() && made->parent()->isPrivate()) book.addPrivateRecord(makePrivate(tree, made));
    return made;
}

std::vector<GoodsNode*> goodsCategories(const GoodsTree& tree) {
    std::vector<GoodsNode*> categories;
    for (GoodsNode* top : tree.children(nullptr))
        for (GoodsNode* section : tree.children(top))
            for (GoodsNode* category : tree.children(section))
                if (!category->isHidden()) categories.push_back(category);
    return categories;
}

std::vector<GoodsNode*> visibleChildren(const GoodsTree& tree, const GoodsNode* node) {
    std::vector<GoodsNode*> shown;
    for (GoodsNode* child : tree.children(node))
        if (!child->isHidden()) shown.push_back(child);
    return shown;
}

GoodsNode* takeChosenGoods(Ledger& book, GoodsNode* chosen, GoodsNode* current) {
    GoodsNode* goods = accountForSavingsGoods(book, chosen);
    // Only a provisional current goods that differs from the chosen one gives up its bookings;
    // otherwise the chosen goods is returned as it is.
    if (!goods || !current || current == goods || !current->isProvisional()) return goods;
    // When the user cancels the replacement, the chosen goods is still returned.
    if (!replaceGoods(book, goods, current, true)) return goods;
    if (!recomputeUseBits(book, current, true)) {
        const int32_t id = current->id();
        // Read before remove, since the private record is dropped by id, and only when the tree
        // removal succeeds.
        const bool wasPrivate = current->isPrivate();
        if (book.goods().remove(current) && wasPrivate) book.removePrivateRecord(id);
    }
    return goods;
}

} // namespace tavimo
