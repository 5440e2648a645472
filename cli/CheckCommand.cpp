// tavimo-cli check: header, directory, every chain and every record of a book against its
// directory entry; exit 1 with one line per problem.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "ledger/RecordCheck.h"
#include "store/BookCheck.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

int printCheck(BookFile& book) {
    const BookCheckResult result = checkBook(book, recordMirrorProblem);
    for (const auto& line : result.problems)
        std::printf("%s\n", line.c_str());
    if (!result.problems.empty()) return kExitFailed;
    std::printf("sound: %zu records, %zu free slots, %zu text chains, %zu data chains\n", result.records,
                result.freeSlots, result.textChains, result.dataChains);
    return kExitOk;
}

} // namespace

int commandCheck(Args& args) {
    const BookOptions options = takeBookOptions(args);
    const auto words = takeWords(args, "check");
    if (!words) return kExitUsage;
    return withBook(options, (*words)[0], true, printCheck);
}

} // namespace tavimo::cli
