// Finding entries by words typed into one field: period words (今月, 前月, 今年, 前年 and their
// synonyms), an amount, and names of goods, categories, accounts and shops or memo text. Also the
// search history the book keeps.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <string_view>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

enum class SearchMode {
    New = 0,     // a new result from the whole book
    Add = 10,    // the displayed result and the matches of the whole book
    Narrow = 20, // the displayed entries that match
};

struct SearchResult {
    MString title;
    std::vector<RecordTag*> entries; // in stored order
};

// The words of a search text: blanks and ideographic spaces separate them.
std::vector<MString> searchWords(std::u16string_view text);

// Runs a search on the book as of its current date; `today` decides the titles of period words.
// `displayed` is the result shown now (used by Add and Narrow). Nothing (an empty title) for a
// text without words.
SearchResult runSearch(Ledger& book, std::u16string_view text, SearchMode mode,
                       const std::vector<RecordTag*>& displayed, MDate today);

// ---- history ----

inline constexpr size_t kSearchHistoryStored = 21;
inline constexpr size_t kSearchHistoryUnits = 28;

// The stored texts, most recent first; a book without any starts with the usual searches.
std::vector<MString> loadSearchHistory(Ledger& book);
// Writes the first 21 texts back, reusing the records there are before making new ones; records
// left over are freed.
void saveSearchHistory(Ledger& book, const std::vector<MString>& history);
// Puts `text` at the top (moving it when it is already there).
void pushSearchHistory(std::vector<MString>& history, std::u16string_view text);

} // namespace tavimo
