// Bank and card CSV statements, read through the institution's definition of the columns.
#pragma once

#include "foundation/MString.h"
#include "foundation/WordReader.h"
#include "statements/BankData.h"
#include "statements/StatementSource.h"

namespace tavimo {

// The lines of a bank CSV file. `encoding` is the one for a file without a byte-order mark
// (EncodingAnsi, EncodingUtf8 or EncodingUtf16LE). The error code is 8 when the file cannot be
// read; otherwise, when no line was good, the faults of all lines combined (1 date, 2 amount,
// 4 description), else 0.
StatementRead readBankCsv(const MString& path, const StatementSource& definition,
                          int encoding = EncodingAnsi);

} // namespace tavimo
