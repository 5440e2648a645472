// The e-money reader settings of a book (kind 64): which reader program fetches the history of
// a transit card and of the other prepaid cards. The goods conversion rules the statement import
// also keeps are ledger records (ledger/ConversionRuleRecord.h).
//
// A fixed record: 0 int32 64; 46 the card family (10 transit cards, anything else the other
// prepaid cards); 56 int32 text chain of the reader program's path.
#pragma once

#include "foundation/MString.h"

namespace tavimo {

class Ledger;

namespace emoney {
inline constexpr int kFamily = 46;
inline constexpr int kProgram = 56;
} // namespace emoney

inline constexpr int kTransitCards = 10;
inline constexpr int kPrepaidCards = 20;

// The reader program stored for the family (transit or not), empty when none.
MString emoneyReaderProgram(Ledger& book, int family);
// Stores the path in the family's setting, made when missing; an empty path removes it.
void setEmoneyReaderProgram(Ledger& book, int family, const MString& path);

} // namespace tavimo
