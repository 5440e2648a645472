// What the ledger commands share: the folders the core needs, opening a book as a ledger for
// looking, and the answer policy of --yes/--no.
#pragma once

#include "cli/Args.h"
#include "cli/Console.h"
#include "foundation/Folders.h"
#include "ledger/Ledger.h"

#include <string>

namespace tavimo::cli {

// The folder beside the executable that holds the master goods file (or the installed share
// folder when only that one has it).
MString programFolder();
// The user's folders; --data-folder and --shared-folder replace the data and shared documents
// folders (taken from `args`).
Folders ledgerFolders(Args& args);
// --yes / --no (taken from `args`).
AnswerPolicy answerPolicy(Args& args);

// Opens `path` for looking (nothing is written, no snapshot) and loads the ledger: goods file,
// lists, settings. False after printing why.
bool openLedgerForLooking(Ledger& book, const std::string& path, bool passwordFromStdin);

// An absolute path for a path given on the command line.
MString absolutePath(const std::string& path);

} // namespace tavimo::cli
