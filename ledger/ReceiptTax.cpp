/*
 * Computes and spreads the outside consumption tax of a receipt's lines. proposeOutsideTax sums
 * the pre-tax bases by tax class and proposes reduced tax plus standard tax. spreadOutsideTax
 * shares a confirmed total over the lines: first by rounding each line, then by handing out the
 * leftover yen. It changes nothing until every result is known to fit. The Ledger wrappers build
 * lines from the pending records' bodies and their goods' tax class, and spreadReceiptTax writes
 * the results back into the bodies and their tags.
 */
#include "ledger/ReceiptTax.h"

#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/EntryRecord.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/InputStyle.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/Prices.h"
#include "store/RecordTag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavimo {

namespace {

// truncate(percent / 100 × amount + tenths / 10), exactly in integers.
int64_t taxOf(int percent, int64_t amount, int tenths) {
    // Integer-only rounding: 10%, 1234 and tenths 5 give (123400 + 500) / 1000 = 123, the same as
    // truncating 123.4 + 0.5. The division truncates toward zero, so negative amounts round toward
    // zero.
    return (int64_t(percent) * amount * 10 + int64_t(tenths) * 100) / 1000;
}

GoodsNode* goodsOf(Ledger& book, const RecordTag* line) {
    return book.goods().find(line->kind);
}

ReceiptTaxLine taxLineOf(Ledger& book, const RecordTag* line) {
    const GoodsNode* goods = goodsOf(book, line);
    return {entryAmount(line->body), entryOutsideTax(line->body), goods ? goods->taxClass() : 0};
}

} // namespace

int taxRatePercent(MDate date, int taxClass) {
    // Any number outside the classes takes the standard rate.
    const int kind = taxClass >= 0 && taxClass <= 3 ? taxClass : 1;
    // lround keeps a rate such as 0.08 × 100, which floating point may put just under 8, from
    // dropping to 7.
    return int(std::lround(taxRate(date, kind) * 100));
}

TaxProposal proposeOutsideTax(const std::vector<ReceiptTaxLine>& lines, MDate date) {
    TaxProposal p;
    for (const ReceiptTaxLine& line : lines)
        p.bases[size_t(line.taxClass & 3)] += int64_t(line.amount) - line.outsideTax;
    p.reducedPercent = taxRatePercent(date, 2);
    p.standardPercent = taxRatePercent(date, 1);
    const int64_t standard = p.standardPercent * p.bases[1] / 100;
    // The standard tax is truncated on its own, then added in hundredths. Bases of 1050 at 8% and
    // 999 at 10% give a standard tax of 99 and (8400 + 9900) / 100 = 183.
    p.tax = (p.reducedPercent * p.bases[2] + 100 * standard) / 100;
    return p;
}

int64_t taxFieldValue(std::u16string_view typed) {
    const std::u16string ascii = asciiNumberText(typed);
    const std::u16string_view text = ascii;
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const size_t digitsFrom = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Values above 2000000000 give 0, the same as unreadable text.
        if (value > 2000000000) return 0;
    }
    while (i < text.size() && text[i] == u' ')
        ++i;
    // Text with no digits or with anything after the trailing spaces gives 0: "", "-" and "12a"
    // all do.
    if (i == digitsFrom || i != text.size()) return 0;
    return negative ? -value : value;
}

bool spreadOutsideTax(std::vector<ReceiptTaxLine>& lines, int64_t total, MDate date) {
    if (total == 0) {
        for (ReceiptTaxLine& line : lines) {
            // A total of 0 takes each line's spread tax out of its amount again.
            line.amount -= line.outsideTax;
            line.outsideTax = 0;
        }
        return true;
    }
    int64_t sum = 0;
    for (const ReceiptTaxLine& line : lines)
        sum += taxOf(taxRatePercent(date, line.taxClass), line.amount, 5);
    // One correction only: if the 0.5 pass gave 103 against a total of 100, every line is rounded
    // again with offset 0.4.
    const int tenths = sum == total ? 5 : sum > total ? 4 : 6;

    // Per-line rounding first; `remainder` is the exact tax minus the rounded one, in 1/100 yen.
    struct Share {
        size_t line;
        int64_t tax;
        int64_t remainder;
    };
    std::vector<Share> shares;
    int64_t written = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ReceiptTaxLine& line = lines[i];
        // A line that already carries a tax keeps it, and that tax counts toward what is written.
        if (line.outsideTax != 0) {
            written += line.outsideTax;
            continue;
        }
        const int percent = taxRatePercent(date, line.taxClass);
        const int64_t tax = taxOf(percent, line.amount, tenths);
        written += tax;
        // Untaxed lines take no share of the remaining yen.
        if (percent != 0) shares.push_back({i, tax, int64_t(percent) * line.amount - 100 * tax});
    }

    // The rounding alone can leave the book a few yen away from the tax the user confirmed from
    // the receipt: those yen go to the lines rounded furthest the other way.
    int64_t rest = total - written;
    const int step = rest > 0 ? 1 : -1;
    // When adding yen, the largest remainders come first; when taking yen back, the smallest come
    // first. The stable sort keeps line order among equal remainders.
    std::stable_sort(shares.begin(), shares.end(), [step](const Share& a, const Share& b) {
        return step > 0 ? a.remainder > b.remainder : a.remainder < b.remainder;
    });
    // Taking back never turns a line's tax against its amount: how many yen a line can still move.
    const auto room = [&](const Share& share) -> int64_t {
        const bool positive = lines[share.line].amount >= 0;
        // Taking yen back from a non-negative line is capped at its tax, so that tax never falls
        // below 0; a negative line is limited the same way when adding.
        if (step < 0 && positive) return share.tax;
        if (step > 0 && !positive) return -share.tax;
        return INT64_MAX;
    };
    while (rest != 0) {
        std::vector<Share*> open;
        for (Share& share : shares)
            if (room(share) > 0) open.push_back(&share);
        // When no line has room left, the loop ends with the rest unplaced.
        if (open.empty()) break;
        // Whole rounds at once, so that a large typed tax costs no time.
        int64_t each = (rest < 0 ? -rest : rest) / int64_t(open.size());
        for (const Share* share : open)
            each = std::min(each, room(*share));
        if (each == 0) each = 1;
        for (Share* share : open) {
            // The rest can run out in the middle of a round, so later lines in the sorted order
            // get nothing.
            if (rest == 0) break;
            share->tax += step * each;
            rest -= step * each;
        }
    }

    // Every line is checked before any is written, so a refusal leaves all the lines unchanged.
    for (const Share& share : shares) {
        const int64_t amount = int64_t(lines[share.line].amount) + share.tax;
        if (amount > kAmountLimit || amount < -kAmountLimit) return false;
    }
    for (const Share& share : shares) {
        ReceiptTaxLine& line = lines[share.line];
        line.outsideTax = int32_t(share.tax);
        line.amount = int32_t(line.amount + share.tax);
    }
    return true;
}

TaxProposal proposeReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, MDate date) {
    std::vector<ReceiptTaxLine> amounts;
    for (const RecordTag* line : lines)
        amounts.push_back(taxLineOf(book, line));
    return proposeOutsideTax(amounts, date);
}

bool spreadReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, int64_t total, MDate date) {
    std::vector<ReceiptTaxLine> amounts;
    for (const RecordTag* line : lines)
        amounts.push_back(taxLineOf(book, line));
    if (!spreadOutsideTax(amounts, total, date)) {
        MsgBox(MString(kTotalTooLargeMessage));
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        RecordTag* line = lines[i];
        setEntryAmount(line->body, amounts[i].amount);
        setEntryOutsideTax(line->body, amounts[i].outsideTax);
        const GoodsNode* goods = goodsOf(book, line);
        // The tag is mirrored from the rewritten body, so the directory shows the new amount.
        mirrorEntryTag(line->body, *line, goods && goods->isIncome());
    }
    return true;
}

int64_t receiptTotal(Ledger& book, const std::vector<RecordTag*>& lines) {
    int64_t total = 0;
    for (const RecordTag* line : lines) {
        const GoodsNode* goods = goodsOf(book, line);
        const int64_t amount = entryAmount(line->body);
        // Income amounts count as positive and all others as negative; the absolute value of the
        // net is returned.
        total += goods && goods->isIncome() ? amount : -amount;
    }
    return std::llabs(total);
}

} // namespace tavimo
