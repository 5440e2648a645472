// What an entry holds, for the code that makes, shows or edits entries without knowing where each
// field lies in the body.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>

namespace tavimo {

class Ledger;
struct RecordTag;

// The fields a caller assembles for a new entry.
struct EntryFields {
    MDate date;
    int32_t goods = 0;
    int32_t shop = 0;
    int32_t account = 0;
    int32_t kindCode = 4;
    int32_t tag = 0;
    int32_t statementNumber = 0;
    int32_t receipt = 0;
    int32_t outsideTax = 0;
    int32_t memo = 0;
    int32_t quantity = 1;
    int32_t amount = 0;
};

EntryFields readEntry(const uint8_t* body);
// The fields of a stored entry; empty fields for a record without a body.
EntryFields readEntry(Ledger& book, RecordTag* entry);

} // namespace tavimo
