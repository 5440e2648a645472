// A full check of a book opened for inspection: header, directory and every chain. Used by the
// command-line checker and the fuzz target; reads nothing outside the slot area.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tavimo {

class BookFile;
struct RecordTag;

struct BookCheckResult {
    std::vector<std::string> problems; // one line each; empty when the book is sound
    size_t records = 0;                // tags in use
    size_t freeSlots = 0;
    size_t textChains = 0;
    size_t dataChains = 0;
    bool chainsChecked = false; // false when the bodies could not be read (locked or no directory)
};

// A check of the records' meaning that a layer above adds: called for every record in use when
// the bodies can be read; the problem it finds in the record, or empty.
using RecordCheck = std::function<std::string(BookFile& book, RecordTag& tag)>;

// `book` is open (any mode). The directory is loaded when it is not yet; chains (and the records,
// with `recordCheck`) are checked when the bodies can be read (unlocked).
BookCheckResult checkBook(BookFile& book, const RecordCheck& recordCheck = {});

} // namespace tavimo
