/*
 * Turns the ledger's dated entries into journal text. The entries are walked in list order.
 * Neighbouring lines with the same date key, the same nonzero receipt and the same account form
 * one transaction. Each transaction gets a date-and-payee heading, one posting per line against
 * its goods or another account, and a closing posting to its own account holding the sum of the
 * lines' effects on that account. accountPath and goodsPath build the colon-separated account
 * names, putting each part through journalNamePart, and posting writes the amount rounded to whole
 * yen.
 */
#include "ledger/JournalExport.h"

#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

namespace tavimo {

namespace {

// With no account tag the result is the unknown-account name under Assets. Card accounts go under
// Liabilities, all other kinds under Assets, and a tag without a body keeps the unknown name.
std::string accountPath(Ledger& book, const RecordTag* account) {
    if (!account) return "Assets:口座不明";
    const uint8_t* b = book.record(const_cast<RecordTag*>(account));
    const MString name = b ? accountName(b) : MString(u"口座不明");
    const char* side = account->kind == kKindCard ? "Liabilities:" : "Assets:";
    return side + journalNamePart(name.view()).toUtf8();
}

// The walk climbs from the entry's goods to its parents while their depth is at least
// kCategoryDepth, then writes them from the top down. A goods shallower than that gives an empty
// chain, so only its own name is appended.
std::string goodsPath(Ledger& book, const RecordTag& entry) {
    if (entry.kind == kIdBalanceAdjustment) return "Equity:残高調整";
    const GoodsNode* node = book.goods().find(entry.kind);
    if (!node) return (entry.flags & kEntryIncome) ? "Income:品名不明" : "Expenses:品名不明";
    std::vector<const GoodsNode*> chain;
    for (const GoodsNode* n = node; n && n->depth() >= kCategoryDepth; n = n->parent())
        chain.push_back(n);
    std::string path = (entry.flags & kEntryIncome) ? "Income" : "Expenses";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += ":" + journalNamePart((*it)->name().view()).toUtf8();
    if (chain.empty()) path += ":" + journalNamePart(node->name().view()).toUtf8();
    return path;
}

// "%.0f" rounds to whole units. For example, -198.0 with "Expenses:食費:野菜" gives "
// Expenses:食費:野菜  -198 JPY", where the two blanks end the account name.
void posting(std::string& out, const std::string& account, double amount) {
    char number[48];
    std::snprintf(number, sizeof number, "%.0f JPY", amount);
    out += "    " + account + "  " + number + "\n";
}

} // namespace

// Traced example: " a:b\t\tc " gives "a：b c". The leading blank is dropped because part is still
// empty, ':' becomes '：', each tab becomes a blank and the second one is skipped, and the trailing
// blank is trimmed. A name left empty becomes "名称なし".
MString journalNamePart(std::u16string_view name) {
    std::u16string part;
    for (char16_t c : name) {
        if (c == u':') c = u'：';
        if (c == u';') c = u'；';
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        if (c == u' ' && (part.empty() || part.back() == u' ')) continue;
        part += c;
    }
    while (!part.empty() && part.back() == u' ')
        part.pop_back();
    return MString(part.empty() ? std::u16string(u"名称なし") : part);
}

std::string journalText(Ledger& book) {
    std::string out;
    RecordTag* entry = book.firstEntry();
    while (entry) {
        const uint8_t* b = book.record(entry);
        // Entries without a body are skipped and start no transaction.
        if (!b) {
            entry = book.nextEntry(entry);
            continue;
        }
        // The lines of one receipt make one transaction.
        std::vector<RecordTag*> group{entry};
        const int32_t receipt = entryReceipt(b);
        const int32_t account = entryAccount(b);
        RecordTag* next = book.nextEntry(entry);
        // Receipt 0 never groups. Grouping stops at the first following entry with another date
        // key, receipt or account, or without a body, and next then holds that entry.
        while (receipt != 0 && next && next->key == entry->key) {
            const uint8_t* nb = book.record(next);
            if (!nb || entryReceipt(nb) != receipt || entryAccount(nb) != account) break;
            group.push_back(next);
            next = book.nextEntry(next);
        }
        const MDate date(uint32_t(entry->key));
        const int32_t memoSlot = entryMemo(b);
        // The payee is the shop, then the first line's memo, then its goods name. Line breaks are
        // removed so the heading stays one line.
        MString payee = entryShop(b) ? book.shopName(entryShop(b)) : MString();
        if (payee.empty() && memoSlot) payee = book.text(memoSlot);
        if (payee.empty()) payee = book.goodsNameOfEntry(entry);
        payee.removeLineBreaks();
        char head[32];
        std::snprintf(head, sizeof head, "%04d/%02d/%02d ", date.year(), date.month(), date.day());
        out += head + payee.toUtf8() + "\n";
        // Without the account, every effect is 0 and the closing posting goes to the unknown
        // account.
        RecordTag* own = book.accountBySlot(account);
        double ownTotal = 0;
        for (RecordTag* line : group) {
            const uint8_t* lb = book.record(line);
            const double effect = own ? balanceEffect(*line, account, own->slot, own->value) : 0;
            ownTotal += effect;
            const double wholeEffect =
                (line->flags & kEntryIncome) ? double(line->value) : -double(line->value);
            // Money moved to another account's goods goes into that account.
            if (RecordTag* other = book.accountOfGoods(line->kind); other && other != own) {
                const double into = balanceEffect(*line, account, other->slot, other->value);
                posting(out, accountPath(book, other), into);
                const double rest = -(wholeEffect + into);
                if (rest != 0) posting(out, goodsPath(book, *line), rest);
            } else {
                posting(out, goodsPath(book, *line), -effect);
            }
            // Line memos become comment lines only in groups of several lines.
            if (group.size() > 1 && entryMemo(lb)) {
                MString memo = book.text(entryMemo(lb));
                memo.removeLineBreaks();
                out += "    ; " + memo.toUtf8() + "\n";
            }
        }
        posting(out, accountPath(book, own), ownTotal);
        out += "\n";
        // The walk resumes at the first entry the group did not take.
        entry = next;
    }
    return out;
}

} // namespace tavimo
