// What the book commands share: opening a book for a command, asking for its password, and
// small output helpers.
#pragma once

#include "cli/Json.h"
#include "foundation/DateValue.h"
#include "store/BookFile.h"

#include <string>

namespace tavimo::cli {

// Opens `path` for looking only (no snapshot, nothing written). When the book is locked and
// `unlock` is set, the password is asked for (standard input or terminal). False after printing why.
bool openForLooking(BookFile& book, const std::string& path, bool unlock, bool passwordFromStdin);
// Asks for the password of a locked book until it is right (a few tries on a terminal, one from
// standard input). False after the mismatch message.
bool unlockBook(BookFile& book, bool passwordFromStdin);

// "2025-01-05 13:40" (the time only when the value has one).
std::string formatDate(MDate date);

} // namespace tavimo::cli
