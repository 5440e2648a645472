// Lines taken from another household book's export (a CSV file read through a column mapping,
// or a QIF file): one money movement each, with the category names the other book used.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "statements/BankData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavimo {

struct RecordTag;

// Why a line is not booked.
enum class ForeignSkip : int {
    None = 0,
    NotCounted,   // the other book left it out of its sums (計算対象 0)
    InBook,       // an entry of that day, amount and text is already in the book
    Unreadable,   // no date or no amount
    TransferPair, // the other half of a transfer booked from its first half
};

struct ForeignLine {
    int lineNumber = 0; // in the file, from 1
    MDate date;
    MString dateText;
    int32_t amount = 0; // signed: below 0 money went out of the account
    MString description;
    MString category;    // 大項目, or the part of a QIF category before ":"
    MString subCategory; // 中項目, or the rest
    MString accountName;
    MString memo;
    MString id;
    bool transfer = false;

    // Filled by the mapping and the checks against the book.
    ForeignSkip skip = ForeignSkip::None;
    bool selected = true;
    int32_t goods = 0;
    RecordTag* account = nullptr;
    // The other account of a transfer (money goes from `account` to it), none otherwise.
    RecordTag* transferAccount = nullptr;
    // An entry typed by hand that this line may be ("入力済みの可能性"): shown, not ticked.
    RecordTag* typedMatch = nullptr;

    bool bookable() const { return skip == ForeignSkip::None; }
    int direction() const { return amount < 0 ? DirectionOut : DirectionIn; }
    int32_t magnitude() const { return amount < 0 ? -amount : amount; }
    // "大項目/中項目": the key a remembered category mapping is found by.
    MString categoryKey() const;
};

struct ForeignRead {
    std::vector<ForeignLine> lines;
    int encoding = 0; // TextEncoding of the file
    MString error;    // a message for the user when nothing could be read
};

} // namespace tavimo
