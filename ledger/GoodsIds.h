// Goods ids, node flags, display bits and the node names the ledger relies on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tavimo {

// Ids of 40,000,000 and above are goods that entries can be booked under; ids above
// 43,999,999 are the ordinary goods of a goods-name file.
inline constexpr int32_t kFirstGoodsId = 40000000;
inline constexpr int32_t kFirstOrdinaryGoodsId = 44000000;
// New ids are never given out at or beyond this.
inline constexpr int32_t kIdLimit = 2000000000;
// A tree without an identifier base chooses one from here (plus a time-of-day offset). The
// standard goods stay below it, so a goods at or above it was registered by a user.
inline constexpr int32_t kIdBaseStart = 123456790;

// Ids of the named nodes in our standard list. Other goods-name files number these nodes
// differently: the ledger finds them by name (GoodsTree::sections), never by these ids.
inline constexpr int32_t kIdSpendingSection = 40000002; // "支出の部"
inline constexpr int32_t kIdIncomeSection = 40000004;   // "収入の部"
inline constexpr int32_t kIdIncome = 40000008;          // "収入": also unmatched incoming statement lines
inline constexpr int32_t kIdSavings = 40000032;         // "貯蓄・投資": lists show the account goods

// System nodes, found by id.
inline constexpr int32_t kIdAccountGroup1 = 40000064;     // first account group under "貯蓄・投資"
inline constexpr int32_t kIdAccountGroup2 = 40000128;     // second account group under "貯蓄・投資"
inline constexpr int32_t kIdProvisional = 40000256;       // "仮登録品名"
inline constexpr int32_t kIdBalanceAdjustment = 40000512; // "残高調整"

// Nodes the ledger finds by name.
inline constexpr std::u16string_view kNameTop = u"家計簿の分類";
inline constexpr std::u16string_view kNameIncomeSection = u"収入の部";
inline constexpr std::u16string_view kNameSpendingSection = u"支出の部";
inline constexpr std::u16string_view kNameAssetsSection = u"資産の部";
inline constexpr std::u16string_view kNameIncome = u"収入";
inline constexpr std::u16string_view kNameSavings = u"貯蓄・投資";
inline constexpr std::u16string_view kNameOther = u"その他";
inline constexpr std::u16string_view kNameFood = u"食費";
inline constexpr std::u16string_view kNameEatingOut = u"外食";
inline constexpr std::u16string_view kNameAlcohol = u"お酒";
inline constexpr std::u16string_view kNameBalanceAdjustment = u"残高調整";
inline constexpr std::u16string_view kNameProvisional = u"仮登録品名";
inline constexpr std::u16string_view kNameUnknownGoods = u"品名不明";

// Names that cannot be registered even when no node carries them.
inline constexpr std::array<std::u16string_view, 5> kReservedNames = {
    u"仮登録品名", u"口座残高設定", u"ステルス", u"残高調整", u"仮登録の口座"};

// Node flags (stored in the goods-name file).
inline constexpr uint16_t kClassMask = 0x1F;
inline constexpr uint16_t kClassSpending = 0; // any class but 1 and 2 is the spending side
inline constexpr uint16_t kClassIncome = 1;
inline constexpr uint16_t kClassSavings = 2;
inline constexpr uint16_t kFlagReserved = 0x80;     // the name cannot be registered again
inline constexpr uint16_t kFlagAccountMade = 0x100; // made for an account
inline constexpr uint16_t kFlagRuntime = 0x8000;    // added at run time, never written to the file

// Display bits (kept in the book, never in the goods-name file).
inline constexpr uint16_t kDispHidden = 0x01;
inline constexpr uint16_t kDispHiddenByParent = 0x02;
inline constexpr uint16_t kDispHiddenMask = 0x03;
inline constexpr uint16_t kDispInUse = 0x04;
inline constexpr uint16_t kDispAccountGoods = 0x08;
inline constexpr uint16_t kDispPrivate = 0x10;
inline constexpr uint16_t kDispInShoppingList = 0x20;
inline constexpr uint16_t kDispLocked = 0x40; // the user locked the goods against deleting
inline constexpr uint16_t kDispShoppingNote = 0x80;
inline constexpr uint16_t kDispProvisional = 0x100;
inline constexpr int kTaxShift = 14;
inline constexpr uint16_t kDispTaxMask = 0xC000;

// Consumption-tax classes (display bits 14-15).
inline constexpr int kTaxNone = 0;
inline constexpr int kTaxStandard = 1;
inline constexpr int kTaxReduced = 2;

inline constexpr int kMaxDepth = 32;
inline constexpr size_t kMaxNameUnits = 127;       // names in the goods-name file
inline constexpr size_t kMaxPrivateNameUnits = 20; // names kept in the book
inline constexpr int kCategoryDepth = 3;           // categories ("費目") are the nodes of depth 3

} // namespace tavimo
