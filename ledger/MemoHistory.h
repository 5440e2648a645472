// The memos a goods was booked with before, offered when a memo is typed for it again.
#pragma once

#include "foundation/MString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavimo {

class Ledger;

// Up to `limit` distinct non-empty memos of the dated entries of `goodsId`, newest first (the
// entries walked from the end of the book backwards).
std::vector<MString> memoHistory(Ledger& book, int32_t goodsId, size_t limit = 10);

} // namespace tavimo
