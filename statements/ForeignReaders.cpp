/*
 * Reads another book's export into ForeignLines. readForeignTextLines loads the whole file up to
 * kForeignFileLimit, decodeForeignText picks its encoding and splitLines breaks it into lines.
 * readMappedCsv finds the heading line, maps each profile column to an index once and parses the
 * later rows through it; readQif walks block headers and "^"-ended records with a small state. A
 * row with no date or amount is still returned, marked Unreadable and unticked, so the caller can
 * list it.
 */
#include "statements/ForeignReaders.h"

#include "foundation/CodePage.h"
#include "foundation/CsvReader.h"
#include "foundation/DateParse.h"
#include "foundation/File.h"
#include "foundation/WordReader.h"
#include "statements/StatementFields.h"

#include <optional>

namespace tavimo {

namespace {

// ASCII passes; bytes 0x80 to 0xC1 and above 0xF4 can't lead, and each lead must be followed by
// the right count of 10xxxxxx bytes.
bool validUtf8(std::string_view b) {
    size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        size_t extra = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else if (c >= 0x80)
            return false;
        // A sequence cut off at the end fails: a lone 0xE3 as the last byte has i + 2 past the
        // end.
        if (i + extra >= b.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// CR LF counts as one break and CR or LF alone as one; blank lines stay as empty strings, and a
// final break adds no line: "a\r\n\nb" gives "a", "", "b".
std::vector<MString> splitLines(const MString& text) {
    std::vector<MString> lines;
    const std::u16string_view t = text.view();
    size_t start = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != u'\r' && t[i] != u'\n') continue;
        lines.emplace_back(t.substr(start, i - start));
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < t.size()) lines.emplace_back(t.substr(start));
    return lines;
}

std::vector<MString> fieldsOf(const MString& line) {
    CsvReader csv;
    std::vector<MString> fields;
    // A line the CSV reader can't parse gives no fields.
    if (!csv.parse(line)) return fields;
    for (size_t i = 0; i < csv.count(); ++i)
        fields.push_back(trimBlanks(csv.field(i)->view()));
    return fields;
}

bool hasMinus(std::u16string_view text) {
    for (char16_t c : text)
        if (c == u'-' || c == u'－' || c == u'−' || c == u'▲' || c == u'△') return true;
    return false;
}

// Whole yen with its sign; signs the other books write besides "-" count too.
std::optional<int32_t> signedAmount(std::u16string_view text) {
    // Text without a digit gives no amount at all, which the readers mark Unreadable.
    if (!hasDigit(text)) return std::nullopt;
    std::u16string plain;
    for (char16_t c : text)
        if (c != u'－' && c != u'−' && c != u'▲' && c != u'△' && c != u'-' && c != u'+') plain += c;
    const int32_t magnitude = statementAmount(plain);
    // The sign-free text is read as an amount and negated when any minus mark was present, so
    // "▲1200" and "-1200" give the same value.
    return hasMinus(text) ? -magnitude : magnitude;
}

bool flagSet(std::u16string_view text) {
    // Empty, "0", "false" and "FALSE" are unset; anything else, such as "1" or "TRUE", is set.
    return !text.empty() && text != u"0" && text != u"false" && text != u"FALSE";
}

} // namespace

MString decodeForeignText(std::string_view bytes, int* encoding, int chosen) {
    int used = EncodingAnsi;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        used = EncodingUtf8;
    } else if (bytes.starts_with("\xFF\xFE")) {
        bytes.remove_prefix(2);
        used = EncodingUtf16LE;
    } else if (chosen == EncodingUtf8 || chosen == EncodingUtf16LE) {
        used = chosen;
    } else if (chosen == EncodingUnknown && validUtf8(bytes)) {
        used = EncodingUtf8;
    }
    if (encoding) *encoding = used;
    if (used == EncodingUtf8) return MString(utf8ToUtf16(bytes));
    if (used == EncodingUtf16LE) {
        // Little-endian pairs; an odd last byte is dropped.
        std::u16string text(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(static_cast<unsigned char>(bytes[2 * i]) |
                               static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        return MString(std::move(text));
    }
    return MString(cp932ToUtf16Lossy(bytes));
}

bool readForeignTextLines(const MString& path, std::vector<MString>& lines, int* encoding, int chosen) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    const int64_t size = file.size();
    // A negative size or one above the limit is refused; an empty file gives no lines and true.
    if (size < 0 || size_t(size) > kForeignFileLimit) return false;
    std::string bytes(size_t(size), '\0');
    // A short read fails rather than returning half the text.
    if (size > 0 && file.read(bytes.data(), bytes.size()) != long(size)) return false;
    lines = splitLines(decodeForeignText(bytes, encoding, chosen));
    return true;
}

std::vector<std::vector<MString>> csvPreview(const MString& path, size_t count, int* encoding, int chosen) {
    std::vector<MString> lines;
    std::vector<std::vector<MString>> rows;
    if (!readForeignTextLines(path, lines, encoding, chosen)) return rows;
    // The heading row plus up to count further rows; blank lines are skipped.
    for (size_t i = 0; i < lines.size() && rows.size() <= count; ++i)
        if (!lines[i].empty()) rows.push_back(fieldsOf(lines[i]));
    return rows;
}

// Every non-empty heading of the profile must be present; a profile naming none fits nothing.
bool profileFits(const ImportProfile& profile, const std::vector<MString>& headings) {
    bool any = false;
    for (const MString& wanted : profile.headings) {
        if (wanted.empty()) continue;
        bool found = false;
        for (const MString& h : headings)
            found = found || h == wanted;
        if (!found) return false;
        any = true;
    }
    return any;
}

ForeignRead readMappedCsv(const MString& path, const ImportProfile& profile, int chosen) {
    ForeignRead read;
    std::vector<MString> lines;
    if (!readForeignTextLines(path, lines, &read.encoding, chosen)) {
        read.error = MString(u"ファイルを読み込めませんでした。");
        return read;
    }
    size_t headingLine = 0;
    // The first non-empty line holds the headings.
    while (headingLine < lines.size() && lines[headingLine].empty())
        ++headingLine;
    if (headingLine == lines.size()) {
        read.error = MString(u"ファイルにデータがありません。");
        return read;
    }
    const std::vector<MString> headings = fieldsOf(lines[headingLine]);
    int column[kProfileColumnCount];
    // A column stays -1 when its heading is empty or absent; with duplicate headings the first
    // wins.
    for (int c = 0; c < kProfileColumnCount; ++c) {
        column[c] = -1;
        const MString& wanted = profile.headings[size_t(c)];
        for (size_t i = 0; i < headings.size() && !wanted.empty(); ++i)
            if (headings[i] == wanted) {
                column[c] = int(i);
                break;
            }
    }
    auto at = [&](const std::vector<MString>& f, ProfileColumn c) -> std::u16string_view {
        const int i = column[int(c)];
        // A missing column or a short row gives empty text.
        return i >= 0 && size_t(i) < f.size() ? f[size_t(i)].view() : std::u16string_view();
    };
    // A single amount column is used before an in and out pair.
    const bool oneAmount = column[int(ProfileColumn::Amount)] >= 0;
    if (column[int(ProfileColumn::Date)] < 0 || (!oneAmount && column[int(ProfileColumn::AmountIn)] < 0 &&
                                                 column[int(ProfileColumn::AmountOut)] < 0)) {
        read.error = MString(u"日付と金額の列が見つかりません。\n\n取込設定の列の見出しを確認してください。");
        return read;
    }
    for (size_t n = headingLine + 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        const std::vector<MString> f = fieldsOf(lines[n]);
        ForeignLine line;
        // From 1, counting blank lines, so it matches the line in the file.
        line.lineNumber = int(n) + 1;
        line.dateText = MString(at(f, ProfileColumn::Date));
        line.date = parseDate(line.dateText.view());
        std::optional<int32_t> amount;
        if (oneAmount) {
            amount = signedAmount(at(f, ProfileColumn::Amount));
            // When the profile says negatives aren't spending, the sign flips: "1200" becomes
            // -1200.
            if (amount && !profile.negativeIsSpending) *amount = -*amount;
        } else {
            const auto in = signedAmount(at(f, ProfileColumn::AmountIn));
            const auto out = signedAmount(at(f, ProfileColumn::AmountOut));
            // In minus out, either absent counting 0: no in and 800 out give -800.
            if (in || out) amount = (in ? *in : 0) - (out ? *out : 0);
        }
        if (!isFullDate(line.date) || !amount) line.skip = ForeignSkip::Unreadable;
        line.amount = amount ? *amount : 0;
        line.description = MString(at(f, ProfileColumn::Description));
        line.category = MString(at(f, ProfileColumn::Category));
        line.subCategory = MString(at(f, ProfileColumn::SubCategory));
        line.accountName = MString(at(f, ProfileColumn::Account));
        line.memo = MString(at(f, ProfileColumn::Memo));
        line.id = MString(at(f, ProfileColumn::Id));
        line.transfer = flagSet(at(f, ProfileColumn::Transfer));
        // A line already unreadable keeps that reason; the Counted test applies only when the
        // column exists.
        if (column[int(ProfileColumn::Counted)] >= 0 && !flagSet(at(f, ProfileColumn::Counted)) &&
            line.skip == ForeignSkip::None)
            line.skip = ForeignSkip::NotCounted;
        // A zero amount can't be booked.
        if (line.amount == 0 && line.skip == ForeignSkip::None) line.skip = ForeignSkip::Unreadable;
        line.selected = line.bookable();
        read.lines.push_back(std::move(line));
    }
    return read;
}

// QIF: "!Type:Bank" (or CCard, Cash) starts a register; in a record D is the date, T the
// amount, P the payee, M the memo and L the category ("食費:野菜", or "[口座]" for a transfer);
// "^" ends the record. "!Account" with N names the account of the registers that follow.
ForeignRead readQif(const MString& path, int chosen) {
    ForeignRead read;
    std::vector<MString> lines;
    if (!readForeignTextLines(path, lines, &read.encoding, chosen)) {
        read.error = MString(u"ファイルを読み込めませんでした。");
        return read;
    }
    // Which kind of block the lines now belong to.
    enum class Block { None, Account, Register, Other } block = Block::None;
    MString account;
    ForeignLine line;
    bool any = false;
    std::optional<int32_t> amount;
    // Emits the pending record only when a field line was seen, with the account named last; then
    // clears it for the next record.
    auto finish = [&] {
        if (any) {
            line.accountName = account;
            if (!isFullDate(line.date) || !amount || *amount == 0) line.skip = ForeignSkip::Unreadable;
            line.amount = amount ? *amount : 0;
            line.selected = line.bookable();
            read.lines.push_back(std::move(line));
        }
        line = ForeignLine();
        amount.reset();
        any = false;
    };
    bool sawType = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::u16string_view text = lines[n].view();
        if (text.empty()) continue;
        if (text[0] == u'!') {
            // A header also ends a record that had no "^".
            finish();
            const MString head = trimBlanks(text);
            if (head == u"!Account") {
                block = Block::Account;
            } else if (head == u"!Type:Bank" || head == u"!Type:CCard" || head == u"!Type:Cash") {
                block = Block::Register;
                sawType = true;
            } else {
                block = Block::Other;
            }
            continue;
        }
        const char16_t code = text[0];
        const std::u16string_view value = text.substr(1);
        // In an account block only N is used.
        if (block == Block::Account) {
            if (code == u'N') account = trimBlanks(value);
            continue;
        }
        // Lines of other "!" blocks are ignored.
        if (block != Block::Register) continue;
        if (code == u'^') {
            finish();
            continue;
        }
        // The number of the record's first field line.
        if (!any) line.lineNumber = int(n) + 1;
        any = true;
        switch (code) {
        case u'D': {
            // 4/1'25 and 4/ 1/2025 are month first; 2025/04/01 reads as it is.
            std::u16string date(value);
            for (char16_t& c : date)
                if (c == u'\'') c = u'/';
            std::u16string compact;
            for (char16_t c : date)
                if (c != u' ') compact += c;
            line.dateText = MString(value);
            // Year first when the first slash sits at index 4, as in "2025/04/01".
            const bool yearFirst = compact.size() >= 4 && compact.find(u'/') == 4;
            // A two-digit year is of this century.
            if (const size_t slash = compact.rfind(u'/');
                !yearFirst && slash != std::u16string::npos && compact.size() - slash - 1 == 2)
                compact.insert(slash + 1, u"20");
            line.date = parseDate(compact, !yearFirst);
            break;
        }
        case u'T':
        case u'U':
            // T always wins; U is used only while no amount was read, so T overrides it in either
            // order.
            if (code == u'T' || !amount) amount = signedAmount(value);
            break;
        case u'P':
            line.description = trimBlanks(value);
            break;
        case u'M':
            line.memo = trimBlanks(value);
            break;
        case u'L': {
            const MString category = trimBlanks(value);
            const std::u16string_view c = category.view();
            // "[口座]" marks a transfer; the name inside becomes the category, which preparation
            // looks up as an account.
            if (c.size() >= 2 && c.front() == u'[' && c.back() == u']') {
                line.transfer = true;
                line.category = MString(c.substr(1, c.size() - 2));
            } else if (const size_t colon = c.find(u':'); colon != std::u16string_view::npos) {
                line.category = MString(c.substr(0, colon));
                line.subCategory = MString(c.substr(colon + 1));
            } else {
                line.category = category;
            }
            break;
        }
        default:
            break;
        }
    }
    // Emits the last record of a file that doesn't end with "^".
    finish();
    // The error is set only when no supported register header was seen.
    if (!sawType) read.error = MString(u"QIFファイルではないか、対応していない種類のQIFファイルです。");
    return read;
}

} // namespace tavimo
