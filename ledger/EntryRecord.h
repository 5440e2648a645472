// The 64-byte entry layout: ledger entries, fixed-charge templates, usual-shopping items and
// pending receipt lines, and the tag fields that mirror an entry.
//
//   0  date value (a list code 72/200 or a template date of year 44 in list records)
//   4  int32 goods id            8  int32 shop slot          12  int32 account slot
//  16  int32 kind code          20  int32 tag slot          24  int32 statement transaction number
//  28  8 bytes unused           36  int32 receipt number (a balance adjustment: the balance set)
//  40  8 bytes fixed-charge template fields                 48  int32 outside-tax amount
//  52  int32 memo (text chain head slot)                    56  int32 quantity (< 0: rough amount)
//  60  int32 amount in yen including outside tax
#pragma once

#include "foundation/DateValue.h"
#include "ledger/EntryFields.h"

#include <array>
#include <cstdint>

namespace tavimo {

struct RecordTag;

inline constexpr int kEntryBodySize = 64;
using EntryBody = std::array<uint8_t, kEntryBodySize>;

namespace entry {
inline constexpr int kDate = 0;
inline constexpr int kGoods = 4;
inline constexpr int kShop = 8;
inline constexpr int kAccount = 12;
inline constexpr int kKindCode = 16;
inline constexpr int kTag = 20;
inline constexpr int kStatementNumber = 24;
inline constexpr int kReceipt = 36;
inline constexpr int kTemplateFields = 40;
inline constexpr int kOutsideTax = 48;
inline constexpr int kMemo = 52;
inline constexpr int kQuantity = 56;
inline constexpr int kAmount = 60;
} // namespace entry

MDate entryDate(const uint8_t* body);
void setEntryDate(uint8_t* body, MDate date);
int32_t entryGoods(const uint8_t* body);
void setEntryGoods(uint8_t* body, int32_t id);
int32_t entryShop(const uint8_t* body);
void setEntryShop(uint8_t* body, int32_t slot);
int32_t entryAccount(const uint8_t* body);
void setEntryAccount(uint8_t* body, int32_t slot);
int32_t entryKindCode(const uint8_t* body);
void setEntryKindCode(uint8_t* body, int32_t code);
int32_t entryTag(const uint8_t* body);
void setEntryTag(uint8_t* body, int32_t slot);
int32_t entryStatementNumber(const uint8_t* body);
void setEntryStatementNumber(uint8_t* body, int32_t number);
int32_t entryReceipt(const uint8_t* body);
void setEntryReceipt(uint8_t* body, int32_t number);
int32_t entryOutsideTax(const uint8_t* body);
void setEntryOutsideTax(uint8_t* body, int32_t amount);
int32_t entryMemo(const uint8_t* body);
void setEntryMemo(uint8_t* body, int32_t slot);
int32_t entryQuantity(const uint8_t* body);
void setEntryQuantity(uint8_t* body, int32_t quantity);
int32_t entryAmount(const uint8_t* body);
void setEntryAmount(uint8_t* body, int32_t amount);

EntryBody makeEntryBody(const EntryFields& fields);

// The tag of an entry mirrors its body: kind = goods id, value = amount, value2 = quantity,
// key = date; the rough mark when the quantity is negative, the income mark for goods of the
// income side. The caller repositions the tag when the key changed.
void mirrorEntryTag(const uint8_t* body, RecordTag& tag, bool incomeSide);

// A record of an entry kind dated on a day (not a budget, not a list record).
bool isDatedEntry(const RecordTag& tag);
// A record of an entry kind whose date has a year and month but no day: a monthly budget.
bool isBudget(const RecordTag& tag);

} // namespace tavimo
