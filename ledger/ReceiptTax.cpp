#include "ledger/ReceiptTax.h"

#include "ledger/EntryRecord.h"
#include "ledger/GoodsNode.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/Prices.h"
#include "store/RecordTag.h"

#include <cmath>
#include <cstdlib>

namespace tavimo {

namespace {

// truncate(percent / 100 × amount + tenths / 10), exactly in integers.
int64_t taxOf(int percent, int64_t amount, int tenths) {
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
    return int(std::lround(taxRate(date, kind) * 100));
}

TaxProposal proposeOutsideTax(const std::vector<ReceiptTaxLine>& lines, MDate date) {
    TaxProposal p;
    for (const ReceiptTaxLine& line : lines)
        p.bases[size_t(line.taxClass & 3)] += int64_t(line.amount) - line.outsideTax;
    p.reducedPercent = taxRatePercent(date, 2);
    p.standardPercent = taxRatePercent(date, 1);
    const int64_t standard = p.standardPercent * p.bases[1] / 100;
    p.tax = (p.reducedPercent * p.bases[2] + 100 * standard) / 100;
    return p;
}

int64_t taxFieldValue(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const size_t digitsFrom = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 2000000000) return 0;
    }
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i == digitsFrom || i != text.size()) return 0;
    return negative ? -value : value;
}

void spreadOutsideTax(std::vector<ReceiptTaxLine>& lines, int64_t total, MDate date) {
    if (total == 0) {
        for (ReceiptTaxLine& line : lines) {
            line.amount -= line.outsideTax;
            line.outsideTax = 0;
        }
        return;
    }
    int64_t sum = 0;
    for (const ReceiptTaxLine& line : lines)
        sum += taxOf(taxRatePercent(date, line.taxClass), line.amount, 5);
    const int tenths = sum == total ? 5 : sum > total ? 4 : 6;
    for (ReceiptTaxLine& line : lines) {
        if (line.outsideTax != 0) continue;
        const int64_t tax = taxOf(taxRatePercent(date, line.taxClass), line.amount, tenths);
        line.outsideTax = int32_t(tax);
        line.amount = int32_t(line.amount + tax);
    }
}

TaxProposal proposeReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, MDate date) {
    std::vector<ReceiptTaxLine> amounts;
    for (const RecordTag* line : lines)
        amounts.push_back(taxLineOf(book, line));
    return proposeOutsideTax(amounts, date);
}

void spreadReceiptTax(Ledger& book, const std::vector<RecordTag*>& lines, int64_t total, MDate date) {
    std::vector<ReceiptTaxLine> amounts;
    for (const RecordTag* line : lines)
        amounts.push_back(taxLineOf(book, line));
    spreadOutsideTax(amounts, total, date);
    for (size_t i = 0; i < lines.size(); ++i) {
        RecordTag* line = lines[i];
        setEntryAmount(line->body, amounts[i].amount);
        setEntryOutsideTax(line->body, amounts[i].outsideTax);
        const GoodsNode* goods = goodsOf(book, line);
        mirrorEntryTag(line->body, *line, goods && goods->isIncome());
    }
}

int64_t receiptTotal(Ledger& book, const std::vector<RecordTag*>& lines) {
    int64_t total = 0;
    for (const RecordTag* line : lines) {
        const GoodsNode* goods = goodsOf(book, line);
        const int64_t amount = entryAmount(line->body);
        total += goods && goods->isIncome() ? amount : -amount;
    }
    return std::llabs(total);
}

} // namespace tavimo
