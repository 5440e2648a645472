// What the ledger commands read from their words: goods, accounts, shops and tags by name as the
// ledger finds them, dates, and the entry options.
#pragma once

#include "cli/Args.h"
#include "ledger/EntryRecord.h"
#include "ledger/Ledger.h"

#include <optional>
#include <string>

namespace tavimo::cli {

// A goods that entries can be booked under, by name (a goods before a category of the same name,
// as the text import finds it); none after a message.
GoodsNode* goodsByName(Ledger& book, const std::string& name);
RecordTag* accountNamed(Ledger& book, const std::string& name);
// A shop (not a group) or a tag.
RecordTag* listItemNamed(Ledger& book, const std::string& name, int32_t kind);

// A date in any form the date parser reads; none after a message.
std::optional<MDate> dateArgument(const char* command, const std::string& text);

// The options of add and edit, as given (absent options stay none).
struct EntryOptions {
    std::optional<std::string> date, goods, amount, quantity, account, shop, tag, memo, outsideTax;
};
EntryOptions takeEntryOptions(Args& args);

} // namespace tavimo::cli
