// The one way into a book for every command: the options they share (--password-stdin, --yes/--no,
// --data-folder, --shared-folder), the console answering the core's questions, opening the book
// for looking or for a change, and closing it again with the exit code that follows from it.
// A command reads its own options and words and hands the work on the open book to withLedger
// (or withBook, for the commands that look at the book file alone).
#pragma once

#include "cli/Args.h"
#include "cli/Console.h"
#include "cli/Json.h"
#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "ledger/Ledger.h"
#include "store/BookFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavimo::cli {

// Looking writes nothing (no snapshot, no save, no backup); a change saves the book at the end and
// makes the day's backup.
enum class LedgerMode { Read, Change };

// Whether a command takes --yes/--no to answer the core's questions; without them every question
// is refused (answered "no" and printed).
enum class Answers { Refused, FromOptions };

// The options every command on a book shares.
struct BookOptions {
    bool passwordFromStdin = false;
    Folders folders;
};

// --password-stdin, for the commands that look at the book file alone; every question is refused.
BookOptions takeBookOptions(Args& args);
// --password-stdin, --data-folder, --shared-folder and, with Answers::FromOptions, --yes/--no, for
// the commands on a ledger; the console answers are installed.
BookOptions takeLedgerOptions(Args& args, Answers answers);

// The words after the options, when there are `count` of them; none after the usage message
// "tavimo-cli COMMAND: ..." (the word left over, or `missing`).
std::optional<std::vector<std::string>> takeWords(Args& args, const char* command, size_t count = 1,
                                                  const char* missing = "give one book");

// What a command's work on its ledger came to: its exit code, and what it prints on standard
// output only once the book was written.
struct Outcome {
    Outcome(int code, std::string afterSave = std::string()) : code(code), afterSave(std::move(afterSave)) {}
    int code;
    std::string afterSave;
};

// Opens the book at `path` as a ledger (asking for its password when it is locked, the goods-name
// file looked for in the options' folders), runs `work` on it and closes it. A book that cannot be
// opened, or a change that cannot be written, gives exit 1 after its message. `work` may close the
// book itself first (closeWithoutSaving, closeLedger(false)) to leave it as it was.
int withLedger(const BookOptions& options, const std::string& path, LedgerMode mode,
               const std::function<Outcome(Ledger&)>& work);
// Opens the book file at `path` for looking only and runs `work` on it. With `unlock` a locked book
// asks for its password; without, it stays locked (its directory can still be read).
int withBook(const BookOptions& options, const std::string& path, bool unlock,
             const std::function<int(BookFile&)>& work);

// Asks for the password of a locked book until it is right (a few tries on a terminal, one from
// standard input). False after the mismatch message.
bool unlockBook(BookFile& book, bool passwordFromStdin);

// The user's folders; --data-folder and --shared-folder replace the data and shared documents
// folders (taken from `args`).
Folders ledgerFolders(Args& args);
// --yes / --no (taken from `args`).
AnswerPolicy answerPolicy(Args& args);
// An absolute path for a path given on the command line.
MString absolutePath(const std::string& path);

// "2025-01-05 13:40" (the time only when the value has one).
std::string formatDate(MDate date);

} // namespace tavimo::cli
