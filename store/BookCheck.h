// A full check of a book opened for inspection: header, directory and every chain. Used by the
// command-line checker and the fuzz target; reads nothing outside the slot area.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavimo {

class BookFile;

struct BookCheckResult {
    std::vector<std::string> problems; // one line each; empty when the book is sound
    size_t records = 0;                // tags in use
    size_t freeSlots = 0;
    size_t textChains = 0;
    size_t dataChains = 0;
    bool chainsChecked = false; // false when the bodies could not be read (locked or no directory)
};

// `book` is open (any mode). The directory is loaded when it is not yet; chains are checked when
// the bodies can be read (unlocked).
BookCheckResult checkBook(BookFile& book);

} // namespace tavimo
