// tavimo-cli export and import: the tab-separated text files of a book, and a book rebuilt from
// its household data file.
#include "cli/Commands.h"
#include "cli/LedgerAccess.h"
#include "cli/LedgerChange.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/TextExport.h"
#include "ledger/TextImport.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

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

int outcomeCode(ImportOutcome outcome) {
    if (outcome == ImportOutcome::Done) return kExitOk;
    std::fprintf(stderr, outcome == ImportOutcome::Stopped
                             ? "tavimo-cli import: stopped; what was read is kept\n"
                             : "tavimo-cli import: failed\n");
    return kExitFailed;
}

} // namespace

int commandExport(Args& args) {
    Ledger book(ledgerFolders(args));
    const bool fromStdin = args.flag("--password-stdin");
    installConsoleMessages(answerPolicy(args));
    TextFileKind kind;
    if (!whatOption(args, "export", kind)) return kExitUsage;
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() != 2) {
        std::fprintf(stderr, "tavimo-cli export: %s\n",
                     error.empty() ? "give a book and a text file" : error.c_str());
        return kExitUsage;
    }
    // The events export clears broken note references, so the book is opened for writing.
    if (!openLedgerForChange(book, rest[0], fromStdin)) return kExitFailed;
    const bool ok = exportTextFile(book, kind, absolutePath(rest[1]));
    book.closeLedger();
    if (!ok) {
        std::fprintf(stderr, "tavimo-cli export: %s cannot be written\n", rest[1].c_str());
        return kExitFailed;
    }
    return kExitOk;
}

int commandImport(Args& args) {
    Ledger book(ledgerFolders(args));
    const bool fromStdin = args.flag("--password-stdin");
    installConsoleMessages(answerPolicy(args));
    const bool createNew = args.flag("--new");
    TextFileKind kind;
    if (!whatOption(args, "import", kind)) return kExitUsage;
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() != 2 ||
        (createNew && kind != TextFileKind::HouseholdData)) {
        std::fprintf(stderr, "tavimo-cli import: %s\n",
                     !error.empty()     ? error.c_str()
                     : rest.size() != 2 ? "give a book and a text file"
                                        : "--new reads household data only");
        return kExitUsage;
    }
    const MString text = absolutePath(rest[1]);
    if (!fileExists(text)) {
        std::fprintf(stderr, "tavimo-cli import: %s does not exist\n", rest[1].c_str());
        return kExitFailed;
    }
    if (createNew) {
        const MString bookPath = changeExtension(absolutePath(rest[0]).view(), u"tdb");
        ImportOutcome outcome = ImportOutcome::Failed;
        if (!importIntoNewBook(book, text, bookPath, &outcome)) return kExitFailed;
        std::printf("created %s\n", bookPath.toUtf8().c_str());
        return outcomeCode(outcome);
    }
    if (!openLedgerForChange(book, rest[0], fromStdin)) return kExitFailed;
    ImportOutcome outcome = ImportOutcome::Done;
    switch (kind) {
    case TextFileKind::HouseholdData:
        outcome = importHouseholdData(book, text);
        break;
    case TextFileKind::Goods:
        outcome = importPrivateGoods(book, text);
        break;
    case TextFileKind::Events:
        outcome = importEvents(book, text);
        break;
    case TextFileKind::Diary:
        outcome = importDiary(book, text);
        break;
    }
    if (outcome == ImportOutcome::Failed && kind == TextFileKind::HouseholdData) {
        MsgBox(u"家計簿データインポート時エラーが発生しました。");
        book.closeLedger(false);
        return kExitFailed;
    }
    book.closeLedger();
    return outcomeCode(outcome);
}

} // namespace tavimo::cli
