/*
 * Writes the whole book as CSV in a fixed heading layout and saves export files after checking the
 * target. CsvOut builds UTF-8 text one row at a time: field puts a comma before every field but
 * the first, strips line breaks and quotes through quoteCsv, and end closes the row with CR LF.
 * commonLayoutCsv walks the entries with firstEntry and nextEntry and writes one row per entry, or
 * two for money moved between accounts.
 */
#include "statements/ForeignExport.h"

#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/AccountRecord.h"
#include "ledger/Balances.h"
#include "ledger/EntryRecord.h"
#include "ledger/ExportTarget.h"
#include "ledger/GoodsIds.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"

#include <cstdio>

namespace tavimo {

namespace {

// first is true at the start of a row; end must close each row, or the next field joins it after a
// comma.
struct CsvOut {
    std::string text;
    bool first = true;
    CsvOut& field(std::u16string_view value) {
        if (!first) text += ',';
        first = false;
        MString plain(value);
        plain.removeLineBreaks();
        text += quoteCsv(plain.view()).toUtf8();
        return *this;
    }
    // Numbers go through field, so they are quoted like text.
    CsvOut& number(int64_t value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        return field(MString::fromUtf8(digits).view());
    }
    void end() {
        text += "\r\n";
        first = true;
    }
};

// A null account or one without a record gets a fixed placeholder name.
MString nameOfAccount(Ledger& book, RecordTag* account) {
    const uint8_t* b = account ? book.record(account) : nullptr;
    return b ? accountName(b) : MString(u"口座不明");
}

} // namespace

std::string commonLayoutCsv(Ledger& book) {
    CsvOut out;
    out.text = "\xEF\xBB\xBF";
    for (const char16_t* h : {u"計算対象", u"日付", u"内容", u"金額（円）", u"保有金融機関", u"大項目",
                              u"中項目", u"メモ", u"振替", u"ID"})
        out.field(h);
    out.end();
    for (RecordTag* entry = book.firstEntry(); entry; entry = book.nextEntry(entry)) {
        const uint8_t* b = book.record(entry);
        if (!b) continue;
        // The entry's key is read as its date.
        const MDate date(uint32_t(entry->key));
        char day[16];
        std::snprintf(day, sizeof day, "%04d/%02d/%02d", date.year(), date.month(), date.day());
        const MString memo = entryMemo(b) ? book.text(entryMemo(b)) : MString();
        const MString goods = book.goodsNameOfEntry(entry);
        const GoodsNode* node = book.goods().find(entry->kind);
        const GoodsNode* category = node ? GoodsTree::category(node) : nullptr;
        RecordTag* own = book.accountBySlot(entryAccount(b));
        RecordTag* other = book.accountOfGoods(entry->kind);
        // A transfer when the goods belongs to an account other than the entry's own.
        const bool transfer = other && other != own;
        auto line = [&](RecordTag* account, double amount, std::u16string_view big,
                        std::u16string_view middle) {
            // The first column is always 1; the description is the memo, else the goods name.
            out.number(1)
                .field(MString::fromUtf8(day).view())
                .field(memo.empty() ? goods.view() : memo.view());
            out.number(int64_t(amount)).field(nameOfAccount(book, account).view()).field(big).field(middle);
            out.field(memo.view()).number(transfer ? 1 : 0).number(entry->slot);
            out.end();
        };
        // The signed change to the entry's own account, 0 when its slot names no account; the
        // amount is cut to whole units.
        const double effect = own ? balanceEffect(*entry, entryAccount(b), own->slot, own->value) : 0;
        // A transfer gives two rows, each with the change to its own account, both with the other
        // account's name as the middle item.
        if (transfer) {
            const MString to = nameOfAccount(book, other);
            line(own, effect, u"振替", to.view());
            line(other, balanceEffect(*entry, entryAccount(b), other->slot, other->value), u"振替",
                 to.view());
        } else {
            // The big item is the goods' category when that differs from the goods node itself,
            // else the goods name.
            line(own, effect, category && category != node ? category->name().view() : goods.view(),
                 goods.view());
        }
    }
    return out.text;
}

bool writeExportFile(const Ledger& book, const MString& path, const std::string& bytes) {
    // A refused target shows a message ending with the path, and nothing is written.
    if (!mayExportTo(book, path)) {
        MsgBox(MString(kExportTargetRefused).append(path));
        return false;
    }
    return writeWholeFile(path, bytes);
}

} // namespace tavimo
