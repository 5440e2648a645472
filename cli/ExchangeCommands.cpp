// tavimo-cli export and import: the tab-separated text files of a book, and a book rebuilt from
// its household data file.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/DamagedRecords.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/TextExport.h"
#include "ledger/TextImport.h"

#include <cstdio>
#include <optional>

namespace tavimo::cli {

namespace {

// Sets the text-file kind from --what, and data when --what is absent. False after a message for
// any other word, which callers return as a usage error.
bool whatOption(Args& args, const char* command, TextFileKind& kind) {
    const std::optional<std::string> what = args.value("--what");
    if (!what || *what == "data")
        kind = TextFileKind::HouseholdData;
    else if (*what == "goods")
        kind = TextFileKind::Goods;
    else if (*what == "events")
        kind = TextFileKind::Events;
    else if (*what == "diary")
        kind = TextFileKind::Diary;
    else {
        std::fprintf(stderr, "tavimo-cli %s: --what takes data, goods, events or diary\n", command);
        return false;
    }
    return true;
}

// Says how many lines went in; a reading that took none fails, even when every line was answered.
int resultCode(const ImportResult& result) {
    // The counts are printed first, so even a failed or stopped import reports what it read.
    std::printf("%d %s taken, %d refused\n", result.taken, result.taken == 1 ? "line" : "lines",
                result.refused);
    // The checks run in this order, so a failed reading reports "failed" even when it took no
    // lines.
    if (result.outcome == ImportOutcome::Failed) {
        std::fprintf(stderr, "tavimo-cli import: failed\n");
        return kExitFailed;
    }
    // An import that completed yet took 0 lines (all refused) still exits 1.
    if (result.taken == 0) {
        std::fprintf(stderr, "tavimo-cli import: nothing could be imported\n");
        return kExitFailed;
    }
    // A stopped import keeps its lines in the book but still exits 1.
    if (result.outcome == ImportOutcome::Stopped) {
        std::fprintf(stderr, "tavimo-cli import: stopped; what was read is kept\n");
        return kExitFailed;
    }
    return kExitOk;
}

// Sends the text to the importer for its kind; an empty result is returned only for a value
// outside the enum.
ImportResult importText(Ledger& book, TextFileKind kind, const MString& text) {
    switch (kind) {
    case TextFileKind::HouseholdData:
        return importHouseholdData(book, text);
    case TextFileKind::Goods:
        return importPrivateGoods(book, text);
    case TextFileKind::Events:
        return importEvents(book, text);
    case TextFileKind::Diary:
        return importDiary(book, text);
    }
    return {};
}

} // namespace

int commandExport(Args& args) {
    // --format is looked at before any other option is taken, and the other format exports get the
    // arguments as they stand.
    if (const std::optional<std::string> format = args.value("--format"))
        return commandExportInFormat(args, *format);
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    TextFileKind kind;
    // --what is taken before the positionals are read, so it and its value are not counted as the
    // book or the file.
    if (!whatOption(args, "export", kind)) return kExitUsage;
    const auto words = takeWords(args, "export", 2, "give a book and a text file");
    if (!words) return kExitUsage;
    const std::string& out = (*words)[1];
    // The events export clears broken note references, so the book is opened for a change.
    return withLedger(options, (*words)[0], LedgerMode::Change, [&](Ledger& book) {
        // An export of damaged entries would carry impossible records into other software.
        if (!reportDamagedEntries(book, MDate(), MDate(), "export")) return kExitFailed;
        // The output path is made absolute here, so a relative OUT is taken from the current
        // directory.
        if (exportTextFile(book, kind, absolutePath(out))) return kExitOk;
        std::fprintf(stderr, "tavimo-cli export: %s cannot be written\n", out.c_str());
        return kExitFailed;
    });
}

int commandImport(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const bool createNew = args.flag("--new");
    TextFileKind kind;
    if (!whatOption(args, "import", kind)) return kExitUsage;
    std::vector<std::string> rest;
    std::string error;
    // Exactly two positionals are needed: the book and the text file. The error from positionals
    // comes first, then the count, then --new with a kind other than data.
    if (!args.positionals(rest, error) || rest.size() != 2 ||
        (createNew && kind != TextFileKind::HouseholdData)) {
        std::fprintf(stderr, "tavimo-cli import: %s\n",
                     !error.empty()     ? error.c_str()
                     : rest.size() != 2 ? "give a book and a text file"
                                        : "--new reads household data only");
        return kExitUsage;
    }
    const MString text = absolutePath(rest[1]);
    // Checked before any book is opened, so a missing input fails with status 1 and leaves the
    // book untouched.
    if (!fileExists(text)) {
        std::fprintf(stderr, "tavimo-cli import: %s does not exist\n", rest[1].c_str());
        return kExitFailed;
    }
    if (createNew) {
        Ledger book(options.folders);
        // The new book is written at NEWBOOK with its extension changed to tdb.
        const MString bookPath = changeExtension(absolutePath(rest[0]).view(), u"tdb");
        ImportResult result;
        const bool made = importIntoNewBook(book, text, bookPath, &result);
        if (made) std::printf("created %s\n", bookPath.toUtf8().c_str());
        const int code = resultCode(result);
        // Counts and problems are still printed, but a book that was not made always fails.
        return made ? code : kExitFailed;
    }
    return withLedger(options, rest[0], LedgerMode::Change, [&](Ledger& book) {
        const ImportResult result = importText(book, kind, text);
        // Only a failed household-data import closes the ledger in this way; failures of the other
        // kinds leave it to withLedger.
        if (result.outcome == ImportOutcome::Failed && kind == TextFileKind::HouseholdData) {
            MsgBox(u"家計簿データインポート時エラーが発生しました。");
            // Written as it stands, but no backup of it is made.
            book.closeLedger(false);
        }
        return resultCode(result);
    });
}

} // namespace tavimo::cli
