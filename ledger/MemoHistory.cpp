/*
 * Walks the directory backwards from its last tag and, on a sorted list, stops at the first in-use
 * tag below the dated keys. Only dated entries of the goods with a nonzero memo text id are read,
 * and each memo text counts once.
 */
#include "ledger/MemoHistory.h"

#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <algorithm>

namespace tavimo {

std::vector<MString> memoHistory(Ledger& book, int32_t goodsId, size_t limit) {
    std::vector<MString> memos;
    if (!book.isOpen() || !book.recordsLoaded() || limit == 0) return memos;
    const RecordList& list = book.tags();
    for (RecordTag* tag = list.last(); tag && memos.size() < limit; tag = list.preceding(tag)) {
        // On a sorted list the dated entries are the end of it.
        if (list.sorted() && !tag->isFree() && tag->key < kFirstDatedKey) break;
        if (tag->kind != goodsId || !isDatedEntry(*tag)) continue;
        const uint8_t* b = book.record(tag);
        if (!b || entryMemo(b) == 0) continue;
        MString memo = book.text(entryMemo(b));
        if (memo.empty() || std::find(memos.begin(), memos.end(), memo) != memos.end()) continue;
        memos.push_back(std::move(memo));
    }
    return memos;
}

} // namespace tavimo
