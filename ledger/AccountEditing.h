// What the account dialogs do to the book: the account list's order, visibility and remarks,
// the account editor's checks and changes (kinds, names, initial balance, card terms) and the
// balance overview rows. Refusals show their message and return none or false.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/AccountRecord.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavimo {

class GoodsNode;
class Ledger;
struct RecordTag;

// The kinds in the order of the editor's type list: 40 + index.
inline constexpr int kAccountKindCount = 6;
// "現金", "電子マネー", "預貯金", "クレジット", "貯蓄", "投資"; empty for another kind.
std::u16string_view accountKindName(int32_t kind);
// The card names offered for an e-money account.
const std::array<std::u16string_view, 16>& emoneyCardNames();
// "当月", "翌月", "翌々月", "ローン".
std::u16string_view paymentMonthWord(int monthOffset);

// The account list's "備考": for a card its payment account, payment day and closing day.
MString accountRemark(Ledger& book, RecordTag* account);
// Hides or shows an account; a reserved account keeps its state (false).
bool setAccountHidden(Ledger& book, RecordTag* account, bool hidden);
bool accountHidden(const RecordTag* account);
bool accountReserved(const RecordTag* account);
// The accounts' list items in the order given; the lists are rebuilt.
void storeAccountOrder(Ledger& book, const std::vector<RecordTag*>& accounts);
// Every list item goes; they are made again in the default order.
void resetAccountOrder(Ledger& book);
// The account's list item first among the list items.
void moveAccountFirst(Ledger& book, RecordTag* account);
// When every account is hidden the first one is shown again.
void keepOneAccountShown(Ledger& book);

// The goods offered in the editor's "種類" list for savings (44) or investment (45): the goods
// below that group that are not hidden.
std::vector<GoodsNode*> accountTypeGoods(Ledger& book, int32_t kind);

// What the account editor shows and takes.
struct AccountForm {
    int32_t kind = 40;
    MString name;
    // The chosen "種類" goods of a savings or investment account (none: the group itself).
    GoodsNode* typeGoods = nullptr;
    int32_t initialBalance = 0;
    CardSettlement terms{0, 1, 1, 0};
    RecordTag* payer = nullptr;
};

// The form of an existing account. A savings account whose goods lies below the investment
// group is corrected to an investment account first.
AccountForm loadAccountForm(Ledger& book, RecordTag* account);

// Where the editor's input was refused.
enum class AccountFormFault { None, Name, Other };

// Creates (`existing` none) or changes an account from the form. The account that now stands
// for it (another record after a rename that had to merge), or none when refused; `fault` says
// which field to go back to.
RecordTag* saveAccountForm(Ledger& book, RecordTag* existing, const AccountForm& form,
                           AccountFormFault* fault = nullptr);

// The year-44 balance adjustment of the account becomes `value` (made when missing); the value
// is kept in the account record. Nothing happens when the value is the one kept.
void setInitialBalance(Ledger& book, RecordTag* account, int32_t value);

// One line of the balance overview.
struct BalanceRow {
    MString name; // an account of a group is indented with "　"
    double balance = 0;
    double change = 0; // within the accounting month so far
    bool total = false;
};
// The accounts in use and the two account groups, then "総資産", balanced up to `today` in the
// accounting month that holds it.
std::vector<BalanceRow> balanceOverview(Ledger& book, MDate today);

} // namespace tavimo
