// Realistic household books for the benchmarks and the large-book tests, written through the
// ledger's own operations: receipts of groceries with outside tax, eating out, transport,
// monthly fixed charges and salary, card purchases with automatic repayments, weekly transfers,
// balance adjustments and monthly budgets for every category. The same seed and size always
// give the same book.
#pragma once

#include "foundation/DateValue.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavimo::bench {

struct BookPlan {
    int years = 20;
    unsigned seed = 1;
    // The first day booked; the book runs `years` whole years from here.
    MDate start = MDate::make(2006, 1, 1);
};

struct BookReport {
    size_t entries = 0;   // dated entries
    size_t withMemo = 0;  // dated entries carrying a memo
    size_t budgets = 0;   // budget records
    size_t records = 0;   // records in use of every kind
    int64_t fileSize = 0; // bytes, after close
    double seconds = 0;   // time spent writing the book
    MDate last;           // the last day booked
};

// The name the book gets in its folder, and the goods file kept beside it.
inline constexpr const char* kBookFileName = "household.tdb";

// Writes a new book into `folder` (made when missing; an older book there is replaced) with the
// master goods file `masterGoods` copied beside it as the book's goods file. False when the book
// could not be made.
bool generateBook(const std::filesystem::path& folder, const std::filesystem::path& masterGoods,
                  const BookPlan& plan, BookReport* report = nullptr);

// The master goods file of the build: beside the running executable, or under `buildFolder`/bin.
std::filesystem::path findMasterGoods(const std::filesystem::path& buildFolder = {});

} // namespace tavimo::bench
