/*
 * Text utilities used around the system: folding Japanese and ASCII text for matching, CSV
 * quoting, splitting slash-separated paths on top of nameStart and extensionDot, searching the
 * file system for a free file name, and reading typed amounts. normalizeForSearch sends every
 * katakana, whether it came from hiragana, half-width or full-width input, through
 * appendPlainKatakana, so each form of a letter lands on one unit. The amount readers drop
 * separators and hand the rest to readNumber, which builds an ASCII copy for std::from_chars.
 */
#include "foundation/TextHelpers.h"

#include "foundation/FileSystem.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tavimo {

namespace {

// Full-size katakana for the half-width block U+FF61-U+FF9D, before folding (small letters
// and the long mark stay as their full-width forms; the fold below handles them).
constexpr char16_t kHalfWidth[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン'};
// normalizeForSearch indexes the table by c - 0xFF61, so the build stops if the table is one
// letter short or long.
static_assert(sizeof kHalfWidth / sizeof kHalfWidth[0] == 0xFF9D - 0xFF61 + 1);

// Appends the plain form of a katakana unit U+30A0-U+30FF: no voicing mark, full size.
void appendPlainKatakana(std::u16string& out, char16_t k) {
    // Small letters sit on odd units and plain ones on even units, so an odd unit is raised by
    // one: ァ U+30A1 becomes ア U+30A2, and ア stays.
    if (k >= 0x30A1 && k <= 0x30AA) { // ァアィイゥウェエォオ: small ones are odd
        if (k & 1) ++k;
    } else if (k >= 0x30AB && k <= 0x30C2) { // カガ ... チヂ: voiced ones are even
        // ガ U+30AC is even and drops to カ U+30AB.
        if (!(k & 1)) --k;
    } else if (k == 0x30C3 || k == 0x30C5) { // ッ ヅ
        k = 0x30C4;
    } else if (k >= 0x30C6 && k <= 0x30C9) { // テデトド
        // デ U+30C7 and ド U+30C9 are odd and drop to テ and ト.
        if (k & 1) --k;
    } else if (k >= 0x30CF && k <= 0x30DD) { // ハバパ ... ホボポ
        // Each group is plain, voiced, half-voiced: パ U+30D1 gives (0x30D1 - 0x30CF) % 3 = 2, and
        // taking off 2 gives ハ U+30CF.
        k -= (k - 0x30CF) % 3;
    } else if (k >= 0x30E3 && k <= 0x30E8) { // ャヤュユョヨ
        if (k & 1) ++k;
    } else {
        switch (k) {
        case 0x30EE: // ヮ
        case 0x30F7: // ヷ
            k = 0x30EF;
            break;
        case 0x30F4: // ヴ
            k = 0x30A6;
            break;
        case 0x30F5: // ヵ
            k = 0x30AB;
            break;
        case 0x30F6: // ヶ
            k = 0x30B1;
            break;
        case 0x30F8: // ヸ
        case 0x30F9: // ヹ
        case 0x30FA: // ヺ
            k -= 8;  // ヰ ヱ ヲ
            break;
        case 0x30FC: // ー
            // The long mark becomes an ASCII hyphen, so it and a typed '-' fold to the same unit.
            k = u'-';
            break;
        case 0x30FE: // ヾ
            k = 0x30FD;
            break;
        case 0x30FF: // the digraph ヿ
            // Returns at once because two units replace the one.
            out.append(u"コト");
            return;
        default:
            break;
        }
    }
    out.push_back(k);
}

// The ASCII whitespace set only; the ideographic space is not counted here.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The number at the start of `text` (after blanks), read in the C locale; 0 when there is none.
double readNumber(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    std::string ascii;
    bool negative = false;
    // The sign is kept apart and applied at the end, so ascii holds only digits, the point and the
    // exponent.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= u'0' && text[k] <= u'9'; };
    long long magnitude = 0; // decimal places before the point, for telling overflow from underflow
    bool digits = false, nonZero = false;
    for (; isDigit(i); ++i) {
        ascii.push_back(char(text[i]));
        digits = true;
        if (text[i] != u'0') nonZero = true;
        // Leading zeros are not counted: "0012" gives a magnitude of 2.
        if (nonZero) ++magnitude;
    }
    if (i < text.size() && text[i] == u'.') {
        ascii.push_back('.');
        for (++i; isDigit(i); ++i) {
            ascii.push_back(char(text[i]));
            digits = true;
            // Zeros right after the point count down: "0.005" ends with a magnitude of -3, and the
            // sign tells a tiny value from a huge one.
            if (!nonZero) --magnitude;
            if (text[i] != u'0') nonZero = true;
        }
    }
    // Without a digit there is no number: ".", "-" and "e5" all read as 0.
    if (!digits) return 0;
    // An 'e' not followed by digits is left out of ascii, so "12e" reads as 12.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t k = i + 1;
        bool negativeExponent = false;
        if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) negativeExponent = text[k++] == u'-';
        if (isDigit(k)) {
            ascii.push_back('e');
            if (negativeExponent) ascii.push_back('-');
            long long exponent = 0;
            for (; isDigit(k); ++k) {
                ascii.push_back(char(text[k]));
                // Once the exponent reaches 100000 it stops growing, which keeps magnitude far
                // from long long overflow while its sign stays right; ascii still receives every
                // digit.
                if (exponent < 100000) exponent = exponent * 10 + (text[k] - u'0');
            }
            magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    double value = 0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // std::from_chars leaves value untouched on result_out_of_range, so the magnitude's sign picks
    // infinity or zero: "1e400" has a magnitude of 401 and gives HUGE_VAL.
    if (result.ec == std::errc::result_out_of_range) value = magnitude > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

size_t nameStart(std::u16string_view path) {
    size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot in `path`, or npos.
size_t extensionDot(std::u16string_view path) {
    size_t start = nameStart(path);
    size_t dot = path.rfind(u'.');
    // dot == start is a name like ".profile"; dot < start is a dot in a folder, as in "/a.b/c",
    // which has no extension.
    return dot == std::u16string_view::npos || dot <= start ? std::u16string_view::npos : dot;
}

} // namespace

MString normalizeForSearch(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z') {
            out.push_back(c + 0x20);
        } else if (c == 0x3000) {
            out.push_back(u' ');
        } else if (c >= 0x3041 && c <= 0x3096) { // hiragana: the katakana 0x60 above
            appendPlainKatakana(out, c + 0x60);
        } else if (c >= 0x3099 && c <= 0x309C) { // combining and spacing voicing marks
            continue;
        } else if (c == 0x309D || c == 0x309E) { // ゝ ゞ
            // Both the plain and the voiced iteration mark fold to the plain katakana mark ヽ.
            out.push_back(0x30FD);
        } else if (c == 0x309F) { // the digraph ゟ
            out.append(u"ヨリ");
        } else if (c >= 0x30A0 && c <= 0x30FF) {
            appendPlainKatakana(out, c);
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // Full-width ASCII sits 0xFEE0 above ASCII: Ａ U+FF21 gives A U+0041, which is then
            // lowered to a.
            char16_t a = c - 0xFEE0;
            out.push_back(a >= u'A' && a <= u'Z' ? a + 0x20 : a);
        } else if (c >= 0xFF61 && c <= 0xFF9D) {
            char16_t k = kHalfWidth[c - 0xFF61];
            // 。「」、 lie below U+30A0 and are pushed as they are. Everything else, ・ included, goes
            // through appendPlainKatakana, so ｯ ends as ツ and ｰ as '-'.
            if (k >= 0x30A0)
                appendPlainKatakana(out, k);
            else
                out.push_back(k);
        } else if (c == 0xFF9E || c == 0xFF9F) { // half-width voicing marks
            continue;
        } else if (c == 0xFFE5) {
            // The full-width yen sign becomes a backslash, so it matches a backslash in the
            // searched text.
            out.push_back(u'\\');
        } else {
            out.push_back(c);
        }
    }
    return MString(std::move(out));
}

MString quoteCsv(std::u16string_view text) {
    // Texts without '"' or ',' come back unchanged. With them, a"b gives "a""b" and a,b gives
    // "a,b".
    if (text.find_first_of(u"\",") == std::u16string_view::npos) return MString(text);
    std::u16string out;
    out.reserve(text.size() + 4);
    out.push_back(u'"');
    for (char16_t c : text) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
    return MString(std::move(out));
}

MString pathFolder(std::u16string_view path) {
    return MString(path.substr(0, nameStart(path)));
}

MString pathFileName(std::u16string_view path) {
    return MString(path.substr(nameStart(path)));
}

MString pathBaseName(std::u16string_view path) {
    size_t start = nameStart(path);
    size_t dot = extensionDot(path);
    return MString(
        path.substr(start, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - start));
}

MString pathExtension(std::u16string_view path) {
    size_t dot = extensionDot(path);
    return dot == std::u16string_view::npos ? MString() : MString(path.substr(dot + 1));
}

MString pathExtensionUpper(std::u16string_view path) {
    MString ext = pathExtension(path);
    // Only ASCII a-z are raised; other letters stay as written.
    for (char16_t& c : ext.str())
        if (c >= u'a' && c <= u'z') c -= 0x20;
    return ext;
}

// Built from the folder and the base name, so "/a/b/c.txt" with "csv" gives "/a/b/c.csv", and with
// an empty extension gives "/a/b/c".
MString changeExtension(std::u16string_view path, std::u16string_view extension) {
    MString out = pathFolder(path);
    out += pathBaseName(path);
    if (!extension.empty()) {
        out += u'.';
        out += extension;
    }
    return out;
}

MString joinPath(std::u16string_view folder, std::u16string_view name) {
    MString out(folder);
    // A folder that already ends in '/' gets no second one, and an empty folder gives the name
    // alone.
    if (!folder.empty() && folder.back() != u'/') out += u'/';
    out += name;
    return out;
}

MString uniqueFileName(const MString& path) {
    // A folder of that name also counts as taken, so the result names neither a file nor a folder.
    const auto taken = [](const MString& p) { return fileExists(p) || folderExists(p); };
    if (!taken(path)) return path;
    const MString folder = pathFolder(path.view());
    const MString name = pathBaseName(path.view());
    const MString extension = pathExtension(path.view());
    // "/x/r.csv" tries "/x/r(1).csv", "/x/r(2).csv" and so on; a name without an extension, like
    // "/x/r", gets "/x/r(1)".
    for (int n = 1; n < 1024; ++n) {
        MString candidate = folder;
        candidate += name;
        candidate += u'(';
        candidate.appendInt(n);
        candidate += u')';
        if (!extension.empty()) {
            candidate += u'.';
            candidate += extension;
        }
        if (!taken(candidate)) return candidate;
    }
    return {};
}

std::u16string asciiNumberText(std::u16string_view text) {
    std::u16string out(text);
    // Each unit maps to exactly one unit, so positions in the result match those in `text`.
    for (char16_t& c : out) {
        if (c >= u'０' && c <= u'９')
            c = char16_t(u'0' + (c - u'０'));
        else if (c == u'＋')
            c = u'+';
        else if (c == u'－' || c == u'−')
            c = u'-';
        else if (c == u'，')
            c = u',';
        else if (c == u'．')
            c = u'.';
        else if (c == u'\u3000')
            c = u' ';
    }
    return out;
}

double amountFromText(std::u16string_view text) {
    std::u16string kept;
    // The 40 units are counted before the separators are dropped: "\1,234円" keeps "1234円", which
    // reads as 1234.
    for (char16_t c : text.substr(0, 40))
        if (c != u',' && c != u'\\' && c != 0xFFE5) kept.push_back(c);
    return readNumber(kept);
}

int amountFromTextLimited(std::u16string_view text) {
    std::u16string kept;
    // Unlike amountFromText, only ',' is dropped, so a leading '\' or full-width yen sign stops
    // readNumber at once and the result is 0.
    for (char16_t c : text.substr(0, 80))
        if (c != u',') kept.push_back(c);
    double value = readNumber(kept);
    // The bound lies under the int maximum, so the cast below stays in range; an infinity from
    // readNumber also lands here and gives 0.
    if (std::fabs(value) > 2000000000.0) return 0;
    return static_cast<int>(value);
}

} // namespace tavimo
