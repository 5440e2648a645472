// Histories of prepaid electronic-money cards, as the outside card-reader programs write them:
// the card line ("カードID=..."), a heading line, then one line per use, newest first.
//
// Columns used: 0 date; 2 and 3 line and station of a trip; 5 and 6 line and station where it
// ended; 7 amount (positive: paid, else received); 8 balance after the use; 9 description.
#pragma once

#include "foundation/MString.h"
#include "foundation/WordReader.h"
#include "statements/BankData.h"

namespace tavimo {

// The first line of the file holds "カードID=".
bool isEmoneyHistory(const MString& path, int encoding = EncodingAnsi);

// The lines of an e-money history; the card line as source text. Error 3 when the balances of all
// lines add up to 0, 11 when the file cannot be read or is no history.
StatementRead readEmoneyHistory(const MString& path, int encoding = EncodingAnsi);

} // namespace tavimo
