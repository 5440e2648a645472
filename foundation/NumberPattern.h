// Numbers shown through patterns: up to three sections "positive;negative;zero".
//   #   an optional digit        0   a required digit
//   ,   thousands grouping       'text'  copied unchanged (a ';' inside does not split)
// Any other character (blanks, 円, parentheses) is copied as it stands. The digits appear where
// the first digit placeholder stands. The negative section shows the absolute value; without
// one (or when it is empty) the first section is used with a leading minus. Without a zero
// section 0 goes through the first one, where "#,##" shows no digit at all.
//   formatNumber(-1234, u"#,##  ;'△'#,##  ;'-'  ") == u"△1,234  "
//   formatNumber(1234, u"'('#,###円')'") == u"(1,234円)"
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <string_view>

namespace tavimo {

MString formatNumber(int64_t value, std::u16string_view pattern);

} // namespace tavimo
