// The subcommands of tavimo-cli. Each returns the exit code: 0 success, 1 refused or failed
// (message on stderr), 2 usage error.
#pragma once

#include "cli/Args.h"

#include <string>

namespace tavimo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int run(int argc, char** argv);

// One function per subcommand, in the table of Commands.cpp.
int commandInfo(Args& args);
int commandCheck(Args& args);
int commandDump(Args& args);
int commandPasswd(Args& args);
int commandNew(Args& args);
int commandAccounts(Args& args);
int commandShops(Args& args);
int commandTags(Args& args);
int commandGoods(Args& args);
int commandList(Args& args);
int commandAdd(Args& args);
int commandEdit(Args& args);
int commandRemove(Args& args);
int commandBalance(Args& args);
int commandSummary(Args& args);
int commandSearch(Args& args);
int commandAccount(Args& args);
int commandShop(Args& args);
int commandTag(Args& args);
// goods replace BOOK SRC DST (the goods listing keeps the plain goods command).
int commandGoodsChange(Args& args);
int commandCalendar(Args& args);
int commandHolidays(Args& args);
int commandEvent(Args& args);
int commandExport(Args& args);
int commandImport(Args& args);
int commandStatement(Args& args);
int commandDefinitions(Args& args);
int commandRules(Args& args);
int commandImportOther(Args& args);
// export --format ledger|csv (the text exports keep the plain export command).
int commandExportInFormat(Args& args, const std::string& format);

} // namespace tavimo::cli
