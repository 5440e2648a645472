// Statement lines as the readers of statement files give them, and the error codes they report.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavimo {

enum BankLineState : int {
    LineDone = 0,       // not to be booked: already in the book, or booked now
    LineReady = 1,      // ready to book
    LineNotBookable = 2 // an error or a zero amount
};

enum BankDirection : int {
    DirectionUnknown = 0,
    DirectionOut = 1, // 出金
    DirectionIn = 2,  // 入金
};

// Per-line faults of a bank CSV line; the file's error code combines them.
enum BankLineError : int {
    LineDateError = 1,
    LineAmountError = 2,
    LineDescriptionError = 4,
};

// One statement line: one row of the import grid.
struct BankData {
    int state = LineNotBookable;
    MDate date;
    // The date as written in the file, kept for showing when it did not read as a date.
    MString dateText;
    int32_t goods = 0; // goods id to book under, 0 until chosen
    int direction = DirectionUnknown;
    int32_t amount = 0; // yen, never negative
    // OFX: the last 9 digits of the transaction id; CSV: the balance (or the amount without
    // one); e-money: the balance.
    int32_t transactionNumber = 0;
    bool hasBalance = false; // without one the grid shows "--"
    int32_t balance = 0;
    int32_t settleGoods = 0; // goods id of an automatic entry this line may settle, 0 none
    MString description;
    // E-money trips: line, station, second line, second station.
    std::array<MString, 4> trip;
    int errors = 0; // BankLineError bits (bank CSV)
};

enum class StatementFormat : int { Ofx, BankCsv, Emoney };

// Error codes: 1-7 CSV faults (bits of BankLineError; 3 is also the e-money balance fault),
// 8 a CSV file that could not be read, 11-16 OFX faults (11 is also an e-money read failure).
enum StatementError : int {
    StatementOk = 0,
    StatementDateError = 1,
    StatementAmountError = 2,
    StatementBalanceError = 3, // e-money: the balances add up to 0
    StatementDescriptionError = 4,
    StatementCsvUnreadable = 8,
    OfxReadFailure = 11,
    OfxNotYen = 12,
    OfxUnsupported = 13,
    OfxNoDate = 14,
    OfxNoAmount = 15,
    OfxEmpty = 16,
};

struct StatementRead {
    StatementFormat format = StatementFormat::Ofx;
    std::vector<BankData> lines;
    int error = StatementOk;
    // OFX: the institution, account number and statement kind; e-money: the card line.
    MString sourceText;
    // OFX: the element at which the parse stopped, empty when it did not stop.
    MString stopElement;
};

} // namespace tavimo
