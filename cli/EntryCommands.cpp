// tavimo-cli add, edit and rm: one entry stored, changed or deleted through the entry operations.
#include "cli/Commands.h"
#include "cli/LedgerAccess.h"
#include "cli/LedgerChange.h"
#include "foundation/DateParse.h"
#include "ledger/EntryOps.h"
#include "ledger/GoodsOps.h"
#include "ledger/LedgerKinds.h"

#include <cstdio>
#include <cstdlib>

namespace tavimo::cli {

namespace {

// False after a message when a number is not one (the numeric-field rule and its messages).
bool numberOption(const std::optional<std::string>& text, int mode, int32_t& out) {
    if (!text) return true;
    const AmountInput read = parseAmount(MString::fromUtf8(*text).view(), mode);
    if (read.refused) return false;
    out = read.value;
    return true;
}

// Applies the given options over `f`. False after a message.
bool applyOptions(Ledger& book, const EntryOptions& o, EntryFields& f, const char* command) {
    if (o.date) {
        const std::optional<MDate> date = dateArgument(command, *o.date);
        if (!date) return false;
        f.date = *date;
    }
    if (o.goods) {
        GoodsNode* goods = goodsByName(book, *o.goods);
        if (!goods) return false;
        // Money moved to a savings goods is moved into its account, which may have to be made.
        goods = accountForSavingsGoods(book, goods);
        if (!goods) return false;
        f.goods = goods->id();
    }
    if (!numberOption(o.amount, AmountAnySign, f.amount)) return false;
    if (!numberOption(o.quantity, AmountAnySign, f.quantity)) return false;
    if (!numberOption(o.outsideTax, AmountAnySign, f.outsideTax)) return false;
    if (o.quantity && f.quantity == 0) {
        std::fprintf(stderr, "tavimo-cli %s: the quantity cannot be 0\n", command);
        return false;
    }
    if (o.account) {
        RecordTag* account = accountNamed(book, *o.account);
        if (!account) return false;
        f.account = account->slot;
    }
    if (o.shop) {
        RecordTag* shop = o.shop->empty() ? nullptr : listItemNamed(book, *o.shop, kKindShop);
        if (!shop && !o.shop->empty()) return false;
        f.shop = shop ? shop->slot : 0;
    }
    if (o.tag) {
        RecordTag* tag = o.tag->empty() ? nullptr : listItemNamed(book, *o.tag, kKindTag);
        if (!tag && !o.tag->empty()) return false;
        f.tag = tag ? tag->slot : 0;
    }
    return true;
}

// The entry at a slot given on the command line; none after a message.
RecordTag* entryAt(Ledger& book, const std::string& text, const char* command) {
    char* end = nullptr;
    const long slot = std::strtol(text.c_str(), &end, 10);
    RecordTag* tag = end && *end == 0 && slot > 0 && slot < book.tags().slotCount()
                         ? book.tags().findSlot(int32_t(slot))
                         : nullptr;
    if (!tag || tag->isFree() || !isEntryKind(tag->kind) || tag->key < kFirstDatedKey) {
        std::fprintf(stderr, "tavimo-cli %s: slot %s holds no entry\n", command, text.c_str());
        return nullptr;
    }
    return tag;
}

struct Request {
    std::vector<std::string> rest;
    bool passwordFromStdin = false;
    EntryOptions options;
};

bool readRequest(Args& args, const char* command, size_t positionals, Request& r, bool entryOptions) {
    r.passwordFromStdin = args.flag("--password-stdin");
    installConsoleMessages(answerPolicy(args));
    if (entryOptions) r.options = takeEntryOptions(args);
    std::string error;
    if (!args.positionals(r.rest, error) || r.rest.size() != positionals) {
        std::fprintf(stderr, "tavimo-cli %s: %s\n", command,
                     error.empty() ? (positionals == 1 ? "give one book" : "give a book and a slot")
                                   : error.c_str());
        return false;
    }
    return true;
}

} // namespace

int commandAdd(Args& args) {
    Ledger book(ledgerFolders(args));
    Request r;
    if (!readRequest(args, "add", 1, r, true)) return kExitUsage;
    if (!r.options.date || !r.options.goods || !r.options.amount) {
        std::fprintf(stderr, "tavimo-cli add: --date, --goods and --amount are needed\n");
        return kExitUsage;
    }
    if (!openLedgerForChange(book, r.rest[0], r.passwordFromStdin)) return kExitFailed;
    EntryFields f;
    f.kindCode = kCodeEntry;
    // Without an account the first account in use, as the entry editor does.
    if (!book.accountsInUse().empty()) f.account = book.accountsInUse()[0]->slot;
    RecordTag* stored = nullptr;
    if (applyOptions(book, r.options, f, "add")) {
        const MString memo = r.options.memo ? MString::fromUtf8(*r.options.memo) : MString();
        stored = storeEntry(book, nullptr, f,
                            r.options.memo ? std::optional<std::u16string_view>(memo.view()) : std::nullopt);
    }
    const int32_t slot = stored ? stored->slot : 0;
    const bool saved = book.closeLedger();
    if (!stored) {
        std::fprintf(stderr, "tavimo-cli add: nothing was stored\n");
        return kExitFailed;
    }
    if (!saved) return kExitFailed; // the message was shown
    std::printf("%d\n", slot);
    return kExitOk;
}

int commandEdit(Args& args) {
    Ledger book(ledgerFolders(args));
    Request r;
    if (!readRequest(args, "edit", 2, r, true)) return kExitUsage;
    if (!openLedgerForChange(book, r.rest[0], r.passwordFromStdin)) return kExitFailed;
    RecordTag* entry = entryAt(book, r.rest[1], "edit");
    RecordTag* stored = nullptr;
    if (entry) {
        EntryFields f = readEntry(book.record(entry));
        if (applyOptions(book, r.options, f, "edit")) {
            const MString memo = r.options.memo ? MString::fromUtf8(*r.options.memo) : MString();
            stored =
                storeEntry(book, entry, f,
                           r.options.memo ? std::optional<std::u16string_view>(memo.view()) : std::nullopt);
        }
    }
    const int32_t slot = stored ? stored->slot : 0;
    const bool saved = book.closeLedger();
    if (!stored) {
        std::fprintf(stderr, "tavimo-cli edit: nothing was changed\n");
        return kExitFailed;
    }
    if (!saved) return kExitFailed; // the message was shown
    std::printf("%d\n", slot);
    return kExitOk;
}

int commandRemove(Args& args) {
    Ledger book(ledgerFolders(args));
    Request r;
    if (!readRequest(args, "rm", 2, r, false)) return kExitUsage;
    if (!openLedgerForChange(book, r.rest[0], r.passwordFromStdin)) return kExitFailed;
    RecordTag* entry = entryAt(book, r.rest[1], "rm");
    const bool removed = entry && deleteEntry(book, entry, true);
    const bool saved = book.closeLedger();
    if (!removed) {
        std::fprintf(stderr, "tavimo-cli rm: nothing was deleted\n");
        return kExitFailed;
    }
    return saved ? kExitOk : kExitFailed;
}

} // namespace tavimo::cli
