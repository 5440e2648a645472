// tavimo-cli export --format ledger|csv: the book as a double-entry journal for the command-line
// accounting tools, or as a CSV file in the layout other household books import.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/DamagedRecords.h"
#include "ledger/JournalExport.h"
#include "statements/ForeignExport.h"

#include <cstdio>

namespace tavimo::cli {

int commandExportInFormat(Args& args, const std::string& format) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    if (format != "ledger" && format != "csv") {
        std::fprintf(stderr, "tavimo-cli export: --format is ledger or csv\n");
        return kExitUsage;
    }
    const auto words = takeWords(args, "export", 2, "give a book and an output file");
    if (!words) return kExitUsage;
    const std::string& out = (*words)[1];
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        // An export of damaged entries would carry impossible records into other software.
        if (!reportDamagedEntries(book, MDate(), MDate(), "export")) return kExitFailed;
        const std::string bytes = format == "ledger" ? journalText(book) : commonLayoutCsv(book);
        if (writeExportFile(book, absolutePath(out), bytes)) return kExitOk;
        std::fprintf(stderr, "tavimo-cli export: %s cannot be written\n", out.c_str());
        return kExitFailed;
    });
}

} // namespace tavimo::cli
