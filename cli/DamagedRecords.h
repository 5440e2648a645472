// Readers never print a damaged record as if it were data: they name it on standard error and
// fail instead.
#pragma once

#include "foundation/DateValue.h"
#include "ledger/Ledger.h"

#include <string>

namespace tavimo::cli {

// Why the entry is damaged (its directory entry and body disagree, or its date cannot be), or
// empty when it is sound. The body must be readable.
std::string entryDamage(Ledger& book, RecordTag& entry);

// Names every damaged entry between `from` and `to` (null: open-ended) on standard error as
// "tavimo-cli COMMAND: damaged record: ..."; false when there was one.
bool reportDamagedEntries(Ledger& book, MDate from, MDate to, const char* command);

} // namespace tavimo::cli
