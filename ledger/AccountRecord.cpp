/*
 * Reads and writes the fields of a 64-byte account body and of an account list item body at the
 * fixed offsets in the account namespace, through the little-endian helpers. Each getter or setter
 * touches only its own field, so callers can change one value in place and leave the rest of the
 * body as it was. CardSettlement packs four small settlement numbers into the uint16 stored at
 * offset 56 and unpacks them again. makeAccountBody builds a new account body from zero.
 */
#include "ledger/AccountRecord.h"

#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

int32_t accountKind(const uint8_t* body) {
    return getI32(body + account::kKind);
}
int32_t accountGoods(const uint8_t* body) {
    return getI32(body + account::kGoods);
}
void setAccountGoods(uint8_t* body, int32_t id) {
    putI32(body + account::kGoods, id);
}
int32_t accountGroupOrPayer(const uint8_t* body) {
    return getI32(body + account::kGroupOrPayer);
}
void setAccountGroupOrPayer(uint8_t* body, int32_t value) {
    putI32(body + account::kGroupOrPayer, value);
}
MString accountName(const uint8_t* body) {
    return readUnits(body, account::kName, kListNameUnits);
}
void setAccountName(uint8_t* body, std::u16string_view name) {
    writeUnits(body, account::kName, kListNameUnits, name);
}
uint16_t accountSettlementBits(const uint8_t* body) {
    return getU16(body + account::kSettlement);
}
void setAccountSettlementBits(uint8_t* body, uint16_t bits) {
    putU16(body + account::kSettlement, bits);
}
int32_t accountInitialBalance(const uint8_t* body) {
    return getI32(body + account::kInitialBalance);
}
void setAccountInitialBalance(uint8_t* body, int32_t amount) {
    putI32(body + account::kInitialBalance, amount);
}

CardSettlement CardSettlement::fromBits(uint16_t bits) {
    // Each field is masked to its width after shifting. For example, 7865 gives payment day 25
    // (7865 & 31), month offset 1, holiday move 1 and closing day 15 (7865 >> 9).
    return {bits & 0x1F, (bits >> 5) & 0x3, (bits >> 7) & 0x3, (bits >> 9) & 0x1F};
}

uint16_t CardSettlement::bits() const {
    // Masking each field before shifting keeps an oversized value inside its own bits, so a
    // payment day of 33 is stored as 1 and does not spill into the month offset.
    return static_cast<uint16_t>((paymentDay & 0x1F) | (monthOffset & 0x3) << 5 | (holidayMove & 0x3) << 7 |
                                 (closingDay & 0x1F) << 9);
}

std::array<uint8_t, 64> makeAccountBody(int32_t kind, int32_t goodsId, int32_t groupOrPayer,
                                        std::u16string_view name) {
    // The braces zero all 64 bytes, so the settlement bits and the initial balance of a new body
    // read 0 until they are set.
    std::array<uint8_t, 64> body{};
    putI32(body.data() + account::kKind, kind);
    setAccountGoods(body.data(), goodsId);
    setAccountGroupOrPayer(body.data(), groupOrPayer);
    setAccountName(body.data(), name);
    return body;
}

// These offsets belong to the list item layout, not the account body; offset 4 is the goods id in
// an account body, so only list item bodies may be passed here.
int32_t itemAccountSlot(const uint8_t* body) {
    return getI32(body + account::kItemAccountSlot);
}
void setItemAccountSlot(uint8_t* body, int32_t slot) {
    putI32(body + account::kItemAccountSlot, slot);
}
int32_t itemSourceSlot(const uint8_t* body) {
    return getI32(body + account::kItemSourceSlot);
}
void setItemSourceSlot(uint8_t* body, int32_t slot) {
    putI32(body + account::kItemSourceSlot, slot);
}

} // namespace tavimo
