// Where an export, a CSV list or a PDF may be written: never over a file a book needs.
#pragma once

#include "foundation/MString.h"

#include <string_view>

namespace tavimo {

class Ledger;

inline constexpr std::u16string_view kExportTargetRefused =
    u"家計簿ファイルや品名ファイルには書き出せません。\n別のファイル名を指定してください。\n\n"
    u"指定したファイル：\n";

// False when `path` is the open book, its recovery snapshot or its goods-name file (by any name
// that leads to the same file), or an existing file that holds a book or a goods-name file.
// Writing an export there would destroy what the books rely on.
bool mayExportTo(const Ledger& book, const MString& path);

} // namespace tavimo
