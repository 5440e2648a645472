/*
 * Decodes a list item's body into a ListItem; a null tag also yields the default, empty item.
 */
#include "ledger/ListItems.h"

#include "ledger/Ledger.h"
#include "ledger/ListItemRecord.h"

namespace tavimo {

ListItem readListItem(Ledger& book, RecordTag* item) {
    const uint8_t* b = item ? book.record(item) : nullptr;
    if (!b) return {};
    return {listItemName(b), listItemIsGroup(b), listItemGroupNumber(b)};
}

} // namespace tavimo
