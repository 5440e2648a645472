// The shopping list: goods proposed from the book's purchases, the list of goods to buy with a
// short note each and their lowest price of the last three years, and the mailto: address that
// hands the list to the user's mail program.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavimo {

class GoodsNode;
class GoodsTree;
class Ledger;

// How the candidates are found (the book keeps the last one chosen).
enum class ShoppingMode {
    Due = 0,           // the purchase interval of the history says it is time again
    NotThisMonth = 1,  // bought last month, not yet this month
    BoughtBefore = 2,  // bought at least once
    ChooseYourself = 3 // picked from the goods tree by the user
};
inline constexpr int kShoppingModeCount = 4;

// The mode's caption among the choices and the heading of its candidate list.
std::u16string_view shoppingModeChoice(ShoppingMode mode);
std::u16string_view shoppingModeHeading(ShoppingMode mode);

struct ShoppingCandidate {
    GoodsNode* goods = nullptr;
    MDate lastBought; // the date the mode found
};

// Goods of "支出の部" proposed by `mode` (not ChooseYourself), in tree order, from one walk over
// the entries as of `today`.
std::vector<ShoppingCandidate> shoppingCandidates(Ledger& book, ShoppingMode mode, MDate today);
// The categories of "支出の部" the user picks goods from.
std::vector<GoodsNode*> spendingCategories(const GoodsTree& tree);

// ---- the list ----

struct ShoppingListRow {
    GoodsNode* goods = nullptr;
    MString category; // the goods' category
    int32_t lowestPrice = 0;
    MString note;
};

// Goods of "支出の部" on the list, in tree order, each with its lowest unit price from three years
// before `today` up to `today`.
std::vector<ShoppingListRow> shoppingListRows(Ledger& book, MDate today);
// "#,### " or "-- " for no price.
MString lowestPriceText(int32_t price);

// "追加": the goods go onto the list.
void addToShoppingList(std::span<GoodsNode* const> goods);
// "上書": the list and every note are cleared, then the goods go onto it.
void replaceShoppingList(Ledger& book, std::span<GoodsNode* const> goods);
// "リスト消去": the list and every note are cleared.
void clearShoppingList(Ledger& book);
// "リスト更新": goods taken off the list lose their notes.
void tidyShoppingList(Ledger& book);

// ---- notes ----

MString shoppingNote(Ledger& book, const GoodsNode* goods);
// An empty text deletes the note. Notes are kept up to 25 units.
void setShoppingNote(Ledger& book, GoodsNode* goods, std::u16string_view text);

// ---- mail titles and addresses ----

// Registered titles (kind 60) or addresses (kind 61), in list order.
std::vector<MString> mailTexts(Ledger& book, int32_t kind);
// Registers a title or address; a text already there is not registered twice.
bool registerMailText(Ledger& book, int32_t kind, std::u16string_view text);

// ---- the mail ----

inline constexpr int kMailGoodsLimit = 80;

struct ShoppingMail {
    MString address; // empty: the mail program asks for one
    MString title;
    bool withPrices = true; // "底値を付けて送信"
};

// The mailto: address of the list: the goods on the list (at most 80: beyond that the message
// says only the first 80 go), each with its price when asked and it has one and its note. Texts
// are percent-encoded as UTF-8; characters that would end a field of the address (& = ? # %)
// are encoded too, and in notes they and blanks and double quotes become their full-width forms.
MString shoppingMailAddress(const ShoppingMail& mail, std::span<const ShoppingListRow> rows);

} // namespace tavimo
