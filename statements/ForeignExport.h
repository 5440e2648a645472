// Leaving is easy too: the whole book as a CSV file in the common household service's layout
// (the layout the shipped import profile reads), and the writing of such export files.
#pragma once

#include "foundation/MString.h"

#include <string>

namespace tavimo {

class Ledger;

// UTF-8 with the byte-order mark, CR LF; the heading
// 計算対象,日付,内容,金額（円）,保有金融機関,大項目,中項目,メモ,振替,ID and one line per entry (money
// moved between two accounts: a line on each, marked 振替 1), the amount signed as it changes
// the account.
std::string commonLayoutCsv(Ledger& book);

// Writes `bytes` at `path` through a temporary file beside it, flushed to the disk and renamed
// over the old file, so that a failed write never leaves half a file. False when it failed.
bool writeExportFile(const Ledger& book, const MString& path, const std::string& bytes);

} // namespace tavimo
