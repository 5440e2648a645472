/*
 * Runs the tavimo-cli executable: `run` looks up the first word in the command table, prints help
 * or usage when asked, and hands the remaining words to the matching command function. Each table
 * row pairs one usage form with its function, and several rows may share a function when a command
 * has more than one form. After a command returns, the count of failed book saves is compared with
 * the count from before it ran, so a write that failed anywhere turns a success into exit status
 * 1.
 */
#include "cli/Commands.h"

#include "foundation/File.h"
#include "store/BookFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tavimo::cli {

namespace {

// One row of the help table and dispatch: the word matched against argv[1], the usage and summary
// shown by --help, and the function that runs it.
struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    // Gets the words after the command name and returns the exit status.
    int (*run)(Args&);
};

// Rows are matched and printed in this order. Rows that share a name (event, export, import,
// definitions, rules) also share a function, so whichever of them matches first runs it.
const Command commands[] = {
    {"new", "new BOOK [--goods TVF] [--yes|--no]", "create a book with the records every book starts with",
     commandNew},
    {"info", "info BOOK [--json] [--password-stdin]", "header fields, record counts and state of a book",
     commandInfo},
    {"check", "check BOOK [--password-stdin]", "validate header, directory and every chain", commandCheck},
    {"dump", "dump BOOK [--json] [--password-stdin]", "one line per record in list order", commandDump},
    {"passwd", "passwd BOOK --set|--remove [--password-stdin]", "set or remove the password of a book",
     commandPasswd},
    {"accounts", "accounts BOOK [--json] [--password-stdin]",
     "the accounts in list order, with kinds and marks", commandAccounts},
    {"shops", "shops BOOK [--json] [--password-stdin]", "shops and shop groups in list order", commandShops},
    {"tags", "tags BOOK [--json] [--password-stdin]", "the tags in list order", commandTags},
    {"goods", "goods BOOK|--file TVF [--find TEXT] [--json]", "the goods tree, or the goods matching a text",
     commandGoods},
    {"list", "list BOOK [--from DATE] [--to DATE] [--json]", "the dated entries in list order", commandList},
    {"add",
     "add BOOK --date D --goods NAME --amount N [--qty Q] [--account NAME] [--shop NAME] [--tag NAME] "
     "[--memo TEXT] [--outside-tax N] [--yes|--no]",
     "store an entry; prints its slot", commandAdd},
    {"edit", "edit BOOK SLOT [the options of add]", "change one entry", commandEdit},
    {"rm", "rm BOOK SLOT [--yes|--no]", "delete one entry", commandRemove},
    {"balance", "balance BOOK [--date D] [--json]", "every account's balance at the end of a day",
     commandBalance},
    {"summary",
     "summary BOOK --year Y|--month YYYY-MM [--by category|goods] [--closing-day N] [--first-month M] "
     "[--json]",
     "month totals of an accounting year, or day totals of an accounting month", commandSummary},
    {"search", "search BOOK WORDS [--date D] [--json]",
     "the entries found by words (今月 食費, an amount, names, memo text) as of a day", commandSearch},
    {"account", "account add|rename|delete|merge BOOK NAME [NAME] [--kind K] [--paid-from NAME] [--yes|--no]",
     "make, rename, delete or merge (SRC into DST) accounts", commandAccount},
    {"shop", "shop add|rename|delete BOOK NAME [NEW] [--group] [--yes|--no]", "make, rename or delete shops",
     commandShop},
    {"tag", "tag add|rename|delete BOOK NAME [NEW] [--yes|--no]", "make, rename or delete tags", commandTag},
    {"goods replace", "goods replace BOOK SRC DST [--yes|--no]", "book everything of one goods under another",
     commandGoodsChange},
    {"calendar", "calendar BOOK --month YYYY-MM [--json]",
     "each day of a month: day type, days off, events, solar term, note", commandCalendar},
    {"holidays", "holidays BOOK --year YYYY [--json]", "the days off of a year with their names",
     commandHolidays},
    {"event",
     "event add BOOK --date D [--to D] --title T --kind 9|10|11|12|22 [--note TEXT] [--every-year "
     "[--count-years]]",
     "add an event, plan or diary note", commandEvent},
    {"event", "event list BOOK [--from D] [--to D] [--json]", "the user's events, plans and notes",
     commandEvent},
    {"event", "event rm BOOK SLOT [--all-of-series]", "delete an event (a plan alone or with its series)",
     commandEvent},
    {"export", "export BOOK OUT.txt [--what data|goods|events|diary]",
     "the book as a tab-separated text file", commandExport},
    {"export", "export BOOK OUT --format ledger|csv",
     "the book as a double-entry journal, or as CSV in the common household layout", commandExport},
    {"import", "import BOOK IN.txt [--what data|goods|events|diary] [--yes|--no]",
     "read a text file into the book", commandImport},
    {"import", "import --new NEWBOOK IN.txt [--yes|--no]", "rebuild a book from its household data file",
     commandImport},
    {"statement",
     "statement BOOK FILE --account NAME [--definition NAME] [--encoding cp932|utf-8] [--book] [--yes|--no] "
     "[--json]",
     "read a statement file (OFX, bank CSV, e-money history); with --book book its ready lines",
     commandStatement},
    {"definitions", "definitions BOOK [--json]", "the statement source definitions in list order",
     commandDefinitions},
    {"definitions",
     "definitions add BOOK NAME [--ofx] [--kind bank|card] [--header N] [--date-layout N] [--date C] "
     "[--description C] [--detail C] [--in C] [--out C] [--balance C] [--url URL]",
     "add a definition (columns from 0)", commandDefinitions},
    {"definitions", "definitions rm|up|down|recreate BOOK [NAME] [--yes|--no]",
     "delete or move a definition, or write the predefined ones again", commandDefinitions},
    {"definitions", "definitions link BOOK ACCOUNT [NAME]",
     "the definition an account imports by (none: unlink)", commandDefinitions},
    {"rules", "rules BOOK [--json]", "the goods conversion rules in list order", commandRules},
    {"rules", "rules add BOOK --text T|--amount N --goods NAME [--in|--out] [--settle]",
     "add a conversion rule (--settle: may settle an automatic entry)", commandRules},
    {"rules", "rules rm BOOK N", "delete the rule numbered N in the list", commandRules},
    {"import-other",
     "import-other BOOK FILE... [--format csv|qif] [--profile NAME] [--profiles FILE] [--map "
     "KEY=HEADING,...] "
     "[--save-profile NAME] [--account NAME] [--match] [--book-typed] [--book] [--yes|--no] [--json]",
     "read another household book's CSV or QIF export; --match confirms hand-typed entries, --book books",
     commandImportOther},
};

// The user guide beside this executable (a build tree or an installed prefix).
std::string guideFolder() {
    namespace fs = std::filesystem;
    // Holds the error of each filesystem call in turn, so a missing link or folder falls back
    // quietly instead of throwing.
    std::error_code ec;
    // The running executable's own path on Linux, whether it was started from a build tree or an
    // installed prefix.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // lexically_normal folds the "..", so /opt/x/bin/tavimo-cli gives
    // /opt/x/share/doc/tavimo/guide.
    const fs::path folder =
        (exe.parent_path() / ".." / "share" / "doc" / "tavimo" / "guide").lexically_normal();
    // The folder is used only when the link could be read and it holds index.html; otherwise the
    // fixed system path is used.
    if (!ec && fs::exists(folder / "index.html", ec)) return folder.string();
    return "/usr/share/doc/tavimo/guide";
}

void printHelp() {
    // TAVIMO_VERSION must be defined by the build.
    std::printf("tavimo-cli %s - inspect and change Tavimo household books\n\n", TAVIMO_VERSION);
    std::printf("usage: tavimo-cli COMMAND [ARGS]\n\ncommands:\n");
    // Usages are padded to 50 columns so the summaries line up; a longer usage pushes its summary
    // further right. Every row is listed, including each form of a shared command.
    for (const auto& c : commands)
        std::printf("  %-50s %s\n", c.usage, c.summary);
    std::printf(
        "\nPasswords are read from standard input (--password-stdin) or the terminal, never from\n"
        "the command line. The ledger commands (new, accounts, shops, tags, goods, list, add, edit, rm,\n"
        "balance, summary, account, shop, tag) look for\n"
        "goods-name files in the user's data and shared documents folders; --data-folder DIR and\n"
        "--shared-folder DIR name others. Exit status: 0 success, 1 refused or failed, 2 usage error.\n");
    std::printf("\nThe user guide (Japanese): %s/index.html\n", guideFolder().c_str());
}

} // namespace

// Returns the exit status of the process: 0, 1 or 2 as declared in Commands.h.
int run(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        printHelp();
        // Help given with no command is a usage error (2); help asked for explicitly succeeds (0).
        return argc < 2 ? kExitUsage : kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavimo-cli %s\n", TAVIMO_VERSION);
        return kExitOk;
    }
    // "goods replace" is a command of its own; "goods" alone lists.
    const bool goodsReplace =
        std::strcmp(argv[1], "goods") == 0 && argc > 2 && std::strcmp(argv[2], "replace") == 0;
    // For "goods replace X Y", the "goods" row is skipped and the "goods replace" row is taken by
    // its second condition. The words passed on still begin with "replace".
    for (const auto& c : commands) {
        if (std::strcmp(argv[1], c.name) != 0 && !(goodsReplace && std::strcmp(c.name, "goods replace") == 0))
            continue;
        // Without this skip the plain goods listing, which comes first in the table, would take
        // "goods replace".
        if (goodsReplace && std::strcmp(c.name, "goods") == 0) continue;
        // Every word after the command name, options included; argv[0] and argv[1] are dropped.
        std::vector<std::string> words(argv + 2, argv + argc);
        // A --help anywhere after the command shows its usage instead of running it. Matching on
        // the function rather than the name prints all three event forms for "event ... --help",
        // but only the replace row for "goods replace --help".
        for (const auto& w : words)
            if (w == "--help") {
                // A command with several forms has a row for each.
                for (const auto& form : commands)
                    if (form.run == c.run) std::printf("usage: tavimo-cli %s\n", form.usage);
                return kExitOk;
            }
        Args args(std::move(words));
        // Test hook: the disk is full after this many bytes are written.
        if (const char* limit = std::getenv("TAVIMO_TEST_WRITE_LIMIT"))
            File::failWritesAfter(std::atoll(limit));
        // A counter taken before the command runs, so saves that failed earlier in the process do
        // not count against this command.
        const unsigned failedBefore = BookFile::failedSaves();
        // Only a success is turned into a failure; usage errors and failures keep their own
        // status.
        const int code = c.run(args);
        // A book that could not be written fails the command, whatever else it did.
        return code == kExitOk && BookFile::failedSaves() != failedBefore ? kExitFailed : code;
    }
    // No row matched; unknown commands are usage errors (2).
    std::fprintf(stderr, "tavimo-cli: unknown command '%s' (see tavimo-cli --help)\n", argv[1]);
    return kExitUsage;
}

} // namespace tavimo::cli
