#include "cli/DamagedRecords.h"

#include "ledger/EntryRecord.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordCheck.h"

#include <cstdio>

namespace tavimo::cli {

std::string recordDamage(BookFile& book, RecordTag& tag) {
    if (tag.isFree() || tag.slot < 0 || tag.slot >= book.tags().slotCount()) return std::string();
    std::string problem = recordMirrorProblem(book, tag);
    if (!problem.empty() || !isEntryKind(tag.kind)) return problem;
    const MDate date = readEntry(book.body(&tag)).date;
    if (date.month() < 1 || date.month() > 12 || date.day() < 1)
        return "slot " + std::to_string(tag.slot) + " (entry): the date cannot be";
    return std::string();
}

std::string entryDamage(Ledger& book, RecordTag& entry) {
    if (!book.record(&entry))
        return "slot " + std::to_string(entry.slot) + " (entry): the body cannot be read";
    return recordDamage(book, entry);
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
