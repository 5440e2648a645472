// The list-item layout of shops, shop groups (kind 70) and tags (kind 73): int32 kind at 0; name
// at 4, 20 units and a terminating 0; int16 at 56 1 for a shop group; int16 at 58 the group's
// number, or for a shop the number of its group (0 none); int32 0 at 60. Tag key = the kind.
#pragma once

#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavimo {

namespace listitem {
inline constexpr int kKind = 0;
inline constexpr int kName = 4;
inline constexpr int kGroupMark = 56;
inline constexpr int kGroupNumber = 58;
} // namespace listitem

MString listItemName(const uint8_t* body);
void setListItemName(uint8_t* body, std::u16string_view name);
bool listItemIsGroup(const uint8_t* body);
void setListItemIsGroup(uint8_t* body, bool group);
int listItemGroupNumber(const uint8_t* body);
void setListItemGroupNumber(uint8_t* body, int number);

std::array<uint8_t, 64> makeListItemBody(int32_t kind, std::u16string_view name, bool group = false,
                                         int groupNumber = 0);

} // namespace tavimo
