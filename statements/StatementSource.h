// Statement source definitions (kind 47): how one institution's statement file is read, kept in
// the book, with the predefined ones for the common banks and the link from an account to the
// definition it imports from.
//
// Body: 0 int32 47; 4 name, 20 units and a terminating 0; 46 account kind (42 bank, 43 card, 40
// made in the dialog); 47 int8 header line (negative: none); 48 low 4 bits file type (0 OFX,
// 1 CSV), high 4 bits date layout (2: year, month and day in three columns); 49 low 4 bits date
// column, high 4 bits description column; 50 high 4 bits money-in column, low 4 bits money-out
// column; 51 low 4 bits balance column, high 4 bits detail column; 52 int32 text chain of the
// institution's web address; 56 int32 text chain of the address to connect to; 60 reserved.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

namespace source {
inline constexpr int kName = 4;
inline constexpr int kAccountKind = 46;
inline constexpr int kHeaderLine = 47;
inline constexpr int kTypeAndLayout = 48;
inline constexpr int kDateAndDescription = 49;
inline constexpr int kInAndOut = 50;
inline constexpr int kBalanceAndDetail = 51;
inline constexpr int kHomeAddress = 52;
inline constexpr int kConnectAddress = 56;
inline constexpr size_t kNameUnits = 20;
} // namespace source

inline constexpr int kNoColumn = 15;
inline constexpr int kSourceFileOfx = 0;
inline constexpr int kSourceFileCsv = 1;
inline constexpr int kThreeColumnDate = 2;
inline constexpr int kSourceMadeByUser = 40; // account kind of a definition made without one

struct StatementSource {
    MString name;
    int accountKind = kSourceMadeByUser;
    int headerLine = -1; // lines up to and including it are skipped
    int fileType = kSourceFileCsv;
    int dateLayout = 0;
    // Columns from 0; kNoColumn for none. The money-in column alone may hold signed amounts.
    int dateColumn = kNoColumn;
    int descriptionColumn = kNoColumn;
    int detailColumn = kNoColumn;
    int inColumn = kNoColumn;
    int outColumn = kNoColumn;
    int balanceColumn = kNoColumn;
    // Kept in text chains, not in the body.
    MString homeAddress;
    MString connectAddress;

    // The fields of the body (the addresses stay empty).
    static StatementSource fromBody(const uint8_t* body);
    // Writes kind, name and the column bytes (a column outside 0-14 as none; an OFX definition
    // has no column bytes). Offsets 52-63 are left alone.
    void toBody(uint8_t* body) const;
};

// The definitions made for a book that has none, and again on request, in this order.
const std::vector<StatementSource>& predefinedStatementSources();

// ---- definitions in a book ----
// In list order.
std::vector<RecordTag*> statementSources(Ledger& book);
// Body and addresses of a definition record.
StatementSource readStatementSource(Ledger& book, RecordTag* tag);
// A new record; `first` places it before the other definitions, else after them.
RecordTag* addStatementSource(Ledger& book, const StatementSource& definition, bool first = true);
// Rewrites body and addresses of an existing definition.
bool updateStatementSource(Ledger& book, RecordTag* tag, const StatementSource& definition);
// Frees the record and its address chains, and unlinks every account that imported from it.
void removeStatementSource(Ledger& book, RecordTag* tag);
// One place up (-1) or down (+1) in the list; false at either end.
bool moveStatementSource(Ledger& book, RecordTag* tag, int step);
// Writes the predefined definitions when the book has none; the number of definitions.
size_t ensureStatementSources(Ledger& book);
// Removes the bank and card definitions (kinds 42 and 43) and writes the predefined ones again;
// the user's own definitions and the accounts linked to them stay.
void recreateStatementSources(Ledger& book);

// ---- the link of an account (kind 40-45 record) to its definition ----
// The account's list item (kind 38), none when it has none.
RecordTag* accountListItem(Ledger& book, const RecordTag* account);
// The definition the account imports from, none when unlinked or the link is stale.
RecordTag* statementSourceOf(Ledger& book, const RecordTag* account);
// `source` none unlinks. False when the account has no list item.
bool linkStatementSource(Ledger& book, const RecordTag* account, const RecordTag* source);

} // namespace tavimo
