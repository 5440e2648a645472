// Reading the tab-separated text files back into a book: the household data (entries, budgets,
// fixed charges, accounts, shops, private goods and conversion rules), the private goods alone,
// the calendar events and the diary; and rebuilding a book from a household data file.
// Questions and notices go through MsgBox; a "no" ends the reading and keeps what was read.
#pragma once

#include "foundation/MString.h"

namespace tavimo {

class Ledger;

enum class ImportOutcome {
    Done,    // the whole file was read; the book was saved
    Stopped, // the user ended the reading; what was read is kept and saved
    Failed,  // an account or goods could not be had (or the file not read): the caller closes the book
};

// Each needs an open ledger.
ImportOutcome importHouseholdData(Ledger& book, const MString& path);
ImportOutcome importPrivateGoods(Ledger& book, const MString& path);
ImportOutcome importEvents(Ledger& book, const MString& path);
ImportOutcome importDiary(Ledger& book, const MString& path);

// "Import and create new": `book` holds no open file. Takes the goods-name file the text names
// (asking before the default one is used instead), makes the new book at `newBookPath`, reads the
// household data into it, saves and closes it. False after a message; the caller then opens
// nothing. `outcome` tells how the reading ended.
bool importIntoNewBook(Ledger& book, const MString& textPath, const MString& newBookPath,
                       ImportOutcome* outcome = nullptr);

// The leading number of a field: blanks, sign, digits and a decimal point; reading stops at the
// first other character (0 when there is no number).
double leadingNumber(std::u16string_view text);

} // namespace tavimo
