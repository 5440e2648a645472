/*
 * Turns command-line words into ledger objects and values: goods, accounts, shops and tags by
 * name, and dates. Each lookup prints a message to standard error and returns null or none on
 * failure, so callers only need to check the result. takeEntryOptions only collects option texts;
 * they are checked later against a book.
 */
#include "cli/LedgerArguments.h"

#include "foundation/DateParse.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"

#include <cstdio>

namespace tavimo::cli {

GoodsNode* goodsByName(Ledger& book, const std::string& name) {
    const MString wanted = MString::fromUtf8(name);
    // An empty name is never looked up.
    GoodsNode* node = wanted.empty() ? nullptr : book.goods().findBookable(wanted.view());
    // The balance-adjustment name is always taken by its fixed id, overriding whatever
    // findBookable found.
    if (wanted == kNameBalanceAdjustment) node = book.goods().find(kIdBalanceAdjustment);
    // Ids below kFirstGoodsId and top-level nodes (depth under 2) are refused, so only goods that
    // entries can be booked under come back.
    if (!node || node->id() < kFirstGoodsId || node->depth() < 2) {
        std::fprintf(stderr, "tavimo-cli: no goods named %s\n", name.c_str());
        return nullptr;
    }
    return node;
}

RecordTag* accountNamed(Ledger& book, const std::string& name) {
    RecordTag* account = book.accountByName(MString::fromUtf8(name).view());
    if (!account) std::fprintf(stderr, "tavimo-cli: no account named %s\n", name.c_str());
    return account;
}

RecordTag* listItemNamed(Ledger& book, const std::string& name, int32_t kind) {
    RecordTag* item = book.listItemByName(MString::fromUtf8(name).view(), kind);
    if (item && kind == kKindShop && listItemIsGroup(book.record(item))) {
        // A group of that name: look for a shop among the rest.
        item = nullptr;
        // Names are compared after cutting to kListNameUnits units. The loop does not stop, so the
        // last non-group shop with that name wins.
        const MString wanted = cutUnits(MString::fromUtf8(name).view(), kListNameUnits);
        for (RecordTag* shop : book.shops())
            if (const uint8_t* b = book.record(shop); b && !listItemIsGroup(b) && listItemName(b) == wanted)
                item = shop;
    }
    if (!item)
        std::fprintf(stderr, "tavimo-cli: no %s named %s\n", kind == kKindTag ? "tag" : "shop", name.c_str());
    return item;
}

std::optional<MDate> dateArgument(const char* command, const std::string& text) {
    const MDate date = parseDate(MString::fromUtf8(text).view());
    // The date must be complete: a null date, a day of 0 or a missing year is refused. Only the
    // date part is kept.
    if (date.isNull() || date.day() == 0 || date.year() == MDate::kNoYear) {
        std::fprintf(stderr, "tavimo-cli %s: not a date: %s\n", command, text.c_str());
        return std::nullopt;
    }
    return date.dateOnly();
}

EntryOptions takeEntryOptions(Args& args) {
    // An option that was not given stays none; nothing is checked here.
    EntryOptions o;
    o.date = args.value("--date");
    o.goods = args.value("--goods");
    o.amount = args.value("--amount");
    o.quantity = args.value("--qty");
    o.account = args.value("--account");
    o.shop = args.value("--shop");
    o.tag = args.value("--tag");
    o.memo = args.value("--memo");
    o.outsideTax = args.value("--outside-tax");
    return o;
}

} // namespace tavimo::cli
