// tavimo-cli accounts, shops and tags: the lists of an open ledger, in their order.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "ledger/AccountRecord.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"

#include <algorithm>
#include <cstdio>

namespace tavimo::cli {

namespace {

// Maps the kind codes that have a name to the word shown in both output forms. Any other code
// prints as "other", while the numeric kind is still printed beside it.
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

// Prints every account in the ledger's own order, as a JSON array or as one text line each. JSON
// objects get a comma after every object but the last (i + 1 < size), so the array stays valid
// with zero or one account.
void printAccounts(Ledger& book, bool json) {
    const auto& inUse = book.accountsInUse();
    if (json) std::printf("[\n");
    const auto& accounts = book.accounts();
    for (size_t i = 0; i < accounts.size(); ++i) {
        RecordTag* account = accounts[i];
        const uint8_t* b = book.record(account);
        const bool reserved = (account->flags & kAccountReserved) != 0;
        // An account counts as in use when its tag pointer is found in accountsInUse(). The
        // comparison is by pointer, not by name.
        const bool used = std::find(inUse.begin(), inUse.end(), account) != inUse.end();
        const std::string name = accountName(b).toUtf8();
        const bool card = account->kind == kKindCard;
        // One field serves two meanings. For a card it is the slot of the account that pays it;
        // for every other kind it is the group number. Both outputs below branch on card for that
        // reason.
        const int32_t groupOrPayer = accountGroupOrPayer(b);
        const CardSettlement settlement = CardSettlement::fromBits(accountSettlementBits(b));
        if (json) {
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
        // A text row holds the slot right-aligned in five columns, then the numeric kind, then its
        // name and the goods number, each padded to ten. Next comes "paid from slot N" or "group
        // N", then the name with " [reserved]" and " [not in use]" appended. For example, a card
        // paid from slot 3 shows "paid from slot 3" where a bank in group 2 shows "group 2".
        std::printf("%5d  %d %-10s %-10d %s%d  %s%s%s\n", account->slot, account->kind,
                    accountKindName(account->kind), accountGoods(b), card ? "paid from slot " : "group ",
                    groupOrPayer, name.c_str(), reserved ? "  [reserved]" : "", used ? "" : "  [not in use]");
    }
    if (json) std::printf("]\n");
}

// Lists shops and shop groups together in ledger order. A group is told apart only by
// listItemIsGroup on its record, and both kinds show their group number.
void printShops(Ledger& book, bool json) {
    const auto& shops = book.shops();
    if (json) std::printf("[\n");
    for (size_t i = 0; i < shops.size(); ++i) {
        const uint8_t* b = book.record(shops[i]);
        const bool group = listItemIsGroup(b);
        const std::string name = listItemName(b).toUtf8();
        if (json)
            std::printf("  {\"slot\": %d, \"group\": %s, \"groupNumber\": %d, \"name\": %s}%s\n",
                        shops[i]->slot, group ? "true" : "false", listItemGroupNumber(b),
                        jsonString(name).c_str(), i + 1 < shops.size() ? "," : "");
        else
            std::printf("%5d  %-5s %3d  %s\n", shops[i]->slot, group ? "group" : "shop",
                        listItemGroupNumber(b), name.c_str());
    }
    // The highest group number is reported only in text form; the JSON array ends with its last
    // item.
    if (json)
        std::printf("]\n");
    else
        std::printf("highest group number: %d\n", book.highestGroupNumber());
}

// Tags carry only a slot and a name, so each row reads nothing from the record but its name.
void printTags(Ledger& book, bool json) {
    const auto& tags = book.tagRecords();
    if (json) std::printf("[\n");
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string name = listItemName(book.record(tags[i])).toUtf8();
        if (json)
            std::printf("  {\"slot\": %d, \"name\": %s}%s\n", tags[i]->slot, jsonString(name).c_str(),
                        i + 1 < tags.size() ? "," : "");
        else
            std::printf("%5d  %s\n", tags[i]->slot, name.c_str());
    }
    if (json) std::printf("]\n");
}

// The frame of the three commands: --json, one book, the ledger opened for looking.
int listCommand(const char* command, Args& args, void (*print)(Ledger& book, bool json)) {
    // --json and the book options are taken out of args before takeWords reads what remains. The
    // printer always yields kExitOk, so any other exit code comes from takeWords or withLedger.
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    const auto words = takeWords(args, command);
    if (!words) return kExitUsage;
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        print(book, json);
        return kExitOk;
    });
}

} // namespace

// The three commands differ only in the name used for usage messages and in the printer passed in.
int commandAccounts(Args& args) {
    return listCommand("accounts", args, printAccounts);
}

int commandShops(Args& args) {
    return listCommand("shops", args, printShops);
}

int commandTags(Args& args) {
    return listCommand("tags", args, printTags);
}

} // namespace tavimo::cli
