// The book as a plain-text double-entry journal, the form the common command-line accounting
// tools read: one transaction per entry (the lines of one receipt together), accounts as
// "Assets:現金支払" or "Liabilities:クレジットカード", goods as "Expenses:食費:野菜" or
// "Income:収入:給与", amounts in whole yen ("-198 JPY").
#pragma once

#include "foundation/MString.h"

#include <string>

namespace tavimo {

class Ledger;

// UTF-8 text, LF line ends.
std::string journalText(Ledger& book);
// An account or category name as one part of a journal account: no ":" (it separates the parts),
// no tab and no double blank (which end the name), no ";" (a comment).
MString journalNamePart(std::u16string_view name);

} // namespace tavimo
