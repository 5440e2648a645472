// tavimo-cli check: header, directory, every chain and every record of a book against its
// directory entry; exit 1 with one line per problem.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "ledger/RecordCheck.h"
#include "store/BookCheck.h"

#include <cstdio>

namespace tavimo::cli {

int commandCheck(Args& args) {
    const bool passwordFromStdin = args.flag("--password-stdin");
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() != 1) {
        std::fprintf(stderr, "tavimo-cli check: %s\n", error.empty() ? "give one book" : error.c_str());
        return kExitUsage;
    }
    installConsoleMessages(AnswerPolicy::Refuse);
    BookFile book;
    if (!openForLooking(book, rest[0], true, passwordFromStdin)) return kExitFailed;
    const BookCheckResult result = checkBook(book, recordMirrorProblem);
    for (const auto& line : result.problems)
        std::printf("%s\n", line.c_str());
    if (!result.problems.empty()) return kExitFailed;
    std::printf("sound: %zu records, %zu free slots, %zu text chains, %zu data chains\n", result.records,
                result.freeSlots, result.textChains, result.dataChains);
    return kExitOk;
}

} // namespace tavimo::cli
