/*
 * Keeps a book's goods tree in step with its goods-name file. The file's header words are checked
 * against the tree and then overwritten with the tree's values. Private goods go out as records
 * that name their parent and previous sibling by id, and they come back by attaching those records
 * in order. In-use marks are carried across by id. Unknown ids are filed under a provisional
 * category. The new goods of a master file with a higher standard level are merged in, with
 * same-named private goods linked to the goods that replace them.
 */
#include "ledger/GoodsBook.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsFile.h"

#include <algorithm>

namespace tavimo {

namespace {

constexpr std::u16string_view kPrivateLoadFailed = u"プライベート品名をロードできません。\n"
                                                   u"品名ファイルが不正または破壊されています。\n"
                                                   u"品名ファイルを再設定してください。";
constexpr std::u16string_view kMissingGoods =
    u"登録されていない品名がありました。\n\n(原因)\n"
    u"・この家計簿ファイルで使用していた品名ファイルを削除してしまったか、他の品名ファイルを上書きしてしまっ"
    u"た。\n"
    u"・一つの品名ファイルを複数の人で共有している場合は、他のユーザーに品名を削除されてしまった可能性があり"
    u"ます。\n\n"
    u"この品名を、支出の部/仮登録品名/に仮登録します。[品名の管理]ページで確認してください。";
constexpr std::u16string_view kProvisionalFailed = u"仮登録品名を作成できませんでした。\n\n品名ファイルが設定"
                                                   u"されていないか、不正な品名ファイルを使用しています。";

// Cut to kMaxPrivateNameUnits, the length a private record holds.
MString privateName(std::u16string_view name) {
    MString cut(name);
    if (cut.length() > kMaxPrivateNameUnits) cut.cut(kMaxPrivateNameUnits);
    return cut;
}

// Used when a record's parent id is not in the tree: income and savings go to their sections,
// anything else to the other category or, when that is missing, to the spending section; null when
// the chosen section is absent.
GoodsNode* fallbackParent(const GoodsTree& tree, int nodeClass) {
    const GoodsSections& named = tree.sections();
    if (nodeClass == kClassIncome) return named.income;
    if (nodeClass == kClassSavings) return named.savings;
    return named.other ? named.other : named.spendingSection;
}

GoodsNode* childWithId(const GoodsNode* parent, int32_t id) {
    for (GoodsNode* c = parent->child(); c; c = c->next())
        if (c->id() == id) return c;
    return nullptr;
}

} // namespace

GoodsFileAge compareWithBook(GoodsTree& tree, GoodsFileWords& words) {
    // For a file whose creation day or id base differs, the tree chooses a new id base and raises
    // its next id with the file's.
    if (!tree.created().sameDay(MDate(words.created)) || tree.idBase() != words.idBase ||
        tree.idBaseDate().word() != words.idBaseDate) {
        tree.chooseIdBase();
        tree.raiseNextId(words.nextId);
    }
    // Newer when the tree's standard level is above the file's, Older when below.
    const GoodsFileAge age = tree.standardLevel() > words.standardLevel   ? GoodsFileAge::Newer
                             : tree.standardLevel() < words.standardLevel ? GoodsFileAge::Older
                                                                          : GoodsFileAge::Same;
    // The words are then overwritten with the tree's values for the caller to write back; next id
    // keeps the larger of the two.
    words.created = tree.created().word();
    words.idBaseDate = tree.idBaseDate().word();
    words.standardLevel = tree.standardLevel();
    words.idBase = tree.idBase();
    words.nextId = std::max(words.nextId, tree.nextId());
    return age;
}

PrivateAttachResult attachPrivateGoods(GoodsTree& tree, std::span<const PrivateGoodsRecord> records) {
    PrivateAttachResult result;
    for (const PrivateGoodsRecord& record : records) {
        // Two nodes of one id would make bookings ambiguous; the tree's node stays.
        if (record.id == 0 || tree.find(record.id)) {
            result.skippedIds.push_back(record.id);
            continue;
        }
        // Records attach in the order given, so a parent or sibling named by id must come earlier
        // in the span to be found.
        GoodsNode* parent = tree.find(record.parentId);
        if (!parent) parent = fallbackParent(tree, record.flags & kClassMask);
        // With no section to fall back on, the user is told and the rest stays unattached, with ok
        // false.
        if (!parent) {
            MsgBox(kPrivateLoadFailed);
            result.ok = false;
            return result;
        }
        auto made = tree.newNode(privateName(record.name.view()), record.id);
        if (!made) {
            result.ok = false;
            return result;
        }
        // Every attached node is marked private, whatever the record's display held.
        made->display = record.display | kDispPrivate;
        made->flags = record.flags;
        // Sibling id -1 puts the node first; a sibling id not found among the parent's children
        // puts it last.
        GoodsNode* after = record.siblingId == -1 ? nullptr : childWithId(parent, record.siblingId);
        GoodsNode* node = record.siblingId == -1 ? tree.attachFirstChild(parent, std::move(made))
                          : after                ? tree.attachAfter(after, std::move(made))
                                                 : tree.attachLastChild(parent, std::move(made));
        // A node the tree would not attach is reported as skipped, not as a failure.
        if (!node) result.skippedIds.push_back(record.id);
    }
    GoodsNode* provisional = tree.find(kIdProvisional);
    if (provisional && !provisional->hasChildren()) {
        // An empty category keeps no bookings; its marks are only left over from its goods.
        provisional->useBits = 0;
        provisional->display &= static_cast<uint16_t>(~kDispInUse);
        if (tree.remove(provisional)) result.removedIds.push_back(kIdProvisional);
    }
    // Nodes are renumbered once, after all attaching and the removal.
    tree.numberNodes();
    return result;
}

PrivateGoodsRecord privateRecord(const GoodsTree& tree, const GoodsNode* node) {
    PrivateGoodsRecord record;
    record.name = privateName(node->name().view());
    record.id = node->id();
    // A root gives parent id 0 and a first child gives sibling id -1, the values
    // attachPrivateGoods reads back.
    record.parentId = node->parent() ? node->parent()->id() : 0;
    record.display = node->display;
    record.flags = node->flags;
    const GoodsNode* previous = tree.previousSibling(node);
    record.siblingId = previous ? previous->id() : -1;
    return record;
}

PrivateGoodsRecord makePrivate(GoodsTree& tree, GoodsNode* node) {
    node->display |= kDispPrivate;
    // A private node takes its parent's tax class before it is recorded.
    if (node->parent()) node->setTaxClass(node->parent()->taxClass());
    return privateRecord(tree, node);
}

std::vector<GoodsUseMark> collectUseMarks(const GoodsTree& tree) {
    std::vector<GoodsUseMark> marks;
    tree.walk(nullptr, [&](GoodsNode* n) {
        // Only nodes with some use bit or display bit are recorded, by id.
        if (n->useBits != 0 || n->display != 0) marks.push_back({n->id(), n->useBits, n->display});
    });
    return marks;
}

void applyUseMarks(GoodsTree& tree, std::span<const GoodsUseMark> marks) {
    for (const GoodsUseMark& mark : marks) {
        // Marks for ids no longer in the tree are dropped.
        if (GoodsNode* n = tree.find(mark.id)) {
            n->useBits = mark.useBits;
            // Whether a node is private is the tree's to say, not a stale mark's.
            n->display = static_cast<uint16_t>((mark.display & ~kDispPrivate) | (n->display & kDispPrivate));
        }
    }
}

ProvisionalGoods registerProvisionalGoods(GoodsTree& tree, int32_t id, std::u16string_view name,
                                          bool missingGoods) {
    ProvisionalGoods result;
    // A known id gives back its node with no records, so there is nothing new to save.
    if (id != 0) {
        if (GoodsNode* existing = tree.find(id)) {
            result.node = existing;
            return result;
        }
    }
    GoodsNode* category = tree.find(kIdProvisional);
    if (!category) {
        GoodsNode* spending = tree.sections().spendingSection;
        auto made = spending ? tree.newNode(kNameProvisional, kIdProvisional) : nullptr;
        // The provisional category is made once, as the last child of the spending section,
        // reserved and private; its record goes first in records, so its goods can attach to it
        // when the records are read back.
        category = made ? tree.attachLastChild(spending, std::move(made)) : nullptr;
        if (!category) {
            MsgBox(kProvisionalFailed);
            return result;
        }
        category->flags |= kFlagReserved;
        result.records.push_back(makePrivate(tree, category));
        // The missing-goods message is shown only when this call created the category.
        if (missingGoods) MsgBox(kMissingGoods);
    }
    auto goods = tree.newNode(privateName(name), id);
    GoodsNode* node = goods ? tree.attachLastChild(category, std::move(goods)) : nullptr;
    // If the goods cannot be attached, the result keeps the category's record but has no node.
    if (!node) return result;
    node->display |= kDispProvisional;
    GoodsTree::markInUse(node);
    result.records.push_back(makePrivate(tree, node));
    result.node = node;
    return result;
}

void applyDefaultTaxClasses(GoodsTree& tree) {
    const GoodsSections named = tree.sections();
    // Each call sets a whole subtree, so a later call wins where subtrees overlap: the spending
    // section becomes standard, then food reduced, then eating out and alcohol standard.
    auto set = [&](const GoodsNode* n, int taxClass) {
        if (n) tree.walk(n, [&](GoodsNode* x) { x->setTaxClass(taxClass); });
    };
    set(named.spendingSection, kTaxStandard);
    set(named.food, kTaxReduced);
    set(named.eatingOut, kTaxStandard);
    set(named.alcohol, kTaxStandard);
}

GoodsNode* ensureBalanceAdjustment(GoodsTree& tree) {
    // Made once as the last child of the top node, with income class and the reserved and runtime
    // flags; null when there is no top node.
    if (GoodsNode* existing = tree.find(kIdBalanceAdjustment)) return existing;
    GoodsNode* top = tree.sections().top;
    auto made = top ? tree.newNode(kNameBalanceAdjustment, kIdBalanceAdjustment) : nullptr;
    GoodsNode* node = made ? tree.attachLastChild(top, std::move(made)) : nullptr;
    if (node) node->flags = kClassIncome | kFlagReserved | kFlagRuntime;
    return node;
}

MergePlan mergeUpdateTree(GoodsTree& book, const GoodsTree& update) {
    MergePlan plan;
    // Nothing is merged unless the update's standard level is above the book's; the user is told
    // that nothing is new.
    if (update.standardLevel() <= book.standardLevel()) {
        MsgBox(u"追加された品名はありません。");
        plan.status = MergeStatus::NothingNew;
        return plan;
    }
    plan.status = MergeStatus::Merged;
    plan.standardLevel = update.standardLevel();
    const int32_t bookLevel = book.standardLevel();
    const GoodsNode* updateTop = update.sections().top;
    if (!updateTop) return plan;
    // Preorder visits a parent before its children, so a new category is already in the book when
    // its new goods look up their parent.
    for (GoodsNode* u = updateTop->child(); u; u = GoodsTree::nextInPreorder(u, updateTop)) {
        // Only ids above the book's level that the book does not hold yet count as new.
        if (u->id() <= bookLevel || book.find(u->id())) continue;
        bool skip = false;
        GoodsNode* replaced = nullptr;
        // A non-private book node with the same name stops this goods from being merged; the first
        // private node with the same name and class becomes the one it replaces.
        book.walk(nullptr, [&](GoodsNode* b) {
            if (b->name() != u->name()) return;
            if (!b->isPrivate())
                skip = true;
            else if (!replaced && b->nodeClass() == u->nodeClass())
                replaced = b;
        });
        if (skip || !u->parent()) continue;
        GoodsNode* parent = book.find(u->parent()->id());
        if (!parent) continue;
        auto made = book.newNode(u->name().view(), u->id());
        if (!made) continue;
        // The runtime flag is not carried over from the update.
        made->flags = u->flags & static_cast<uint16_t>(~kFlagRuntime);
        GoodsNode* node = nullptr;
        // A replacing node goes right after the private one it replaces, when that one's parent is
        // not private; otherwise it goes after the book's copy of its previous sibling in the
        // update, or first under its parent.
        if (replaced && replaced->parent() && !replaced->parent()->isPrivate()) {
            node = book.attachAfter(replaced, std::move(made));
        } else {
            const GoodsNode* previous = update.previousSibling(u);
            GoodsNode* after = previous ? childWithId(parent, previous->id()) : nullptr;
            node = after ? book.attachAfter(after, std::move(made))
                         : book.attachFirstChild(parent, std::move(made));
        }
        if (!node) continue;
        ++plan.added;
        // The replaced private node links to its successor, and the pair is listed for the caller.
        if (replaced) {
            replaced->link = node;
            plan.replacements.emplace_back(replaced, node);
        }
    }
    // Renumbered once, after all additions.
    book.numberNodes();
    return plan;
}

MergePlan mergeUpdateFile(GoodsTree& book, const MString& programFolder) {
    GoodsTree update;
    // A master file that fails to load gives a default plan and nothing is merged.
    if (!update.load(joinPath(programFolder.view(), kMasterGoodsFileName), false)) return {};
    return mergeUpdateTree(book, update);
}

} // namespace tavimo
