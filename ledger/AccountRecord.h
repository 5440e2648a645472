// The account layout (kinds 40-45) and the account list item (kind 38).
//
// Account:  0 int32 kind; 4 int32 goods id of the account's own goods; 8 int32 the goods id of
//           its group node, or for a credit card the slot of the paying account; 12 name, 20
//           units and a terminating 0; 56 uint16 card settlement bits; 60 int32 initial balance.
// List item: 0 int32 38; 4 int32 slot of the account record; 20 int32 slot of the statement
//           source definition the account imports from (0 none).
#pragma once

#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavimo {

namespace account {
inline constexpr int kKind = 0;
inline constexpr int kGoods = 4;
inline constexpr int kGroupOrPayer = 8;
inline constexpr int kName = 12;
inline constexpr int kSettlement = 56;
inline constexpr int kInitialBalance = 60;

inline constexpr int kItemAccountSlot = 4;
inline constexpr int kItemSourceSlot = 20;
} // namespace account

int32_t accountKind(const uint8_t* body);
int32_t accountGoods(const uint8_t* body);
void setAccountGoods(uint8_t* body, int32_t id);
// The group node's goods id (kinds 40, 42, 44, 45) or the paying account's slot (kind 43).
int32_t accountGroupOrPayer(const uint8_t* body);
void setAccountGroupOrPayer(uint8_t* body, int32_t value);
MString accountName(const uint8_t* body);
// Cut to 20 units.
void setAccountName(uint8_t* body, std::u16string_view name);
uint16_t accountSettlementBits(const uint8_t* body);
void setAccountSettlementBits(uint8_t* body, uint16_t bits);
int32_t accountInitialBalance(const uint8_t* body);
void setAccountInitialBalance(uint8_t* body, int32_t amount);

// Credit-card settlement: bits 0-4 payment day (0 month end), 5-6 payment month offset (3 no
// automatic repayment), 7-8 holiday move, 9-13 closing day.
struct CardSettlement {
    int paymentDay = 0;
    int monthOffset = 1;
    int holidayMove = 1;
    int closingDay = 0;

    static CardSettlement fromBits(uint16_t bits);
    uint16_t bits() const;
    bool automaticRepayment() const { return monthOffset != 3; }
};

std::array<uint8_t, 64> makeAccountBody(int32_t kind, int32_t goodsId, int32_t groupOrPayer,
                                        std::u16string_view name);

int32_t itemAccountSlot(const uint8_t* body);
void setItemAccountSlot(uint8_t* body, int32_t slot);
int32_t itemSourceSlot(const uint8_t* body);
void setItemSourceSlot(uint8_t* body, int32_t slot);

} // namespace tavimo
