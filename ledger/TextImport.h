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

// How a reading ended and how many of the file's lines went into the book. Header lines, the
// goods-name file line, blank lines and the lines a file kind does not carry count as neither.
struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Failed;
    int taken = 0;   // lines read into the book
    int refused = 0; // lines left out: malformed, out of range, refused by a question or unknown
};

// Each needs an open ledger.
ImportResult importHouseholdData(Ledger& book, const MString& path);
ImportResult importPrivateGoods(Ledger& book, const MString& path);
ImportResult importEvents(Ledger& book, const MString& path);
ImportResult importDiary(Ledger& book, const MString& path);

// "Import and create new": `book` holds no open file. Takes the goods-name file the text names
// (asking before the default one is used instead), makes the new book at `newBookPath`, reads the
// household data into it, saves and closes it. False after a message; the caller then opens
// nothing. `result` tells how the reading ended.
bool importIntoNewBook(Ledger& book, const MString& textPath, const MString& newBookPath,
                       ImportResult* result = nullptr);

// The leading number of a field: blanks, sign, digits and a decimal point; reading stops at the
// first other character (0 when there is no number).
double leadingNumber(std::u16string_view text);

} // namespace tavimo
