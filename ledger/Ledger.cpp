// The ledger itself: construction and closing, its goods tree, filing records, the settings
// blocks, the markers, walking the entries and the lookups.
#include "ledger/Ledger.h"

#include "foundation/DateFormat.h"
#include "foundation/FileSystem.h"
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsFile.h"
#include "ledger/GoodsOps.h"
#include "ledger/GoodsRecords.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/Backup.h"
#include "store/LittleEndian.h"
#include "store/RecordHistory.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_set>

namespace tavimo {

namespace {
// The settings block sits in the settings record's body from byte 4; storeSettings writes the kind
// into bytes 0-3 and kSettingsValue at byte 60.
constexpr size_t kSettingsAt = 4;
constexpr size_t kEntryListMemoUnits = 25;
} // namespace

// Only the folders are kept; nothing is loaded until a book is opened or created.
Ledger::Ledger(Folders folders) : folders_(std::move(folders)) {}

Ledger::~Ledger() {
    // A failure that unwinds past the ledger (out of memory) may have left it half changed: the
    // book stays as last saved.
    if (std::uncaught_exceptions() > 0)
        closeWithoutSaving();
    else
        closeLedger();
}

// ---- goods tree ----

int Ledger::findGoodsFile() {
    const std::optional<MString> stored = goodsFilePath();
    return tavimo::findGoodsFile(tree_, stored.value_or(MString()), path(), folders_.data,
                                 folders_.sharedDocuments);
}

bool Ledger::loadGoodsFile(const MString& goodsPath) {
    return tree_.load(goodsPath, true);
}

bool Ledger::saveGoodsTree() {
    if (ledgerOpen_) {
        // What the user changed is a step; what the save writes from memory belongs to it.
        checkpoint();
        storeSettings();
        storeUseMarks();
        if (history_) history_->foldIntoLast();
    }
    // A tree that did not come from a file (or whose file is gone) has nowhere to go; a file
    // another program writes is left to it.
    if (tree_.fileOpen() && !tree_.fileReadOnly() && !tree_.save()) return false;
    // The next identifier is passed on whenever the tree gave ids out, even when the goods file
    // was not written. False comes only from a save that was tried and failed.
    if (tree_.idsGivenOut()) setGoodsNextIdentifier(static_cast<uint32_t>(tree_.nextId()));
    return true;
}

void Ledger::closeGoodsFile() {
    tree_.closeFile();
}

// ---- life ----

void Ledger::resetLedger() {
    // Settings go back to the new-ledger block and the display block to its defaults. Lists,
    // cached markers and indicators, the receipt counter and the private-goods index are emptied.
    // The date becomes today, and calendarChanged drops what the calendar carried. The goods tree
    // is left to the caller.
    history_.reset();
    ledgerOpen_ = false;
    settings_ = BookSettingsBlock::newLedger();
    display_ = DisplaySettingsBlock::defaults();
    displayChanged_ = false;
    settingsRecord_ = displayRecord_ = nullptr;
    accountItems_.clear();
    accounts_.clear();
    accountsInUse_.clear();
    accountGoods_.clear();
    shops_.clear();
    highestGroup_ = 0;
    tagList_.clear();
    indicators_[0] = indicators_[1] = nullptr;
    lastUsedAccount_ = eventMarker_ = textMarker_ = entryMarker_ = nullptr;
    receiptCounter_ = 0;
    receiptsCounted_ = false;
    privateRecordOf_.clear();
    lastPrivateChild_.clear();
    privateIndexBuilt_ = false;
    currentDate_ = MDate::today();
    calendarChanged();
}

bool Ledger::closeLedger(bool backup) {
    if (!isOpen()) return true;
    // Pending lines are given back before anything is written.
    if (!pendingReceipt_.empty()) discardPendingReceiptLines(*this, pendingReceipt_);
    bool saved = true;
    if (ledgerOpen_) {
        // The goods-name file is shared by books and rewritten in place of the old one: a dated
        // copy of it goes beside the book's backups.
        const MString goodsPath = tree_.path();
        // The dated goods-file copy is made only when the save succeeded, the automatic backup was
        // made, and the goods file still exists.
        saved = close();
        if (backup && saved && makeAutomaticBackup() && !goodsPath.empty() && fileExists(goodsPath))
            makeDatedCopy(goodsPath, path(), u".tvf", MDate::today());
    } else {
        // A book whose ledger never opened stays exactly as it was.
        closeWithoutSaving();
    }
    // The reset runs whatever close returned, so a failed save still leaves an empty ledger.
    resetLedger();
    tree_.reset();
    return saved;
}

// ---- records ----

uint8_t* Ledger::record(RecordTag* tag) {
    // This is the check that a tag still has a body: a null or free tag, or a slot outside the tag
    // list, gives null.
    if (!tag || tag->isFree() || tag->slot < 0 || tag->slot >= tags().slotCount()) return nullptr;
    return body(tag);
}

// kRecordSize bytes are always copied from data, so the caller's buffer must hold a whole body.
RecordTag* Ledger::insertRecord(const uint8_t* data, int32_t kind, int32_t key, int32_t value) {
    RecordTag* tag = tags().newTag();
    std::memcpy(tag->body, data, size_t(kRecordSize));
    tag->kind = kind;
    tag->key = key;
    tag->value = value;
    tags().insert(tag);
    return tag;
}

RecordTag* Ledger::addEvent(const EventBody& eventBody) {
    const EventTagFields fields = eventTagFields(eventBody.data());
    RecordTag* tag = insertRecord(eventBody.data(), fields.kind, fields.key, fields.value);
    // Each new event may be a holiday or day off, so the calendar must forget what it carried.
    calendarChanged();
    return tag;
}

// Refused, with null, when the ledger is closed, the records are not loaded, or the goods id is
// not an entry kind. When the memo chain cannot be made, the entry is still filed with memo 0. A
// goods missing from the tree is mirrored as not income.
RecordTag* Ledger::insertEntry(const EntryFields& fields, std::u16string_view memo) {
    if (!isOpen() || !recordsLoaded() || !isEntryKind(fields.goods)) return nullptr;
    EntryFields f = fields;
    f.memo = 0;
    if (!memo.empty())
        if (RecordTag* chain = addTextChain(memo, kMemoUnits)) f.memo = chain->slot;
    const EntryBody b = makeEntryBody(f);
    RecordTag* tag = tags().makeTag();
    std::memcpy(tag->body, b.data(), b.size());
    const GoodsNode* goods = tree_.find(f.goods);
    mirrorEntryTag(tag->body, *tag, goods && goods->isIncome());
    tags().insert(tag);
    return tag;
}

// ---- settings ----

void Ledger::loadSettings(const Scan& scan) {
    // The new-ledger defaults stay when there is no settings record. clearChanged keeps a plain
    // load from causing a write at the next storeSettings.
    settings_ = BookSettingsBlock::newLedger();
    settingsRecord_ = scan.settings;
    if (uint8_t* b = record(settingsRecord_)) {
        std::memcpy(settings_.bytes.data(), b + kSettingsAt, BookSettingsBlock::kSize);
        settings_.clearChanged();
    }
    display_ = DisplaySettingsBlock::defaults();
    displayChanged_ = false;
    displayRecord_ = scan.displaySettings;
    if (displayRecord_) {
        const std::vector<uint8_t> bytes = readDataChain(displayRecord_->slot, DisplaySettingsBlock::kSize);
        std::copy(bytes.begin(), bytes.end(), display_.bytes.begin());
    }
}

void Ledger::storeSettings() {
    // Nothing is written while read-only or before the records are loaded. Each changed flag is
    // cleared before its block is written.
    if (isReadOnly() || !recordsLoaded()) return;
    if (settings_.changed()) {
        settings_.clearChanged();
        // A cached record that has lost its body or changed kind is replaced by a new settings
        // record whose key and kind are both kKindSettings.
        if (!record(settingsRecord_) || settingsRecord_->kind != kKindSettings) {
            uint8_t b[kRecordSize] = {};
            putI32(b, kKindSettings);
            putI32(b + 60, kSettingsValue);
            settingsRecord_ = insertRecord(b, kKindSettings, kKindSettings, kSettingsValue);
        }
        std::memcpy(record(settingsRecord_) + kSettingsAt, settings_.bytes.data(), BookSettingsBlock::kSize);
        markChanged(settingsRecord_);
    }
    if (displayChanged_) {
        displayChanged_ = false;
        // The display block is rewritten in place while its record is still a data-chain head;
        // otherwise a new chain is filed and cached.
        if (displayRecord_ && isDataHead(displayRecord_))
            updateDataChain(displayRecord_, display_.bytes.data(), DisplaySettingsBlock::kSize);
        else
            displayRecord_ = addDataChain(display_.bytes.data(), kKindSettings, kDisplaySettingsValue,
                                          DisplaySettingsBlock::kSize);
    }
}

// ---- markers ----

bool Ledger::markerValid(const RecordTag* tag, int32_t kind) const {
    // A cached marker is reused only while it is in use, still belongs to this book's tag list,
    // and has the expected kind.
    return tag && !tag->isFree() && tag->owner == &tags() && tag->kind == kind;
}

RecordTag* Ledger::eventMarker() {
    // The event marker also needs a negative key. On a sorted list the search stops at the first
    // non-negative key, and a tag carrying the kind's fixed key is passed over.
    if (markerValid(eventMarker_, kEventMarkerKind) && eventMarker_->key < 0) return eventMarker_;
    eventMarker_ = nullptr;
    for (RecordTag* tag = tags().firstInUse(); tag && !eventMarker_; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key >= 0) break;
        if (tag->kind == kEventMarkerKind && tag->key != fixedKey(kEventMarkerKind)) eventMarker_ = tag;
    }
    if (!eventMarker_)
        eventMarker_ = addEvent(makeEventBody(MDate::make(1, 1, 4), kEventMarkerKind, MDate(), kMarkerTitle));
    return eventMarker_;
}

// The cache is taken by reference so each marker keeps its own. The marker is the record whose
// kind and key both equal kind, and a sorted search stops once keys pass kind.
RecordTag* Ledger::namedMarker(RecordTag*& cached, int32_t kind) {
    if (markerValid(cached, kind)) return cached;
    cached = nullptr;
    for (RecordTag* tag = tags().firstInUse(); tag && !cached; tag = tags().next(tag)) {
        if (tags().sorted() && tag->key > kind) break;
        if (tag->kind == kind && tag->key == kind) cached = tag;
    }
    if (!cached) cached = addNamedRecord(kMarkerTitle, kind);
    return cached;
}

RecordTag* Ledger::textMarker() {
    return namedMarker(textMarker_, kKindTextMarker);
}

RecordTag* Ledger::entryMarker() {
    return namedMarker(entryMarker_, kKindEntryMarker);
}

// ---- entries ----

RecordTag* Ledger::firstEntry() {
    // entryMarker() runs even on an unsorted list, so the marker is made there too when missing.
    RecordTag* marker = entryMarker();
    // A damaged directory whose keys do not ascend may hold entries anywhere.
    return nextEntry(tags().sorted() ? marker : nullptr);
}

RecordTag* Ledger::nextEntry(const RecordTag* entry) const {
    for (RecordTag* tag = tags().next(entry); tag; tag = tags().next(tag))
        if (isDatedEntry(*tag)) return tag;
    return nullptr;
}

// A sorted list whose first entry lies before key jumps through the key index. A non-entry found
// there is passed to the next dated entry.
RecordTag* Ledger::firstEntryFrom(int32_t key) {
    RecordTag* first = firstEntry();
    if (!first || first->key >= key || !tags().sorted()) return first;
    RecordTag* tag = tags().firstFrom(key);
    return !tag || isDatedEntry(*tag) ? tag : nextEntry(tag);
}

std::vector<RecordTag*> Ledger::entriesBetween(MDate from, MDate to) {
    std::vector<RecordTag*> found;
    // A null from becomes 0 and a null to becomes UINT32_MAX. Keys are reduced to day keys, so
    // every entry of the last day is included.
    const uint32_t low = from.isNull() ? 0 : from.dateKey();
    const uint32_t high = to.isNull() ? UINT32_MAX : to.dateKey();
    for (RecordTag* tag = firstEntryFrom(int32_t(low)); tag; tag = nextEntry(tag)) {
        const uint32_t day = MDate(uint32_t(tag->key)).dateKey();
        // On an unsorted list every entry is visited and filtered.
        if (day > high && tags().sorted()) break;
        if (day >= low && day <= high) found.push_back(tag);
    }
    return found;
}

// ---- lookups ----

RecordTag* Ledger::accountBySlot(int32_t slot) {
    RecordTag* tag = tags().findSlot(slot);
    return tag && !tag->isFree() && isAccountKind(tag->kind) && record(tag) ? tag : nullptr;
}

MString Ledger::accountNameOf(int32_t slot) {
    RecordTag* account = accountBySlot(slot);
    return account ? accountName(record(account)) : MString(kUnknownAccount);
}

int32_t Ledger::accountGoodsOf(RecordTag* account) {
    const uint8_t* b = account ? record(account) : nullptr;
    return b ? tavimo::accountGoods(b) : 0;
}

// An account tag's value holds its own goods id. The first account that matches and is not free
// wins.
RecordTag* Ledger::accountOfGoods(int32_t goodsId) const {
    for (RecordTag* account : accounts_)
        if (account->value == goodsId && !account->isFree()) return account;
    return nullptr;
}

RecordTag* Ledger::accountByName(std::u16string_view name) {
    if (name.empty()) return nullptr;
    // Both sides are cut to kListNameUnits, so names that differ only after that many units match.
    const MString wanted = cutUnits(name, kListNameUnits);
    for (RecordTag* account : accounts_)
        if (const uint8_t* b = record(account); b && accountName(b) == wanted) return account;
    return nullptr;
}

RecordTag* Ledger::listItem(int32_t slot) {
    RecordTag* tag = tags().findSlot(slot);
    if (!tag || tag->isFree() || (tag->kind != kKindShop && tag->kind != kKindTag)) return nullptr;
    return record(tag) ? tag : nullptr;
}

RecordTag* Ledger::listItemByName(std::u16string_view name, int32_t kind) {
    if (name.empty()) return nullptr;
    const MString wanted = cutUnits(name, kListNameUnits);
    for (RecordTag* tag : kind == kKindTag ? tagList_ : shops_)
        if (const uint8_t* b = record(tag); b && tag->kind == kind && listItemName(b) == wanted) return tag;
    return nullptr;
}

// Group records are left out; only shops carrying the group number are returned.
std::vector<RecordTag*> Ledger::shopsOfGroup(int groupNumber) {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : shops_)
        if (const uint8_t* b = record(tag); b && !listItemIsGroup(b) && listItemGroupNumber(b) == groupNumber)
            found.push_back(tag);
    return found;
}

std::vector<RecordTag*> Ledger::groups() {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : shops_)
        if (const uint8_t* b = record(tag); b && listItemIsGroup(b)) found.push_back(tag);
    return found;
}

MString Ledger::shopName(int32_t slot) {
    if (slot == 0) return MString();
    RecordTag* tag = listItem(slot);
    // A nonzero slot that is not a live shop gives kUnknownShop, not an empty text.
    return tag && tag->kind == kKindShop ? listItemName(record(tag)) : MString(kUnknownShop);
}

MString Ledger::tagName(int32_t slot) {
    RecordTag* tag = slot != 0 ? listItem(slot) : nullptr;
    return tag && tag->kind == kKindTag ? listItemName(record(tag)) : MString();
}

GoodsNode* Ledger::goodsOfEntry(RecordTag* entry) {
    if (!entry || entry->isFree()) return nullptr;
    if (GoodsNode* node = tree_.find(entry->kind)) return node;
    if (!isEntryKind(entry->kind)) return nullptr;
    // A plain lookup can change the book: an unknown entry kind is registered as provisional
    // goods, and each of its records is filed through addPrivateRecord.
    ProvisionalGoods made = registerProvisionalGoods(tree_, entry->kind);
    for (const PrivateGoodsRecord& r : made.records)
        addPrivateRecord(r);
    return made.node;
}

MString Ledger::goodsNameOfEntry(RecordTag* entry) {
    GoodsNode* node = goodsOfEntry(entry);
    return node ? node->name() : MString();
}

// Example: tag "食費" and a 30-unit memo give "食費," followed by the memo's first 25 units and "...".
// The comma is added only when both parts are present.
MString Ledger::entryListText(RecordTag* entry) {
    const uint8_t* b = record(entry);
    if (!b) return MString();
    MString out = tagName(entryTag(b));
    const int32_t memoSlot = entryMemo(b);
    MString memo = memoSlot != 0 ? readTextChain(memoSlot) : MString();
    if (memo.length() > kEntryListMemoUnits) {
        memo = cutUnits(memo.view(), kEntryListMemoUnits);
        memo.append(u"...");
    }
    if (!out.empty() && !memo.empty()) out.append(u",");
    out.append(memo);
    return out;
}

std::vector<RecordTag*> Ledger::recordsWithKey(int32_t key) const {
    std::vector<RecordTag*> found;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        // On a sorted list the walk stops at the first key above key; otherwise every record is
        // checked.
        if (tags().sorted() && tag->key > key) break;
        if (tag->key == key) found.push_back(tag);
    }
    return found;
}

MString Ledger::accountingYearLabel(bool sixMonthYear, bool withHalf) const {
    const int firstMonth = sixMonthYear ? settings_.byte(BookSettingsBlock::kSixMonthFirstMonth)
                                        : settings_.byte(BookSettingsBlock::kFirstMonth);
    const int closingDay = sixMonthYear ? 0 : settings_.closingDay();
    // A stored first month outside 1-12 counts as January. January gives the "年" suffix; any other
    // month gives "年度".
    const int month = firstMonth >= 1 && firstMonth <= 12 ? firstMonth : 1;
    MString label = MString::fromInt(currentDate_.accountingYear(month, closingDay));
    label.append(month == 1 ? u"年" : u"年度");
    if (withHalf)
        label.append(halfYearName(currentDate_.monthsIntoAccountingYear(month, closingDay),
                                  settings_.halfYearNames()));
    return label;
}

int32_t Ledger::nextReceiptNumber() {
    // Only the first call scans the entries for the highest receipt, leaving balance adjustments
    // out; later calls just count on. Example: a highest receipt of 41 makes the first call return
    // 42.
    if (!receiptsCounted_) {
        // The counter is not kept in the book: the highest number of its receipts is the start.
        for (RecordTag* tag = firstEntry(); tag; tag = nextEntry(tag))
            if (const uint8_t* b = record(tag); b && tag->kind != kIdBalanceAdjustment)
                receiptCounter_ = std::max(receiptCounter_, entryReceipt(b));
        receiptsCounted_ = true;
    }
    // At the cap, or with a negative counter, 0 is returned and the counter does not move.
    if (receiptCounter_ >= kMaxReceiptNumber || receiptCounter_ < 0) return 0;
    return ++receiptCounter_;
}

} // namespace tavimo
