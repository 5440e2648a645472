// CSV splitting of arbitrary UTF-16 lines: no crash, no hang, and every field lies inside the line.
#include "foundation/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavimo::MString line = tavimo::MString::fromRaw(data, size);
    tavimo::CsvReader csv;
    const tavimo::MString* first = csv.parse(line);
    if ((first == nullptr) != (csv.count() == 0)) abort();
    size_t total = 0;
    bool anyText = false;
    for (size_t i = 0; i < csv.count(); ++i) {
        const tavimo::MString* field = csv.field(i);
        if (!field) abort();
        total += field->length();
        anyText = anyText || !field->empty();
    }
    if (total > line.length() || csv.field(csv.count()) != nullptr) abort();
    if (csv.count() > 0 && anyText == csv.allFieldsEmpty()) abort();
    // A second parse replaces the first.
    csv.parse(tavimo::MString(u"a,b"));
    if (csv.count() != 2) abort();
    return 0;
}
