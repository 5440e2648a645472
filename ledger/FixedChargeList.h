// The list of the fixed-charge templates as the management dialog shows it, and the changes made
// from that list: the applied and automatic-entry marks and deleting a template.
#pragma once

#include "foundation/MString.h"

#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

struct FixedChargeRow {
    RecordTag* record = nullptr;
    bool applied = false;
    bool autoEntry = false;
    bool income = false; // the goods is on the income side
    MString month, day, category, goods, amount, kind, account, move;
};

// One row per template in list order.
std::vector<FixedChargeRow> fixedChargeRows(Ledger& book);

// Clearing "applied" clears automatic entry too; setting automatic entry sets "applied".
void setFixedChargeApplied(Ledger& book, RecordTag* record, bool on);
void setFixedChargeAutoEntry(Ledger& book, RecordTag* record, bool on);
// Deletes the template; its goods loses the account-goods mark when no account is made from it,
// and its in-use marks are worked out again.
bool deleteFixedCharge(Ledger& book, RecordTag* record);

} // namespace tavimo
