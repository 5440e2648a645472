// Splits one line into fields: at tabs when the line holds a tab, otherwise at commas.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <vector>

namespace tavimo {

class CsvReader {
public:
    // Replaces the contents with the fields of `line`; returns the first field, or none when the
    // line is none or holds no field (empty, or starting with CR or LF). The pointers returned
    // here and by field() stay valid until the next parse.
    const MString* parse(const MString* line);
    const MString* parse(const MString& line) { return parse(&line); }

    size_t count() const { return fields_.size(); }
    // Fields are numbered from 0; none beyond the last one.
    const MString* field(size_t index) const { return index < fields_.size() ? &fields_[index] : nullptr; }
    bool tabMode() const { return tab_; }
    // Every field of the line was empty (also when there was none).
    bool allFieldsEmpty() const { return allEmpty_; }

private:
    std::vector<MString> fields_;
    bool tab_ = false;
    bool allEmpty_ = true;
};

} // namespace tavimo
