// Record kinds of a household book, the numbers records carry, and the names of the records a
// new book starts with.
#pragma once

#include "ledger/GoodsIds.h"
#include "store/RecordTag.h"

#include <cstdint>
#include <string_view>

namespace tavimo {

// ---- record kinds (the tag kind; entries use their goods id instead) ----
inline constexpr int32_t kKindPlaceholder = 4;
inline constexpr int32_t kKindSettings = 30; // named: book settings; data chain: display settings
inline constexpr int32_t kSettingsValue = 132;
inline constexpr int32_t kDisplaySettingsValue = 133;
inline constexpr int32_t kKindAccountItem = 38;
inline constexpr int32_t kKindCash = 40;
inline constexpr int32_t kKindElectronicAccount = 41; // "電子口座": only text files bring it in
inline constexpr int32_t kKindBank = 42;
inline constexpr int32_t kKindCard = 43;
inline constexpr int32_t kKindSavingsAccount = 44;    // goods below the first account group
inline constexpr int32_t kKindInvestmentAccount = 45; // goods below the second account group
inline constexpr int32_t kKindStatementSource = 47;
inline constexpr int32_t kKindIndicator = 48;
inline constexpr int32_t kKindPrivateGoods = 50;
inline constexpr int32_t kKindUseMarks = 51;
inline constexpr int32_t kKindSearchHistory = 54;
inline constexpr int32_t kKindMailTitle = 60;
inline constexpr int32_t kKindMailAddress = 61;
inline constexpr int32_t kKindShoppingMemo = 63;
inline constexpr int32_t kKindEmoneyReader = 64;
inline constexpr int32_t kKindShopGroup = 69; // asked for only: made as a kind-70 record with the group mark
inline constexpr int32_t kKindShop = 70;
inline constexpr int32_t kKindFixedCharge = 71;
inline constexpr int32_t kKindTag = 73;
inline constexpr int32_t kKindConversionRule = 74;
inline constexpr int32_t kKindTextMarker = 129;
inline constexpr int32_t kKindEntryMarker = 1022;

// The key of the private goods: not a fixed key, so that they can be read "up to the first key
// above 50".
inline constexpr int32_t kPrivateGoodsKey = 50;

// Date fields of list records: a usual-shopping item and a pending receipt line.
inline constexpr int32_t kListCodeUsual = 72;
inline constexpr int32_t kListCodeReceiptLine = 200;
// Keys of dated records start above every kind number.
inline constexpr int32_t kFirstDatedKey = 1024;

// ---- kind codes of the entry layout (offset 16) ----
inline constexpr int32_t kCodeEntry = 4;
inline constexpr int32_t kCodeAutomatic = 16;
inline constexpr int32_t kCodeStatement = 34;
inline constexpr int32_t kCodeBudget = 129;
inline constexpr int32_t kCodeUsual = 321;
inline constexpr int32_t kCodeFixedTemplate = 513;
inline constexpr int32_t kCodeReceiptLine = 545;

// ---- tag flags ----
inline constexpr uint32_t kEntryRough = kTagMark;        // quantity below 0
inline constexpr uint32_t kEntryIncome = kTagIncome;     // goods of the income side
inline constexpr uint32_t kAccountNotInUse = 0x04;       // state flag of an account tag
inline constexpr uint32_t kAccountReserved = 0x04u << 8; // class flag: cannot be deleted

// ---- texts ----
inline constexpr size_t kListNameUnits = 20; // accounts, shops, tags, private goods
inline constexpr size_t kMemoUnits = 50;
inline constexpr std::u16string_view kMarkerTitle = u"ターゲットマーカー";
inline constexpr std::u16string_view kAccountCash = u"現金支払";
inline constexpr std::u16string_view kAccountMainBank = u"メインの金融機関";
inline constexpr std::u16string_view kAccountCard = u"クレジットカード";
inline constexpr std::u16string_view kUnknownAccount = u"口座不明";
inline constexpr std::u16string_view kUnknownShop = u"お店不明";

inline constexpr int32_t kMaxReceiptNumber = 1999999999;
inline constexpr int32_t kAmountLimit = 2000000000;

inline constexpr bool isAccountKind(int32_t kind) {
    return kind >= kKindCash && kind <= kKindInvestmentAccount;
}
inline constexpr bool isEntryKind(int32_t kind) {
    return kind >= kFirstGoodsId;
}
// Entries that move money on their account: ordinary, automatic and taken from a statement. The
// codes above are those of budgets and list records (usual-shopping items, fixed-charge
// templates, receipt lines), which no balance or repayment counts.
inline constexpr bool isBookedEntryCode(int32_t kindCode) {
    return kindCode <= kCodeStatement;
}

} // namespace tavimo
