// Setting up a bank CSV definition from a sample of the bank's file: the sample's lines, the
// line that holds the column headings, and the columns recognised by words in their headings.
#pragma once

#include "foundation/MString.h"
#include "foundation/WordReader.h"
#include "statements/StatementSource.h"

#include <vector>

namespace tavimo {

inline constexpr size_t kSampleLineLimit = 99;

struct CsvSample {
    std::vector<std::vector<MString>> lines; // the fields of each line
    int headerLine = -1;                     // the first line with the most fields; -1 without lines
    bool readable = false;
};

// The first lines of a CSV file (at most kSampleLineLimit).
CsvSample readCsvSample(const MString& path, int encoding = EncodingAnsi);

// Gives each column of the definition that has none the first heading holding one of its words.
// Columns already set stay as they are.
void assignColumnsByHeading(const std::vector<MString>& headings, StatementSource& definition);

} // namespace tavimo
