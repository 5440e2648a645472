// Undo and redo of many steps: the record history of the book, the ledger's own memory that
// goes with it (settings blocks, the goods' marks) and the names of the steps.
#include "ledger/Ledger.h"

#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/LedgerKinds.h"
#include "store/LittleEndian.h"
#include "store/RecordHistory.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace tavimo {

namespace {

// A goods node as a history step keeps it beside the records; its name's units follow.
struct NodeState {
    int32_t id;
    int32_t parent;   // 0 at the top level
    int32_t previous; // the sibling before, 0 for the first child
    int32_t useBits;
    uint16_t flags;
    uint16_t display;
    uint16_t nameUnits;
};

void putBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

bool isDatedEntry(const RecordHistory::TagState& s) {
    return s.present && (s.flags & kTagFree) == 0 && isEntryKind(s.kind) && s.key > 0 &&
           MDate(uint32_t(s.key)).day() != 0;
}

bool isBudgetCell(const RecordHistory::TagState& s) {
    return s.present && (s.flags & kTagFree) == 0 && isEntryKind(s.kind) && s.key > 0 &&
           MDate(uint32_t(s.key)).year() != 0 && MDate(uint32_t(s.key)).day() == 0;
}

bool inUse(const RecordHistory::TagState& s) {
    return s.present && (s.flags & kTagFree) == 0;
}

} // namespace

namespace {

// Puts the tree back as `nodes` (pre-order) describe it: nodes made since go, nodes taken away
// come back in their place, names and marks as they were.
void restoreTree(GoodsTree& tree, const std::vector<std::pair<NodeState, std::u16string>>& nodes) {
    std::unordered_map<int32_t, const std::pair<NodeState, std::u16string>*> kept;
    for (const auto& n : nodes)
        kept.emplace(n.first.id, &n);
    // Nodes the step made go again (a subtree with its root)...
    std::vector<GoodsNode*> made;
    tree.walk(nullptr, [&](GoodsNode* node) {
        if (!kept.count(node->id()) && (!node->parent() || kept.count(node->parent()->id())))
            made.push_back(node);
    });
    for (GoodsNode* node : made)
        tree.remove(node);
    // ...nodes it took away come back where they stood, parents before children...
    for (const auto& [state, name] : nodes) {
        GoodsNode* node = tree.find(state.id);
        if (!node) {
            GoodsNode* previous = state.previous ? tree.find(state.previous) : nullptr;
            GoodsNode* parent = state.parent ? tree.find(state.parent) : nullptr;
            std::unique_ptr<GoodsNode> fresh = tree.newNode(name, state.id);
            if (!fresh || (state.parent && !parent)) continue;
            node = previous ? tree.attachAfter(previous, std::move(fresh))
                            : tree.attachFirstChild(parent, std::move(fresh));
            if (!node) continue;
        } else {
            // ...nodes moved since go back to their parent and place (taken in pre-order, a first
            // child goes last and each later sibling after the one before it, so the order comes
            // back whole)...
            GoodsNode* previous = state.previous ? tree.find(state.previous) : nullptr;
            GoodsNode* parent = state.parent ? tree.find(state.parent) : nullptr;
            const GoodsNode* nowPrevious = tree.previousSibling(node);
            if (node->parent() != parent || nowPrevious != previous) {
                if (previous)
                    tree.moveAfter(node, previous);
                else if (parent)
                    tree.moveAsLastChild(node, parent);
            }
            // ...and every node has its name and marks as they were.
            if (node->name().view() != name) tree.rename(node, name);
        }
        node->useBits = state.useBits;
        node->flags = state.flags;
        node->display = state.display;
    }
}

} // namespace

void Ledger::startHistory() {
    history_.reset();
    if (!ledgerOpen_ || isReadOnly() || !tags().sorted()) return;
    // The markers are made on first use; made now, no step makes them and no undo takes them
    // away from under a walk that needs them.
    eventMarker();
    textMarker();
    entryMarker();
    history_ = std::make_unique<RecordHistory>(
        tags(), [this] { return captureMemory(); },
        [this](const std::vector<uint8_t>& bytes) { restoreMemory(bytes); });
}

// What the records alone do not say: the settings blocks as they stand in memory and the marks
// of the goods, which a save writes into the book.
std::vector<uint8_t> Ledger::captureMemory() const {
    std::vector<uint8_t> out;
    putBytes(out, settings_.bytes.data(), settings_.bytes.size());
    putBytes(out, display_.bytes.data(), display_.bytes.size());
    out.push_back(displayChanged_ ? 1 : 0);
    // Each node with its place and name, so that an undo of a tree edit puts the tree back too.
    tree_.walk(nullptr, [&](const GoodsNode* node) {
        NodeState state;
        std::memset(&state, 0, sizeof state); // the padding too: steps are compared byte for byte
        state.id = node->id();
        state.parent = node->parent() ? node->parent()->id() : 0;
        const GoodsNode* previous = tree_.previousSibling(node);
        state.previous = previous ? previous->id() : 0;
        state.useBits = node->useBits;
        state.flags = node->flags;
        state.display = node->display;
        state.nameUnits = uint16_t(node->name().length());
        putBytes(out, &state, sizeof state);
        putBytes(out, node->name().view().data(), state.nameUnits * sizeof(char16_t));
    });
    return out;
}

void Ledger::restoreMemory(const std::vector<uint8_t>& bytes) {
    const size_t head = settings_.bytes.size() + display_.bytes.size() + 1;
    if (bytes.size() >= head) {
        std::memcpy(settings_.bytes.data(), bytes.data(), settings_.bytes.size());
        std::memcpy(display_.bytes.data(), bytes.data() + settings_.bytes.size(), display_.bytes.size());
        displayChanged_ = bytes[head - 1] != 0;
        std::vector<std::pair<NodeState, std::u16string>> nodes;
        for (size_t at = head; at + sizeof(NodeState) <= bytes.size();) {
            NodeState state;
            std::memcpy(&state, bytes.data() + at, sizeof state);
            at += sizeof state;
            std::u16string name(state.nameUnits, u'\0');
            if (at + name.size() * sizeof(char16_t) > bytes.size()) break;
            std::memcpy(name.data(), bytes.data() + at, name.size() * sizeof(char16_t));
            at += name.size() * sizeof(char16_t);
            nodes.emplace_back(state, std::move(name));
        }
        restoreTree(tree_, nodes);
    }
    // The lists the views read, found again in the records as they now stand. Nothing is made
    // here, so that putting a step back changes nothing beyond it.
    const Scan scan = scanRecords();
    settingsRecord_ = scan.settings;
    displayRecord_ = scan.displaySettings;
    eventMarker_ = scan.eventMarker;
    textMarker_ = scan.textMarker;
    entryMarker_ = scan.entryMarker;
    accountItems_ = scan.accountItems;
    buildAccountLists();
    loadShopList();
    loadRecordList();
    indicators_[0] = indicators_[1] = nullptr;
    for (RecordTag* tag : scan.indicators)
        if (const uint8_t* b = record(tag)) {
            const int n = readIndicator(b).number;
            if ((n == 0 || n == 1) && !indicators_[n]) indicators_[n] = tag;
        }
    if (lastUsedAccount_ && (lastUsedAccount_->isFree() || !lastUsedAccount_->owner))
        lastUsedAccount_ = nullptr;
    privateRecordOf_.clear();
    lastPrivateChild_.clear();
    privateIndexBuilt_ = false;
    receiptsCounted_ = false;
    calendarChanged();
}

namespace {

// "キャベツ 198 の削除", "3件の入力", "予算の変更"...
MString describeStep(const Ledger& book, const RecordHistory::Step& step) {
    const RecordHistory::Touched* one = nullptr;
    int entries = 0, added = 0, removed = 0;
    bool budget = false, events = false, goods = false, accounts = false, lists = false;
    // Card repayments follow a purchase: the step is named for what the user did.
    for (int pass = 0; pass < 2 && entries == 0; ++pass) {
        for (const RecordHistory::Touched& t : step.tags) {
            const bool was = isDatedEntry(t.before), is = isDatedEntry(t.after);
            if (!was && !is) continue;
            const auto& s = is ? t.after : t.before;
            const bool automatic = s.body.size() >= 64 && entryKindCode(s.body.data()) == kCodeAutomatic;
            if (pass == 0 && automatic) continue;
            ++entries;
            one = &t;
            if (!was) ++added;
            if (!is) ++removed;
        }
    }
    for (const RecordHistory::Touched& t : step.tags) {
        for (const auto* s : {&t.before, &t.after}) {
            if (!inUse(*s)) continue;
            budget = budget || isBudgetCell(*s);
            events = events || (s->kind >= 0 && s->kind <= 22 && s->key < 0);
            goods = goods || s->kind == kKindPrivateGoods;
            accounts = accounts || isAccountKind(s->kind);
            lists = lists || s->kind == kKindShop || s->kind == kKindTag;
        }
    }
    if (entries == 1) {
        const auto& s = isDatedEntry(one->after) ? one->after : one->before;
        const GoodsNode* node = book.goods().find(s.kind);
        MString text = node ? node->name() : MString(kNameUnknownGoods);
        text.append(u" ").appendInt(entryAmount(s.body.data()));
        if (added == 1)
            text.append(u" の入力");
        else if (removed == 1)
            text.append(u" の削除");
        else
            text.append(u" の修正");
        return text;
    }
    if (entries > 1) {
        MString text;
        text.appendInt(entries);
        if (added == entries)
            text.append(u"件の入力");
        else if (removed == entries)
            text.append(u"件の削除");
        else
            text.append(u"件の変更");
        return text;
    }
    if (budget) return MString(u"予算の変更");
    if (events) return MString(u"予定の変更");
    if (goods) return MString(u"品名の変更");
    if (accounts) return MString(u"口座の変更");
    if (lists) return MString(u"お店・タグの変更");
    return MString(u"変更");
}

} // namespace

void Ledger::checkpoint() {
    if (!history_) return;
    if (RecordHistory::Step* step = history_->checkpoint()) step->label = describeStep(*this, *step);
}

bool Ledger::canUndo() const {
    return history_ && (history_->pending() || history_->canUndo());
}

bool Ledger::canRedo() const {
    return history_ && !history_->pending() && history_->canRedo();
}

MString Ledger::undoLabel() const {
    if (!history_) return {};
    if (history_->pending()) return MString(u"変更");
    const RecordHistory::Step* step = history_->nextUndo();
    return step ? step->label : MString();
}

MString Ledger::redoLabel() const {
    const RecordHistory::Step* step = canRedo() ? history_->nextRedo() : nullptr;
    return step ? step->label : MString();
}

namespace {

// The pending receipt lives beside the history: its lines keep their goods in use, and a memo
// whose chain a step took back is dropped rather than left pointing at a freed record.
void keepPendingReceipt(Ledger& book) {
    for (RecordTag* line : book.pendingReceipt()) {
        if (!line || !line->body) continue;
        if (GoodsNode* goods = book.goods().find(entryGoods(line->body))) GoodsTree::markInUse(goods);
        const int32_t memo = entryMemo(line->body);
        const RecordTag* chain = memo ? book.tags().findSlot(memo) : nullptr;
        if (memo && (!chain || chain->isFree() || chain->kind != kTextKind)) setEntryMemo(line->body, 0);
    }
}

} // namespace

bool Ledger::undoStep() {
    if (!history_) return false;
    checkpoint();
    if (!history_->undo()) return false;
    keepPendingReceipt(*this);
    return true;
}

bool Ledger::redoStep() {
    if (!history_ || !history_->redo()) return false;
    keepPendingReceipt(*this);
    return true;
}

} // namespace tavimo
