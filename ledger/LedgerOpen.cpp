// Opening a ledger: records, settings, goods, lists, in this order.
#include "foundation/DateFormat.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsRecords.h"
#include "ledger/IndicatorRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "store/LittleEndian.h"

#include <unordered_set>

namespace tavimo {

namespace {
constexpr char16_t kGoodsFileMissing[] = u"品名ファイルが見つかりません。";
constexpr char16_t kBroken[] = u"ファイルが破損しています。\n\nこの家計簿ファイルは使用できません。";
constexpr char16_t kOlderGoodsFile[] =
    u"古いバージョンの品名ファイルを使用しようとしています。\n\n品名ファイルを更新してください。";
constexpr char16_t kNoAccount[] =
    u"この家計簿ファイルは壊れています。\nこのファイルを開いた後にデータをテキスト形式でエクスポートして、\n"
    u"ファイルを作成し直してみてください。";
constexpr char16_t kNoAccountInfo[] = u"口座情報がありません。\nこの家計簿ファイルは壊れています。";
} // namespace

// Refuses a ledger that is not open or is locked, then loads in a fixed order. It returns false
// when the goods file is missing, the records fail to load, the private goods cannot be attached
// or the account lists cannot be built. Each of these cases except the attach failure shows a
// message first.
bool Ledger::openLedger(MDate today) {
    if (!isOpen() || isLocked()) return false;
    resetLedger();
    currentDate_ = today.dateOnly();

    // The goods tree (the caller normally loaded it with the goods-file check).
    if (tree_.empty() && findGoodsFile() == 0) {
        // Reached only when no goods tree was loaded beforehand and findGoodsFile returns 0.
        MsgBox(kGoodsFileMissing);
        return false;
    }
    // The records of the book.
    if (!loadRecords()) {
        // A failed record load shows the broken-file message under the product caption, and
        // ledgerOpen_ stays unset.
        MsgBox(kBroken, kProductCaption);
        return false;
    }
    // The settings records.
    Scan scan = scanRecords();
    // Settings come from the first scan, before the old-format check is made.
    loadSettings(scan);
    // An old-format book is kept as it was beside it and its texts rewritten.
    if (isOldFormat()) {
        convertOldFormat();
        // The records are scanned again after the conversion so that the later steps work on the
        // records as it left them.
        scan = scanRecords();
    }
    // The goods-name file against the state the book last saw.
    GoodsFileWords words{goodsCreationDate(), goodsBaseDate(), static_cast<int32_t>(goodsChangeCounter()),
                         static_cast<int32_t>(goodsIdentifierBase()),
                         static_cast<int32_t>(goodsNextIdentifier())};
    // All five words are written back after the comparison, so whatever compareWithBook left in
    // them becomes the book's goods-file state.
    const GoodsFileAge age = compareWithBook(tree_, words);
    setGoodsCreationDate(words.created);
    setGoodsBaseDate(words.idBaseDate);
    setGoodsChangeCounter(static_cast<uint32_t>(words.standardLevel));
    setGoodsIdentifierBase(static_cast<uint32_t>(words.idBase));
    setGoodsNextIdentifier(static_cast<uint32_t>(words.nextId));
    // An older goods file only warns; opening goes on.
    if (age == GoodsFileAge::Older) MsgBox(kOlderGoodsFile);
    // The private goods and the use marks.
    if (!attachBookGoods(scan, age)) return false;
    // The default categories.
    ensureDefaultCategories();
    // The account lists.
    accountItems_ = scan.accountItems;
    if (!prepareAccounts(scan)) return false;
    // The shops, the tags and the markers.
    loadShopList();
    loadRecordList();
    // The markers come from the scan taken after any conversion.
    eventMarker_ = scan.eventMarker;
    textMarker_ = scan.textMarker;
    entryMarker_ = scan.entryMarker;
    // This is set before the fixed-charge offer, the indicator step and the placeholder step run.
    ledgerOpen_ = true;
    // The fixed charges of a new accounting month.
    offerFixedCharges(today);
    // The household indicators.
    for (RecordTag* tag : scan.indicators)
        if (const uint8_t* b = record(tag)) {
            const int number = readIndicator(b).number;
            // Only indicators numbered 0 and 1 are kept, and the first tag of each number wins.
            // For example, tags numbered 1, 1, 0 fill slot 1 from the first tag and slot 0 from
            // the third; other numbers are ignored.
            if ((number == 0 || number == 1) && !indicators_[number]) indicators_[number] = tag;
        }
    // The placeholder record.
    RecordTag* first = tags().firstInUse();
    // The first in-use tag counts as the placeholder whatever its key, while the scan only counts
    // one with the fixed key; a record is added only when neither is found.
    if (!(first && first->kind == kKindPlaceholder) && !scan.placeholder) addFixedRecord(kKindPlaceholder);
    return true;
}

// Only private-goods records with key 50 are decoded. The use marks of every fixed-key record are
// joined in directory order before being applied. Entries are checked for unknown goods only when
// the goods file is newer than the book.
bool Ledger::attachBookGoods(const Scan& scan, GoodsFileAge age) {
    std::vector<PrivateGoodsRecord> records;
    for (RecordTag* tag : scan.privateGoods) {
        if (tag->key != kPrivateGoodsKey) continue;
        if (const uint8_t* b = record(tag)) records.push_back(decodePrivateGoods(b));
    }
    const PrivateAttachResult attached = attachPrivateGoods(tree_, records);
    // A failed attach returns false before any private record is removed or any use mark applied.
    if (!attached.ok) return false;
    for (int32_t id : attached.removedIds)
        removePrivateRecord(id);

    std::vector<GoodsUseMark> marks;
    for (RecordTag* tag : scan.useMarks) {
        if (tag->key != fixedKey(kKindUseMarks)) continue;
        if (const uint8_t* b = record(tag)) {
            const std::vector<GoodsUseMark> some = decodeUseMarks(b);
            marks.insert(marks.end(), some.begin(), some.end());
        }
    }
    applyUseMarks(tree_, marks);
    if (age == GoodsFileAge::Newer) registerGoodsOfEntries();
    return true;
}

// Walks the whole directory: a fixed charge's goods is its value, and any other tag's goods is its
// kind. Each entry id absent from the tree is registered once, in first-seen order, and the
// private records that registration makes are added to the book.
void Ledger::registerGoodsOfEntries() {
    // The set drops repeats and the vector keeps the order the ids were met in.
    std::unordered_set<int32_t> missing;
    std::vector<int32_t> order;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        const int32_t id = tag->kind == kKindFixedCharge ? tag->value : tag->kind;
        if (!isEntryKind(id) || tree_.find(id) || !missing.insert(id).second) continue;
        order.push_back(id);
    }
    for (int32_t id : order) {
        ProvisionalGoods made = registerProvisionalGoods(tree_, id);
        for (const PrivateGoodsRecord& r : made.records)
            addPrivateRecord(r);
    }
}

// The balance adjustment is ensured on every open, but the default tax classes are applied only
// until the settings byte records that they were.
void Ledger::ensureDefaultCategories() {
    ensureBalanceAdjustment(tree_);
    if (!settings_.taxClassesApplied()) {
        applyDefaultTaxClasses(tree_);
        settings_.setByte(BookSettingsBlock::kTaxClassesApplied, 1);
    }
}

bool Ledger::prepareAccounts(const Scan& scan) {
    // Account items are made from the account records only when the scan found none.
    if (accountItems_.empty()) makeAccountItems(scan.accountRecords);
    if (scan.accountRecords.empty()) {
        MsgBox(kNoAccount);
        // With no account records, a cash account is made and marked reserved so that it cannot be
        // deleted.
        if (RecordTag* cash = createAccount(kAccountCash, kKindCash)) cash->flags |= kAccountReserved;
    }
    if (!buildAccountLists()) {
        MsgBox(kNoAccountInfo);
        return false;
    }
    return true;
}

// Fixed charges are not entered yet: until they are, no template counts as automatic and the
// question of a new accounting month is not asked.
bool Ledger::hasAutomaticFixedCharges() {
    // Any fixed-charge record whose auto-entry byte is nonzero makes the answer true; records
    // without a body are skipped.
    for (RecordTag* tag : recordsOfKind(kKindFixedCharge))
        if (const uint8_t* b = record(tag); b && b[fixedcharge::kAutoEntry] != 0) return true;
    return false;
}

void Ledger::offerFixedCharges(MDate today) {
    const MDate saved = lastSaveDate();
    // A book never saved, or saved on or after today, is not asked.
    if (saved.isNull() || !saved.before(today)) return;
    const int closingDay = settings_.closingDay();
    // Nothing is offered while the last save and today fall in the same accounting span for the
    // closing day.
    if (saved.accountingSpan(closingDay).sameDay(today.accountingSpan(closingDay))) return;
    // Entries made in a book that cannot be written would vanish at close.
    if (isReadOnly() || !hasAutomaticFixedCharges()) return;
    MDate last;
    // accountingSpan gives the first day of today's span and fills `last` with its last day; both
    // go into the question.
    const MDate first = today.accountingSpan(closingDay, &last);
    MString question(u"月(集計期間)が変わりました。\n\n今月分の固定費を自動記入しますか？\n記入対象期間：");
    question += tavimo::formatDate(first, u"W");
    question += u"～";
    question += tavimo::formatDate(last, u"W");
    if (MsgBox(question, MString(), MsgQuestion) == MsgAnswerYes) enterFixedCharges(*this, today);
}

Ledger::Scan Ledger::scanRecords() {
    Scan scan;
    // Everything the ledger keeps lists of sorts before the dated entries; a damaged directory
    // whose keys do not ascend is walked to the end.
    const bool sorted = tags().sorted();
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (sorted && tag->key >= kFirstDatedKey) break;
        switch (tag->kind) {
        case kKindPlaceholder:
            if (tag->key == fixedKey(kKindPlaceholder)) scan.placeholder = true;
            break;
        case kEventMarkerKind:
            if (!scan.eventMarker && tag->key < 0) scan.eventMarker = tag;
            break;
        case kKindSettings:
            // Both settings records are of kind 30. The book settings have key 30 and value 132,
            // and the display settings have the fixed key and value 133. The first match of each
            // is kept.
            if (tag->key == kKindSettings && tag->value == kSettingsValue && !scan.settings)
                scan.settings = tag;
            if (tag->key == fixedKey(kKindSettings) && tag->value == kDisplaySettingsValue &&
                !scan.displaySettings)
                scan.displaySettings = tag;
            break;
        case kKindAccountItem:
            scan.accountItems.push_back(tag);
            break;
        case kKindIndicator:
            scan.indicators.push_back(tag);
            break;
        case kKindPrivateGoods:
            scan.privateGoods.push_back(tag);
            break;
        case kKindUseMarks:
            scan.useMarks.push_back(tag);
            break;
        case kKindShop:
            scan.shops.push_back(tag);
            break;
        case kKindTag:
            scan.tags.push_back(tag);
            break;
        case kKindTextMarker:
            if (!scan.textMarker && tag->key == kKindTextMarker) scan.textMarker = tag;
            break;
        case kKindEntryMarker:
            if (!scan.entryMarker && tag->key == kKindEntryMarker) scan.entryMarker = tag;
            break;
        default:
            // Account records are only the kinds 40 to 45 that carry the fixed key.
            if (isAccountKind(tag->kind) && tag->key == fixedKey(tag->kind))
                scan.accountRecords.push_back(tag);
        }
    }
    return scan;
}

} // namespace tavimo
