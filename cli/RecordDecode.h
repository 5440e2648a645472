// What a record means, by its kind: for the dump command.
#pragma once

#include "store/BookFile.h"

#include <string>
#include <variant>
#include <vector>

namespace tavimo::cli {

struct DecodedField {
    std::string name;
    std::variant<long long, std::string> value;
};

struct DecodedRecord {
    std::string what; // empty when the kind is not decoded
    std::vector<DecodedField> fields;
};

// The body must be readable (the book unlocked).
DecodedRecord decodeRecord(BookFile& book, RecordTag* tag);

} // namespace tavimo::cli
