// Reading other household books' exports: a CSV file through an import profile, and QIF files
// (the bank, card and cash registers that desktop account books write). Both give ForeignLines.
#pragma once

#include "foundation/MString.h"
#include "statements/ForeignLines.h"
#include "statements/ImportProfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// Larger exports are refused rather than read half.
inline constexpr size_t kForeignFileLimit = 64u << 20;

// The encoding of a byte-order mark (UTF-8 or UTF-16) wins; without one `chosen` (a TextEncoding)
// when the user picked one, else UTF-8 when the bytes read as UTF-8 throughout, else Shift_JIS
// (CP932). The text without the mark; `encoding` gets the TextEncoding used.
MString decodeForeignText(std::string_view bytes, int* encoding = nullptr, int chosen = 0);
// The file's text split into lines (CR LF, LF or CR); false when it cannot be read.
bool readForeignTextLines(const MString& path, std::vector<MString>& lines, int* encoding = nullptr,
                          int chosen = 0);

// The first line's fields (the headings) and up to `count` further lines, split like the import
// splits them: what a column mapping is chosen from.
std::vector<std::vector<MString>> csvPreview(const MString& path, size_t count, int* encoding = nullptr,
                                             int chosen = 0);

// `chosen`: the encoding of a file without a byte-order mark, 0 to tell it from the bytes.
ForeignRead readMappedCsv(const MString& path, const ImportProfile& profile, int chosen = 0);
ForeignRead readQif(const MString& path, int chosen = 0);

// A profile whose every named heading is in `headings` (the first line of a file).
bool profileFits(const ImportProfile& profile, const std::vector<MString>& headings);

} // namespace tavimo
