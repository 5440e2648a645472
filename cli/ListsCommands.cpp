// tavimo-cli accounts, shops and tags: the lists of an open ledger, in their order.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/LedgerAccess.h"
#include "ledger/AccountRecord.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"

#include <algorithm>
#include <cstdio>

namespace tavimo::cli {

namespace {

const char* accountKindName(int32_t kind) {
    switch (kind) {
    case kKindCash:
        return "cash";
    case kKindBank:
        return "bank";
    case kKindCard:
        return "card";
    case kKindSavingsAccount:
        return "savings";
    case kKindInvestmentAccount:
        return "investment";
    default:
        return "other";
    }
}

// The common start of the three commands: options, one book, the ledger opened for looking.
struct ListRequest {
    bool json = false;
    bool ok = false;
    int exitCode = kExitOk;
};

ListRequest openList(const char* command, Args& args, Ledger& book) {
    ListRequest request;
    request.json = args.flag("--json");
    const bool passwordFromStdin = args.flag("--password-stdin");
    book.setFolders(ledgerFolders(args));
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() != 1) {
        std::fprintf(stderr, "tavimo-cli %s: %s\n", command, error.empty() ? "give one book" : error.c_str());
        request.exitCode = kExitUsage;
        return request;
    }
    installConsoleMessages(AnswerPolicy::Refuse);
    if (!openLedgerForLooking(book, rest[0], passwordFromStdin)) {
        request.exitCode = kExitFailed;
        return request;
    }
    request.ok = true;
    return request;
}

} // namespace

int commandAccounts(Args& args) {
    Ledger book;
    const ListRequest request = openList("accounts", args, book);
    if (!request.ok) return request.exitCode;
    const auto& inUse = book.accountsInUse();
    if (request.json) std::printf("[\n");
    const auto& accounts = book.accounts();
    for (size_t i = 0; i < accounts.size(); ++i) {
        RecordTag* account = accounts[i];
        const uint8_t* b = book.record(account);
        const bool reserved = (account->flags & kAccountReserved) != 0;
        const bool used = std::find(inUse.begin(), inUse.end(), account) != inUse.end();
        const std::string name = accountName(b).toUtf8();
        const bool card = account->kind == kKindCard;
        const int32_t groupOrPayer = accountGroupOrPayer(b);
        const CardSettlement settlement = CardSettlement::fromBits(accountSettlementBits(b));
        if (request.json) {
            std::printf("  {\"slot\": %d, \"kind\": %d, \"kindName\": \"%s\", \"name\": %s, \"goods\": %d, ",
                        account->slot, account->kind, accountKindName(account->kind),
                        jsonString(name).c_str(), accountGoods(b));
            if (card)
                std::printf(
                    "\"payingAccount\": %d, \"settlement\": {\"paymentDay\": %d, \"monthOffset\": %d, "
                    "\"holidayMove\": %d, \"closingDay\": %d}, ",
                    groupOrPayer, settlement.paymentDay, settlement.monthOffset, settlement.holidayMove,
                    settlement.closingDay);
            else
                std::printf("\"group\": %d, ", groupOrPayer);
            std::printf("\"initialBalance\": %d, \"reserved\": %s, \"inUse\": %s}%s\n",
                        accountInitialBalance(b), reserved ? "true" : "false", used ? "true" : "false",
                        i + 1 < accounts.size() ? "," : "");
            continue;
        }
        std::printf("%5d  %d %-10s %-10d %s%d  %s%s%s\n", account->slot, account->kind,
                    accountKindName(account->kind), accountGoods(b), card ? "paid from slot " : "group ",
                    groupOrPayer, name.c_str(), reserved ? "  [reserved]" : "", used ? "" : "  [not in use]");
    }
    if (request.json) std::printf("]\n");
    return kExitOk;
}

int commandShops(Args& args) {
    Ledger book;
    const ListRequest request = openList("shops", args, book);
    if (!request.ok) return request.exitCode;
    const auto& shops = book.shops();
    if (request.json) std::printf("[\n");
    for (size_t i = 0; i < shops.size(); ++i) {
        const uint8_t* b = book.record(shops[i]);
        const bool group = listItemIsGroup(b);
        const std::string name = listItemName(b).toUtf8();
        if (request.json)
            std::printf("  {\"slot\": %d, \"group\": %s, \"groupNumber\": %d, \"name\": %s}%s\n",
                        shops[i]->slot, group ? "true" : "false", listItemGroupNumber(b),
                        jsonString(name).c_str(), i + 1 < shops.size() ? "," : "");
        else
            std::printf("%5d  %-5s %3d  %s\n", shops[i]->slot, group ? "group" : "shop",
                        listItemGroupNumber(b), name.c_str());
    }
    if (request.json)
        std::printf("]\n");
    else
        std::printf("highest group number: %d\n", book.highestGroupNumber());
    return kExitOk;
}

int commandTags(Args& args) {
    Ledger book;
    const ListRequest request = openList("tags", args, book);
    if (!request.ok) return request.exitCode;
    const auto& tags = book.tagRecords();
    if (request.json) std::printf("[\n");
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string name = listItemName(book.record(tags[i])).toUtf8();
        if (request.json)
            std::printf("  {\"slot\": %d, \"name\": %s}%s\n", tags[i]->slot, jsonString(name).c_str(),
                        i + 1 < tags.size() ? "," : "");
        else
            std::printf("%5d  %s\n", tags[i]->slot, name.c_str());
    }
    if (request.json) std::printf("]\n");
    return kExitOk;
}

} // namespace tavimo::cli
