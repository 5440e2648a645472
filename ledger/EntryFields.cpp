/*
 * Reads a stored entry's fields through the book, giving defaults when there is no body.
 */
#include "ledger/EntryFields.h"

#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"

namespace tavimo {

EntryFields readEntry(Ledger& book, RecordTag* entry) {
    const uint8_t* b = entry ? book.record(entry) : nullptr;
    return b ? readEntry(b) : EntryFields{};
}

} // namespace tavimo
