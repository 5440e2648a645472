// From a statement file to entries in the book: opening the file by its extension (and keeping a
// copy beside the book), choosing the goods of each line, recognising the lines already booked,
// and booking the ready lines into one account. Also the asked forms of removing and recreating
// the source definitions.
#pragma once

#include "foundation/MString.h"
#include "statements/BankData.h"
#include "statements/StatementSource.h"

#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// The folder beside the book that keeps a copy of every imported file.
inline constexpr std::u16string_view kStatementCopyFolder = u"csvFile";

enum class StatementOpenOutcome {
    Read,             // the file was read (its own error code may still be set)
    UnknownExtension, // neither OFX, TXT nor CSV
    NeedsFileType,    // a bank CSV file without a CSV definition to read it by
};

struct StatementOpen {
    StatementOpenOutcome outcome = StatementOpenOutcome::Read;
    MString message; // the refusal shown for the two other outcomes
    StatementRead read;
    int encoding = 0;         // the encoding a CSV file was read in
    bool decodeFault = false; // a CSV file's text does not decode in that encoding
};

// The warning for a file whose text does not decode in the encoding it was read in.
inline constexpr std::u16string_view kStatementDecodeWarning =
    u"ファイルの文字を正しく読み取れませんでした。\n\n文字コードの選択を確認してください。";

// The encoding a statement CSV file without a byte-order mark is read in: `chosen`, or for 0
// what the file's bytes tell (UTF-8 or the system code page).
int statementTextEncoding(const MString& path, int chosen);

// Reads `path` by its extension: OFX and TXT as OFX; CSV as an e-money history when its first
// line holds "カードID=", else by `definition` when it is a CSV definition. A CSV file without a
// byte-order mark is read in `encoding`, or with encoding 0 in what its bytes tell (UTF-8 or the
// system code page). Shows nothing.
StatementOpen openStatementFile(const MString& path, const StatementSource* definition, int encoding);

// Copies `path` into the copy folder beside `bookPath` (made when missing) under a free name:
// the file's name, "(n)" when taken, and the extension in upper case. A file already in that
// folder is not copied again. The copy's path (or `path` itself), empty when it failed.
MString keepStatementCopy(const MString& bookPath, const MString& path);

// Lines that cannot be booked get no goods; the others that have none are given one by the
// conversion rules, then by a goods of the description's name, else by the fallback.
void chooseGoods(Ledger& book, std::vector<BankData>& lines);
// Ready lines already in the book (an imported entry on that day with the line's transaction
// number, on `account` or under its goods) become done. The number of lines marked.
int markAlreadyBooked(Ledger& book, std::vector<BankData>& lines, const RecordTag* account);
// After a read: no goods for lines that cannot be booked, then both of the above.
void prepareStatementLines(Ledger& book, std::vector<BankData>& lines, const RecordTag* account);

// "三菱UFJ銀行(CSV)", the file type's name, or the kind of history.
MString statementSourceLabel(const StatementSource* definition, StatementFormat format);

struct BookedLine {
    size_t line = 0;            // index in the lines
    RecordTag* entry = nullptr; // the entry made, or the automatic entry settled
    bool settled = false;
    bool transfer = false; // booked as money moved from another account into the target
};

struct BookingResult {
    bool refused = false; // the question was answered no, or the account is not the book's
    std::vector<BookedLine> booked;
};

// Books the ready lines with goods into `account`: the oldest first (`newestFirst` for e-money
// histories), an automatic entry settled where a line may settle one, new imported entries
// otherwise. With `label` the confirmation question is asked first. Booked lines become done;
// when anything was booked the book is committed and the done message shown.
BookingResult bookStatementLines(Ledger& book, std::vector<BankData>& lines, RecordTag* account,
                                 bool newestFirst, const MString* label = nullptr);

// Removing a definition and writing the predefined ones again, each after its question.
bool removeStatementSourceAsked(Ledger& book, RecordTag* definition);
bool recreateStatementSourcesAsked(Ledger& book);

} // namespace tavimo
