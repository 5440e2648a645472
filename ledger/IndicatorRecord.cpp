/*
 * Converts the household indicator setting to and from its 64-byte record body at the offsets in
 * the constants, with the target amount kept as the raw bits of a double.
 */
#include "ledger/IndicatorRecord.h"

#include "ledger/LedgerKinds.h"
#include "store/LittleEndian.h"

#include <cstring>

namespace tavimo {

namespace {
constexpr int kGoods = 4, kNumber = 8, kEnabled = 10, kAsOfShownDay = 11, kTotal = 12, kSavings = 13;
constexpr int kTarget = 16;

// Eight bytes, little-endian, of an IEEE double.
double getDouble(const uint8_t* p) {
    uint64_t bits = 0;
    // Byte 7 is shifted in first so it ends as the most significant byte, reading little-endian
    // whatever the host order.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
void putDouble(uint8_t* p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
} // namespace

IndicatorSetting readIndicator(const uint8_t* b) {
    IndicatorSetting s;
    // Read as int16, so a negative number stored by makeIndicatorBody comes back negative.
    s.number = static_cast<int16_t>(getU16(b + kNumber));
    s.goods = getI32(b + kGoods);
    s.enabled = b[kEnabled] != 0;
    s.asOfShownDay = b[kAsOfShownDay] != 0;
    s.total = b[kTotal] != 0;
    s.savings = b[kSavings] != 0;
    s.target = getDouble(b + kTarget);
    return s;
}

std::array<uint8_t, 64> makeIndicatorBody(const IndicatorSetting& s) {
    // Zero-initialised, so bytes 24 to 63 and the unused gaps stay zero.
    std::array<uint8_t, 64> body{};
    uint8_t* b = body.data();
    // The record kind goes at offset 0.
    putI32(b, kKindIndicator);
    putI32(b + kGoods, s.goods);
    putU16(b + kNumber, static_cast<uint16_t>(s.number));
    // Flags are written as 0 or 1. readIndicator takes any non-zero byte as true.
    b[kEnabled] = s.enabled;
    b[kAsOfShownDay] = s.asOfShownDay;
    b[kTotal] = s.total;
    b[kSavings] = s.savings;
    putDouble(b + kTarget, s.target);
    return body;
}

} // namespace tavimo
