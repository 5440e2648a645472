/*
 * Turns the entry editor's values into records of the book. assembleEditedFields starts from the
 * edited record's body, which bodyOf finds for a filed record or for a pending line held in
 * memory. It overlays the edited values and gives the date and kind code of the editor mode.
 * storeEditedEntry then routes by mode: templates go to storeTemplate here, and the other modes to
 * storeEntry or storePendingLine. Ordinary entries also put undo state into RecordBuffers.
 * editorModeFor and templateSettingsOf read a record back to choose the mode and to fill the
 * template fields.
 */
#include "ledger/EntryEditing.h"

#include "ledger/EntryOps.h"
#include "ledger/FixedCharges.h"
#include "ledger/GoodsOps.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordBuffers.h"

#include <algorithm>
#include <cstring>

namespace tavimo {

namespace {

// A filed record of this book: owned by the book's tag table, linked and not freed.
bool isLive(Ledger& book, const RecordTag* tag) {
    return tag && tag->owner == &book.tags() && tag->isLinked() && !tag->isFree();
}

// The body of the edited record: a filed record of the book or a pending line made in memory.
const uint8_t* bodyOf(Ledger& book, RecordTag* record) {
    if (!record) return nullptr;
    if (isLive(book, record)) return book.record(record);
    // A tag that is neither linked nor freed is a pending line whose body is read straight from
    // memory. A linked tag of another book, or a freed tag, gives null.
    return record->isLinked() || record->isFree() ? nullptr : record->body;
}

// The slot must resolve to an account, and that account must be in book.accounts().
bool isBookAccount(Ledger& book, int32_t slot) {
    const auto& all = book.accounts();
    RecordTag* account = book.accountBySlot(slot);
    return account && std::find(all.begin(), all.end(), account) != all.end();
}

// A template's goods that no account is made from loses the account-goods mark, and its in-use
// marks are worked out again.
void releaseTemplateGoods(Ledger& book, int32_t goodsId) {
    // Id 0 (a new template) and goods that an account is still made from are left untouched.
    if (goodsId == 0 || book.accountOfGoods(goodsId)) return;
    GoodsNode* goods = book.goods().find(goodsId);
    if (!goods) return;
    goods->display &= uint16_t(~kDispAccountGoods);
    recomputeUseBits(book, goods, false);
}

// Files or rewrites a fixed-charge template from the assembled fields and the template settings.
RecordTag* storeTemplate(Ledger& book, RecordTag* record, EntryFields f, const TemplateSettings& charge) {
    // Refuses unless the goods id is an entry kind found in the tree and the account is one of the
    // book's.
    GoodsNode* goods = isEntryKind(f.goods) ? book.goods().find(f.goods) : nullptr;
    if (!goods || !isBookAccount(book, f.account)) return nullptr;
    const bool existing = isLive(book, record) && record->kind == kKindFixedCharge;
    // Any record other than a filed fixed-charge template is refused rather than turned into a
    // template.
    if (record && !existing) return nullptr;
    uint8_t* b = existing ? book.record(record) : nullptr;
    if (existing && !b) return nullptr;
    const int32_t oldGoods = existing ? entryGoods(b) : 0;
    // For a new template oldGoods is 0, and releaseTemplateGoods returns at once.
    releaseTemplateGoods(book, oldGoods);

    // A rough template keeps its amount with a negative quantity.
    if (!charge.fixedAmount) f.quantity = -f.quantity;
    // makeEntryBody writes every field, so the old memo slot is carried over to keep the
    // template's memo chain; a new template gets 0.
    f.memo = existing ? entryMemo(b) : 0;
    EntryBody body = makeEntryBody(f);
    body[fixedcharge::kApplied] = charge.applied ? 1 : 0;
    body[fixedcharge::kAutoEntry] = charge.autoEntry ? 1 : 0;
    // The settings bytes overwrite their places in the assembled body; holidayMove is clamped, so
    // 5 is stored as 2 and -1 as 0.
    body[fixedcharge::kHolidayMove] = uint8_t(std::clamp(charge.holidayMove, 0, 2));
    body[fixedcharge::kFixedAmount] = charge.fixedAmount ? 1 : 0;

    RecordTag* tag = existing ? record : book.tags().newTag();
    if (!tag) return nullptr;
    if (!existing) b = tag->body; // made zeroed in memory, filed below
    if (!b) return nullptr;
    std::memcpy(b, body.data(), body.size());
    // The key is the date word. A change of month or day changes the key, so the tag must be
    // repositioned and not only marked changed.
    const int32_t key = int32_t(f.date.word());
    const bool moved = existing && tag->key != key;
    tag->kind = kKindFixedCharge;
    tag->value = f.goods;
    tag->value2 = f.quantity;
    tag->key = key;
    if (!existing)
        book.tags().insert(tag);
    else if (moved)
        book.tags().reposition(tag);
    else
        book.markChanged(tag);
    // The new goods is marked as used by a template. Goods the template no longer names have their
    // use bits worked out again.
    goods->useBits |= kCodeFixedTemplate;
    GoodsTree::markInUse(goods);
    if (oldGoods != 0 && oldGoods != f.goods)
        if (GoodsNode* before = book.goods().find(oldGoods)) recomputeUseBits(book, before, false);
    return tag;
}

} // namespace

EditorMode editorModeFor(Ledger& book, RecordTag* record, EditorMode asked) {
    // Only an Entry request is checked; the other modes are taken as asked.
    if (asked != EditorMode::Entry) return asked;
    const uint8_t* b = bodyOf(book, record);
    if (!b) return asked;
    const MDate date = entryDate(b);
    // Only a date with no year, month or day carries a list code in its time field. For example,
    // dateKey 0 with time field kListCodeUsual opens as UsualItem, and an unknown code stays
    // Entry.
    if (date.dateKey() != 0) return asked;
    switch (date.timeField()) {
    case kKindFixedCharge:
        return EditorMode::FixedCharge;
    case kListCodeUsual:
        return EditorMode::UsualItem;
    case kListCodeReceiptLine:
        return EditorMode::ReceiptLine;
    default:
        return asked;
    }
}

TemplateSettings templateSettingsOf(Ledger& book, RecordTag* record) {
    TemplateSettings settings;
    const uint8_t* b = bodyOf(book, record);
    // Without a body the defaults of TemplateSettings are returned.
    if (!b) return settings;
    const FixedChargeTemplate t = readFixedChargeTemplate(b);
    // Stored values are held to the editor's ranges: a month of 15 shows as 12, and a holidayMove
    // of 4 shows as 1.
    settings.month = std::clamp(t.month, 0, 12);
    settings.day = std::clamp(t.day, 0, 31);
    settings.holidayMove = t.holidayMove % 3;
    settings.fixedAmount = b[fixedcharge::kFixedAmount] != 0;
    settings.applied = t.applied;
    settings.autoEntry = t.autoEntry;
    return settings;
}

bool isRoughEntry(const RecordTag* record) {
    return record && (record->flags & kEntryRough) != 0;
}

int32_t accountOfFirstEntryAtShop(Ledger& book, int32_t shop) {
    // Shop 0, a closed book or records not loaded give 0.
    if (shop == 0 || !book.isOpen() || !book.recordsLoaded()) return 0;
    // Entries are walked in firstEntry/nextEntry order, and the account of the first one naming
    // the shop is returned.
    for (RecordTag* tag = book.firstEntry(); tag; tag = book.nextEntry(tag))
        if (const uint8_t* b = book.record(tag); b && entryShop(b) == shop) return entryAccount(b);
    return 0;
}

EntryFields assembleEditedFields(Ledger& book, RecordTag* record, EditorMode mode,
                                 const EditedValues& values) {
    EntryFields f;
    if (const uint8_t* b = bodyOf(book, record)) {
        // With a body, the fields the editor does not touch (statement number, receipt and memo
        // slot) are kept from the record.
        f = readEntry(b);
    } else {
        // A kind code of 0 lets the Entry case below give a new record kCodeEntry instead of the
        // EntryFields default.
        f.kindCode = 0;
        f.quantity = 0;
    }
    f.amount = values.amount;
    f.quantity = values.quantity;
    f.outsideTax = values.outsideTax;
    switch (mode) {
    case EditorMode::Entry:
        // dateOnly drops the time field. Kind 0 and receipt lines become kCodeEntry; other kind
        // codes are kept.
        f.date = values.date.dateOnly();
        if (f.kindCode == 0 || f.kindCode == kCodeReceiptLine) f.kindCode = kCodeEntry;
        break;
    case EditorMode::FixedCharge:
        // A template date has no year. For example, month 0 and day 0 mean every month at its end.
        f.date = MDate::make(MDate::kNoYear, values.charge.month, values.charge.day);
        f.kindCode = kCodeFixedTemplate;
        break;
    case EditorMode::UsualItem:
        // List records keep only their list code in the date word, which is what editorModeFor
        // reads back.
        f.date = MDate(uint32_t(kListCodeUsual));
        f.kindCode = kCodeUsual;
        break;
    case EditorMode::ReceiptLine:
        f.date = MDate(uint32_t(kListCodeReceiptLine));
        f.kindCode = kCodeReceiptLine;
        break;
    }
    f.goods = values.goods;
    f.tag = values.tag;
    f.shop = values.shop;
    f.account = values.account;
    // With no account in use the account stays 0.
    if (f.account == 0 && !book.accountsInUse().empty()) f.account = book.accountsInUse().front()->slot;
    return f;
}

RecordTag* storeEditedEntry(Ledger& book, RecordBuffers* buffers, RecordTag* record, EditorMode mode,
                            const EditedValues& values) {
    if (!book.isOpen() || !book.recordsLoaded()) return nullptr;
    EntryFields f = assembleEditedFields(book, record, mode, values);
    // The account is remembered before the store, so it is remembered even when the store is
    // refused.
    if (RecordTag* account = book.accountBySlot(f.account)) book.setLastUsedAccount(account);
    // No memo leaves the stored memo as it is; a given memo, even an empty one, is written.
    std::optional<std::u16string_view> memo;
    if (values.memo) memo = values.memo->view();

    switch (mode) {
    case EditorMode::FixedCharge:
        return storeTemplate(book, record, f, values.charge);
    case EditorMode::UsualItem:
        return storeEntry(book, record, f, memo);
    case EditorMode::ReceiptLine:
        // The pending receipt's lines live in memory until the receipt is written.
        if (!record || !record->isLinked()) return storePendingLine(book, record, f, memo);
        return storeEntry(book, record, f, memo);
    case EditorMode::Entry:
        break;
    }
    // Without confirmation an edited rough entry keeps a negative quantity, so quantity 2 is
    // stored as -2.
    if (record && isRoughEntry(record) && !values.confirmRough) f.quantity = -f.quantity;
    // An edit records its state before the store, even if the store is then refused. An addition
    // is recorded only once a tag was stored.
    if (record && buffers) buffers->put(book, record, RecordBuffers::BeforeChange);
    RecordTag* stored = storeEntry(book, record, f, memo);
    if (stored && !record && buffers) buffers->put(book, stored, RecordBuffers::AfterAddition);
    return stored;
}

} // namespace tavimo
