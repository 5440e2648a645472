// Arbitrary text into the date, time and amount readers and the formatters.
#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"
#include "foundation/NumberPattern.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace tavimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
        return true;
    }();
    (void)quiet;

    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    uint32_t word = 0;
    std::memcpy(&word, data, size < 4 ? size : 4);
    const std::u16string_view code = std::u16string_view(text).substr(0, 2);

    for (bool monthFirst : {false, true}) {
        MDate d = parseDate(text, monthFirst);
        // A parsed date is a real date or a rule: its rule text reads back the same.
        if (!d.isNull() && parseDate(recurrenceText(d)) != d) __builtin_trap();
        parseTime(text, d);
        formatDate(d, code, word);
        formatDate(d, u"T");
    }

    // Any word, even one that is no date, formats and steps without harm.
    const MDate raw(word);
    formatDate(raw, code, word >> 3);
    recurrenceText(raw);
    eraText(raw, static_cast<int>(word & 3));
    raw.addDays(static_cast<int>(word)).addMonths(static_cast<int>(word >> 7));
    raw.accountingSpan(static_cast<int>((word >> 10) & 0x1F));
    raw.accountingYear(raw.month(), raw.day());
    parseAmount(text, static_cast<int>(word % 3) - 1);
    int64_t number = static_cast<int64_t>(uint64_t(word) << (word & 31));
    formatNumber(word & 1 ? -number : number, text);
    return 0;
}
