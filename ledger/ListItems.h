// What a list item (a shop, a shop group or a tag) holds, read once for the code that shows or
// picks them without knowing where each field lies in the body.
#pragma once

#include "foundation/MString.h"

namespace tavimo {

class Ledger;
struct RecordTag;

struct ListItem {
    MString name;
    bool group = false;  // a shop group
    int groupNumber = 0; // a group's own number, or the number of a shop's group; 0 none
};

// Empty for a record without a body.
ListItem readListItem(Ledger& book, RecordTag* item);

} // namespace tavimo
