// Shops, shop groups and tags: made with a name asked for, renamed, deleted.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavimo {

class Ledger;
struct RecordTag;

// Kind 69 (shop group), 70 (shop) or 73 (tag). Without a name the line input asks; a longer
// answer is cut to 20 characters with a message. An existing record of that name is returned.
RecordTag* newListItemAsked(Ledger& book, int32_t kind,
                            std::optional<std::u16string_view> name = std::nullopt);
// The line input asks for a new name until no other record of the kind has it; cancelling keeps
// the old name. True when a name was stored.
bool renameListItem(Ledger& book, RecordTag* item);
// The same without asking: false (after the message) when another record has the name.
bool renameListItemTo(Ledger& book, RecordTag* item, std::u16string_view name);
// Puts a shop into the group numbered `groupNumber` (0: no group). Group rows are left as they
// are. True when the shop changed.
bool setShopGroup(Ledger& book, RecordTag* shop, int groupNumber);
// Refused (with its message) while a dated entry refers to the item; asks first. The shops of a
// deleted group leave the group.
bool deleteListItem(Ledger& book, RecordTag* item, bool confirm = true);

} // namespace tavimo
