// The messages shown for the error codes the readers of statement files report.
#pragma once

#include "foundation/MString.h"
#include "statements/BankData.h"

namespace tavimo {

// The message shown for the error of a read; empty when there is none.
MString statementErrorMessage(const StatementRead& read);
MString statementErrorMessage(int error, StatementFormat format, const MString& stopElement = MString());

} // namespace tavimo
