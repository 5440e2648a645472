// tavimo-cli add, edit and rm: one entry stored, changed or deleted through the entry operations.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/LedgerArguments.h"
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

// Stores `f` as a new entry (no `entry`) or over `entry`, with the memo when one was given.
RecordTag* store(Ledger& book, RecordTag* entry, const EntryFields& f, const EntryOptions& o) {
    const MString memo = o.memo ? MString::fromUtf8(*o.memo) : MString();
    return storeEntry(book, entry, f,
                      o.memo ? std::optional<std::u16string_view>(memo.view()) : std::nullopt);
}

// The slot of the entry stored, printed once the book was written; nothing stored fails.
Outcome slotPrinted(const RecordTag* stored, const char* failure) {
    if (stored) return {kExitOk, std::to_string(stored->slot) + "\n"};
    std::fprintf(stderr, "tavimo-cli %s\n", failure);
    return kExitFailed;
}

} // namespace

int commandAdd(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const EntryOptions o = takeEntryOptions(args);
    const auto words = takeWords(args, "add");
    if (!words) return kExitUsage;
    if (!o.date || !o.goods || !o.amount) {
        std::fprintf(stderr, "tavimo-cli add: --date, --goods and --amount are needed\n");
        return kExitUsage;
    }
    return withLedger(options, (*words)[0], LedgerMode::Change, [&](Ledger& book) {
        EntryFields f;
        f.kindCode = kCodeEntry;
        // Without an account the first account in use, as the entry editor does.
        if (!book.accountsInUse().empty()) f.account = book.accountsInUse()[0]->slot;
        RecordTag* stored = applyOptions(book, o, f, "add") ? store(book, nullptr, f, o) : nullptr;
        return slotPrinted(stored, "add: nothing was stored");
    });
}

int commandEdit(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const EntryOptions o = takeEntryOptions(args);
    const auto words = takeWords(args, "edit", 2, "give a book and a slot");
    if (!words) return kExitUsage;
    return withLedger(options, (*words)[0], LedgerMode::Change, [&](Ledger& book) {
        RecordTag* entry = entryAt(book, (*words)[1], "edit");
        EntryFields f = entry ? readEntry(book.record(entry)) : EntryFields();
        RecordTag* stored = entry && applyOptions(book, o, f, "edit") ? store(book, entry, f, o) : nullptr;
        return slotPrinted(stored, "edit: nothing was changed");
    });
}

int commandRemove(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const auto words = takeWords(args, "rm", 2, "give a book and a slot");
    if (!words) return kExitUsage;
    return withLedger(options, (*words)[0], LedgerMode::Change, [&](Ledger& book) {
        RecordTag* entry = entryAt(book, (*words)[1], "rm");
        if (entry && deleteEntry(book, entry, true)) return kExitOk;
        std::fprintf(stderr, "tavimo-cli rm: nothing was deleted\n");
        return kExitFailed;
    });
}

} // namespace tavimo::cli
