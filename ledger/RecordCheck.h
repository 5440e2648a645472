// The check of a household book's directory against its record bodies: every tag field that
// mirrors a body field must agree with it, so that what is read from the directory (balances,
// totals) and what is read from the bodies (lists, exports) tell the same story.
#pragma once

#include "foundation/MString.h"

#include <string>
#include <vector>

namespace tavimo {

class BookFile;
struct RecordTag;

// Empty when the tag agrees with the body of its record, else one line saying where it does not.
// For each kind: entries and list records (date key, goods kind, amount, quantity, rough mark),
// fixed-charge templates, events, accounts, private goods, shops and tags, named and fixed
// records and data-chain heads (their kind in the body, and a given value where the body keeps
// it). `tag` is a record in use whose body can be read.
std::string recordMirrorProblem(BookFile& book, RecordTag& tag);

// The full check of the book file at `path` (header, directory, chains and records), opened for
// looking only. Empty when the book is sound; a file that does not open as a book is a problem.
std::vector<std::string> bookFileProblems(const MString& path);

} // namespace tavimo
