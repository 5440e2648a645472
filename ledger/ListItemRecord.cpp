/*
 * Reads and writes the fields of the 64-byte list-item body at the listitem offsets.
 * makeListItemBody starts from a zeroed array, so bytes that no setter touches, such as the int32
 * at 60, stay 0.
 */
#include "ledger/ListItemRecord.h"

#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

MString listItemName(const uint8_t* body) {
    return readUnits(body, listitem::kName, kListNameUnits);
}
void setListItemName(uint8_t* body, std::u16string_view name) {
    writeUnits(body, listitem::kName, kListNameUnits, name);
}
bool listItemIsGroup(const uint8_t* body) {
    // Any nonzero mark counts as a group, while the setter writes 1.
    return getU16(body + listitem::kGroupMark) != 0;
}
void setListItemIsGroup(uint8_t* body, bool group) {
    putU16(body + listitem::kGroupMark, group ? 1 : 0);
}
int listItemGroupNumber(const uint8_t* body) {
    return static_cast<int16_t>(getU16(body + listitem::kGroupNumber));
}
void setListItemGroupNumber(uint8_t* body, int number) {
    // The number is kept in 16 signed bits, so a value such as 40000 reads back as -25536, and
    // 0xFFFF reads back as -1.
    putU16(body + listitem::kGroupNumber, static_cast<uint16_t>(static_cast<int16_t>(number)));
}

std::array<uint8_t, 64> makeListItemBody(int32_t kind, std::u16string_view name, bool group,
                                         int groupNumber) {
    std::array<uint8_t, 64> body{};
    putI32(body.data() + listitem::kKind, kind);
    setListItemName(body.data(), name);
    setListItemIsGroup(body.data(), group);
    setListItemGroupNumber(body.data(), groupNumber);
    return body;
}

} // namespace tavimo
