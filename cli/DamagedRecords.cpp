/*
 * Decides whether a ledger entry may be shown as data. Its body must be readable, its directory
 * entry must agree with its body, and its date must be possible. reportDamagedEntries runs
 * entryDamage over a date range, prints each problem and returns false if any was found.
 */
#include "cli/DamagedRecords.h"

#include "ledger/EntryRecord.h"
#include "ledger/RecordCheck.h"

#include <cstdio>

namespace tavimo::cli {

std::string entryDamage(Ledger& book, RecordTag& entry) {
    if (!book.record(&entry))
        return "slot " + std::to_string(entry.slot) + " (entry): the body cannot be read";
    std::string problem = recordMirrorProblem(book, entry);
    if (!problem.empty()) return problem;
    const MDate date = readEntry(book.record(&entry)).date;
    // Only month 1–12 and day ≥ 1 are checked; a day past the month's end is not caught here.
    if (date.month() < 1 || date.month() > 12 || date.day() < 1)
        return "slot " + std::to_string(entry.slot) + " (entry): the date cannot be";
    return std::string();
}

bool reportDamagedEntries(Ledger& book, MDate from, MDate to, const char* command) {
    bool sound = true;
    for (RecordTag* entry : book.entriesBetween(from, to))
        if (const std::string problem = entryDamage(book, *entry); !problem.empty()) {
            std::fprintf(stderr, "tavimo-cli %s: damaged record: %s\n", command, problem.c_str());
            sound = false;
        }
    return sound;
}

} // namespace tavimo::cli
