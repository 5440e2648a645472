// Renaming, deleting and merging accounts.
#pragma once

#include <string_view>

#include "ledger/AccountRecord.h"

namespace tavimo {

class Ledger;
struct RecordTag;

// The name (20 units) of the account and of its goods when the book keeps that goods. False for
// an empty name.
bool renameAccount(Ledger& book, RecordTag* account, std::u16string_view name);
// Refused for an account that pays a card, for reserved and used accounts (with their messages)
// and when the question is not answered yes. A balance adjustment of year 44 on the account goes
// with it.
bool deleteAccount(Ledger& book, RecordTag* account);
// Whether a card names `account` as the account it is paid from.
bool paysACard(Ledger& book, const RecordTag* account);
// The cards paid from `from` are paid from `to`.
void movePaidCards(Ledger& book, const RecordTag* from, const RecordTag* to);
// Moves every entry, usual-shopping item and template of `source` to `destination` and replaces
// the source's goods by the destination's; the source account stays. With `confirm` asks first.
bool mergeAccounts(Ledger& book, RecordTag* destination, RecordTag* source, bool confirm);
// Stores the repayment terms and paying account of the card `card` (the bit the terms do not
// name is kept). When `rescheduled` and anything changed, the card's automatic repayments are
// removed and made again under the new terms.
void setCardTerms(Ledger& book, RecordTag* card, CardSettlement terms, RecordTag* payer, bool rescheduled);

} // namespace tavimo
