/*
 * Keeps statement source definitions as fixed 64-byte book records. StatementSource converts to
 * and from the record body, packing the columns two to a byte, and the two web addresses live in
 * separate text chains whose slots the body holds. The free functions list, read, add, update,
 * move and remove these records through the Ledger. Removing a definition also clears the link on
 * every account list item that points to it.
 */
#include "statements/StatementSource.h"

#include "ledger/AccountRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <algorithm>
#include <array>

namespace tavimo {

namespace {

// A column outside 0 to 14 becomes kNoColumn (15), the largest nibble value, so every stored
// column fits in four bits; both -1 and 20 are stored as 15.
int storedColumn(int column) {
    return column >= 0 && column < kNoColumn ? column : kNoColumn;
}

// Each value is masked to four bits before packing, so a value of 17 would be stored as 1.
uint8_t nibbles(int high, int low) {
    return static_cast<uint8_t>((high & 0x0F) << 4 | (low & 0x0F));
}

// Every predefined definition is a CSV definition. The arguments follow the order name, kind,
// header line, date layout, then the date, description, detail, in, out and balance columns, then
// the two addresses.
StatementSource predefined(std::u16string_view name, int kind, int header, int layout, int date,
                           int description, int detail, int in, int out, int balance,
                           std::u16string_view home, std::u16string_view connect) {
    StatementSource s;
    s.name = MString(name);
    s.accountKind = kind;
    s.headerLine = header;
    s.fileType = kSourceFileCsv;
    s.dateLayout = layout;
    s.dateColumn = date;
    s.descriptionColumn = description;
    s.detailColumn = detail;
    s.inColumn = in;
    s.outColumn = out;
    s.balanceColumn = balance;
    s.homeAddress = MString(home);
    s.connectAddress = MString(connect);
    return s;
}

constexpr int kNone = kNoColumn;

// Writes the address chain at `offset`, reusing the chain already there.
bool isAddressChain(Ledger& book, int32_t slot) {
    // Slot 0 means no chain. Otherwise the slot must still hold a text record at the head of a
    // chain, so a stale or reused slot is neither read nor freed.
    RecordTag* tag = slot != 0 ? book.tags().findSlot(slot) : nullptr;
    return tag && tag->kind == kTextKind && book.isTextHead(tag);
}

void storeAddress(Ledger& book, uint8_t* body, int offset, const MString& address) {
    const int32_t slot = getI32(body + offset);
    RecordTag* head = nullptr;
    // An existing chain is rewritten even when the new address is empty. A new chain is made only
    // for a non-empty address, so an empty address on a record without a chain stores slot 0.
    if (isAddressChain(book, slot))
        head = book.updateTextChain(slot, address.view());
    else if (!address.empty())
        head = book.addTextChain(address.view());
    putI32(body + offset, head ? head->slot : 0);
}

MString readAddress(Ledger& book, const uint8_t* body, int offset) {
    const int32_t slot = getI32(body + offset);
    return isAddressChain(book, slot) ? book.readTextChain(slot) : MString();
}

void freeAddress(Ledger& book, const uint8_t* body, int offset) {
    const int32_t slot = getI32(body + offset);
    if (isAddressChain(book, slot)) book.freeChain(slot);
}

bool isDefinition(const RecordTag* tag) {
    // Only a live kind-47 record passes. The reading, updating, removing and lookup functions
    // below reject free tags and other kinds through this check.
    return tag && !tag->isFree() && tag->kind == kKindStatementSource;
}

} // namespace

StatementSource StatementSource::fromBody(const uint8_t* body) {
    StatementSource s;
    s.name = readUnits(body, source::kName, source::kNameUnits);
    s.accountKind = body[source::kAccountKind];
    // Read as a signed byte so that a stored 0xFF gives -1, meaning no header line.
    s.headerLine = static_cast<int8_t>(body[source::kHeaderLine]);
    s.fileType = body[source::kTypeAndLayout] & 0x0F;
    s.dateLayout = body[source::kTypeAndLayout] >> 4;
    s.dateColumn = body[source::kDateAndDescription] & 0x0F;
    s.descriptionColumn = body[source::kDateAndDescription] >> 4;
    s.inColumn = body[source::kInAndOut] >> 4;
    s.outColumn = body[source::kInAndOut] & 0x0F;
    s.balanceColumn = body[source::kBalanceAndDetail] & 0x0F;
    s.detailColumn = body[source::kBalanceAndDetail] >> 4;
    return s;
}

void StatementSource::toBody(uint8_t* body) const {
    putI32(body, kKindStatementSource);
    writeUnits(body, source::kName, source::kNameUnits, name.view());
    body[source::kAccountKind] = static_cast<uint8_t>(accountKind);
    // Clamped so the value fits a signed byte: -5 is stored as -1 and 300 as 127.
    body[source::kHeaderLine] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(headerLine, -1, 127)));
    // For OFX, only the type byte is set; the layout and every column byte are zeroed.
    if (fileType == kSourceFileOfx) {
        body[source::kTypeAndLayout] = kSourceFileOfx;
        body[source::kDateAndDescription] = 0;
        body[source::kInAndOut] = 0;
        body[source::kBalanceAndDetail] = 0;
        return;
    }
    body[source::kTypeAndLayout] = nibbles(dateLayout, fileType);
    body[source::kDateAndDescription] = nibbles(storedColumn(descriptionColumn), storedColumn(dateColumn));
    body[source::kInAndOut] = nibbles(storedColumn(inColumn), storedColumn(outColumn));
    body[source::kBalanceAndDetail] = nibbles(storedColumn(detailColumn), storedColumn(balanceColumn));
}

const std::vector<StatementSource>& predefinedStatementSources() {
    static const std::vector<StatementSource> table = {
        predefined(u"ゆうちょ銀行", kKindBank, 7, 1, 0, 4, 5, 2, 3, 6, u"https://www.jp-bank.japanpost.jp/",
                   u"https://direct.jp-bank.japanpost.jp/"),
        predefined(u"三菱UFJ銀行", kKindBank, 0, 0, 0, 2, kNone, 4, 3, 5, u"https://www.bk.mufg.jp/",
                   u"https://direct.bk.mufg.jp/"),
        predefined(u"三井住友銀行", kKindBank, 0, 0, 0, 3, kNone, 2, 1, 4, u"https://www.smbc.co.jp/",
                   u"https://direct.smbc.co.jp/"),
        predefined(u"みずほ銀行", kKindBank, 10, 0, 1, 4, kNone, 3, 2, kNone,
                   u"https://www.mizuhobank.co.jp/", u"https://web.ib.mizuhobank.co.jp/"),
        predefined(u"楽天銀行", kKindBank, 0, 1, 0, 3, kNone, 1, 1, 2, u"https://www.rakuten-bank.co.jp/",
                   u"https://fes.rakuten-bank.co.jp/"),
        predefined(u"PayPay銀行", kKindBank, 0, 2, 0, 7, kNone, 9, 8, 10, u"https://www.paypay-bank.co.jp/",
                   u"https://login.paypay-bank.co.jp/"),
        predefined(u"住信SBIネット銀行", kKindBank, 0, 0, 0, 1, 5, 3, 2, 4, u"https://www.netbk.co.jp/",
                   u"https://www.netbk.co.jp/contents/pages/wpl010101/i010101CT/DI01010210"),
        predefined(u"ソニー銀行", kKindBank, 0, 3, 0, 1, 2, 3, 4, 5, u"https://moneykit.net/",
                   u"https://o2o.moneykit.net/"),
        predefined(u"新生銀行", kKindBank, 8, 0, 0, 2, 1, 4, 3, 5, u"https://www.sbishinseibank.co.jp/",
                   u"https://bk.web.sbishinseibank.co.jp/"),
        predefined(u"楽天カード", kKindCard, 0, 0, 0, 1, kNone, kNone, 7, kNone,
                   u"https://www.rakuten-card.co.jp/", u"https://www.rakuten-card.co.jp/e-navi/"),
    };
    return table;
}

std::vector<RecordTag*> statementSources(Ledger& book) {
    return book.recordsOfKind(kKindStatementSource);
}

StatementSource readStatementSource(Ledger& book, RecordTag* tag) {
    const uint8_t* body = isDefinition(tag) ? book.record(tag) : nullptr;
    if (!body) return {};
    StatementSource s = StatementSource::fromBody(body);
    s.homeAddress = readAddress(book, body, source::kHomeAddress);
    s.connectAddress = readAddress(book, body, source::kConnectAddress);
    return s;
}

RecordTag* addStatementSource(Ledger& book, const StatementSource& definition, bool first) {
    // Taken before the add, so the current first definition is known for the `first` placement.
    const std::vector<RecordTag*> before = statementSources(book);
    // Zeroed so the address slots start at 0; the update below then makes chains only for
    // non-empty addresses.
    std::array<uint8_t, 64> data{};
    definition.toBody(data.data());
    RecordTag* tag = book.addFixedRecord(kKindStatementSource, data.data(), data.size());
    if (!tag) return nullptr;
    // placeNextTo(a, b) puts a just before b, the same use moveStatementSource relies on.
    if (first && !before.empty()) book.tags().placeNextTo(tag, before.front());
    // The body is written again here because the address chains can only be stored once the record
    // exists; this also marks the record changed.
    updateStatementSource(book, tag, definition);
    return tag;
}

bool updateStatementSource(Ledger& book, RecordTag* tag, const StatementSource& definition) {
    uint8_t* body = isDefinition(tag) ? book.record(tag) : nullptr;
    if (!body) return false;
    // toBody leaves offsets 52-63 alone, so the old address slots survive for storeAddress to
    // reuse.
    definition.toBody(body);
    storeAddress(book, body, source::kHomeAddress, definition.homeAddress);
    storeAddress(book, body, source::kConnectAddress, definition.connectAddress);
    book.markChanged(tag);
    return true;
}

void removeStatementSource(Ledger& book, RecordTag* tag) {
    const uint8_t* body = isDefinition(tag) ? book.record(tag) : nullptr;
    if (!body) return;
    // Every account item linked to this slot is unlinked before the record goes, so no item keeps
    // pointing at a freed slot.
    for (RecordTag* item : book.recordsOfKind(kKindAccountItem))
        if (uint8_t* b = book.record(item); b && itemSourceSlot(b) == tag->slot) {
            setItemSourceSlot(b, 0);
            book.markChanged(item);
        }
    freeAddress(book, body, source::kHomeAddress);
    freeAddress(book, body, source::kConnectAddress);
    book.tags().free(tag);
}

bool moveStatementSource(Ledger& book, RecordTag* tag, int step) {
    const std::vector<RecordTag*> list = statementSources(book);
    const auto at = std::find(list.begin(), list.end(), tag);
    // Only the sign of `step` counts: a step of 3 moves one place, the same as 1.
    if (at == list.end() || step == 0) return false;
    if (step < 0) {
        if (at == list.begin()) return false;
        return book.tags().placeNextTo(tag, *(at - 1));
    }
    if (at + 1 == list.end()) return false;
    // Down one: the follower moves before this one.
    return book.tags().placeNextTo(*(at + 1), tag);
}

size_t ensureStatementSources(Ledger& book) {
    // Nothing is added while any definition exists, even a single user-made one.
    if (book.countOfKind(kKindStatementSource) == 0)
        for (const StatementSource& definition : predefinedStatementSources())
            addStatementSource(book, definition, false);
    return static_cast<size_t>(book.countOfKind(kKindStatementSource));
}

void recreateStatementSources(Ledger& book) {
    // The loop runs over a returned list of tags, so freeing records inside it does not disturb
    // the iteration. Only kinds 42 and 43 are removed, and removeStatementSource unlinks their
    // accounts.
    for (RecordTag* tag : statementSources(book))
        if (const uint8_t* body = book.record(tag);
            body && (body[source::kAccountKind] == kKindBank || body[source::kAccountKind] == kKindCard))
            removeStatementSource(book, tag);
    for (const StatementSource& definition : predefinedStatementSources())
        addStatementSource(book, definition, false);
}

RecordTag* accountListItem(Ledger& book, const RecordTag* account) {
    if (!account) return nullptr;
    for (RecordTag* item : book.recordsOfKind(kKindAccountItem))
        if (const uint8_t* b = book.record(item); b && itemAccountSlot(b) == account->slot) return item;
    return nullptr;
}

RecordTag* statementSourceOf(Ledger& book, const RecordTag* account) {
    RecordTag* item = accountListItem(book, account);
    const uint8_t* b = item ? book.record(item) : nullptr;
    if (!b || itemSourceSlot(b) == 0) return nullptr;
    RecordTag* tag = book.tags().findSlot(itemSourceSlot(b));
    // A slot that no longer holds a live definition counts as unlinked.
    return isDefinition(tag) ? tag : nullptr;
}

bool linkStatementSource(Ledger& book, const RecordTag* account, const RecordTag* source) {
    RecordTag* item = accountListItem(book, account);
    uint8_t* b = item ? book.record(item) : nullptr;
    if (!b) return false;
    // A null source stores slot 0, which statementSourceOf reads as unlinked.
    setItemSourceSlot(b, source ? source->slot : 0);
    book.markChanged(item);
    return true;
}

} // namespace tavimo
