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

// Says how many lines went in; a reading that took none fails, even when every line was answered.
int resultCode(const ImportResult& result) {
    std::printf("%d %s taken, %d refused\n", result.taken, result.taken == 1 ? "line" : "lines",
                result.refused);
    if (result.outcome == ImportOutcome::Failed) {
        std::fprintf(stderr, "tavimo-cli import: failed\n");
        return kExitFailed;
    }
    if (result.taken == 0) {
        std::fprintf(stderr, "tavimo-cli import: nothing could be imported\n");
        return kExitFailed;
    }
    if (result.outcome == ImportOutcome::Stopped) {
        std::fprintf(stderr, "tavimo-cli import: stopped; what was read is kept\n");
        return kExitFailed;
    }
    return kExitOk;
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
        ImportResult result;
        const bool made = importIntoNewBook(book, text, bookPath, &result);
        if (made) std::printf("created %s\n", bookPath.toUtf8().c_str());
        const int code = resultCode(result);
        return made ? code : kExitFailed;
    }
    if (!openLedgerForChange(book, rest[0], fromStdin)) return kExitFailed;
    ImportResult result;
    switch (kind) {
    case TextFileKind::HouseholdData:
        result = importHouseholdData(book, text);
        break;
    case TextFileKind::Goods:
        result = importPrivateGoods(book, text);
        break;
    case TextFileKind::Events:
        result = importEvents(book, text);
        break;
    case TextFileKind::Diary:
        result = importDiary(book, text);
        break;
    }
    if (result.outcome == ImportOutcome::Failed && kind == TextFileKind::HouseholdData) {
        MsgBox(u"家計簿データインポート時エラーが発生しました。");
        book.closeLedger(false);
        return resultCode(result);
    }
    book.closeLedger();
    return resultCode(result);
}

} // namespace tavimo::cli
