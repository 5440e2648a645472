// The rows of the day list: the entries of the book's current date (or of the accounting month
// up to it), as the input sheet shows them, and the moves between days that have entries.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

struct DayListRow {
    RecordTag* entry = nullptr;
    MString date;     // "/d"
    MString category; // the goods' category, "［振替］", "仮登録品名" or "(未登録)"
    MString goods;    // the goods name (with "　×n"), "…へ" or "…から"
    MString amount;   // "+" in front for income
    MString account;
    MString shop; // " " when none
    MString note; // tag name and short memo
    bool income = false;
    bool rough = false;
    bool changed = false;           // stored or changed since the book was opened
    bool balanceAdjustment = false; // accepts only memo edits
    bool hasTag = false;
    bool fromStatement = false; // booked by a statement import: its amount is not edited here
};

// The first and last day the list covers: the current date alone, or with `monthSoFar` the
// accounting month (closing day `closingDay`) from its first day through the current date.
MDate dayListStart(MDate current, bool monthSoFar, int closingDay);

// The rows, in stored order. `touched`: the entries stored or changed since the book opened.
std::vector<DayListRow> buildDayList(Ledger& book, MDate current, bool monthSoFar,
                                     const std::unordered_set<const RecordTag*>* touched = nullptr);

// The nearest day before (direction < 0) or after `current` that has entries; one day further
// when there is none.
MDate dataDayFrom(Ledger& book, MDate current, int direction);

// Swaps an entry with its neighbour of the same day in the stored order (`up`: the one before).
// False when there is none.
bool moveEntryWithinDay(Ledger& book, RecordTag* entry, bool up);

// "選択したデータを " + the date ("W") + " に移動します。..." (the question of a date-cell edit).
MString moveDateQuestion(MDate date);

// Moves an entry to another day, keeping its time of day. None when refused.
RecordTag* moveEntryToDate(Ledger& book, RecordTag* entry, MDate date);

} // namespace tavimo
