/*
 * Rewrites a PDF's ToUnicode text maps so that glyphs mapped to radical code points map to the
 * ideograph they fold to. mendTextLayer finds the cross-reference table through "startxref" and
 * collects every object named by /ToUnicode. mendObject finds each object through its xref entry
 * and mendedMap rewrites its map text. Each changed object gives two edits, one for its /Length
 * digits and one for its stream data, and these are spliced into a copy. The copy's in-use xref
 * offsets and its startxref number are then shifted by the bytes the edits added before them.
 * Whenever the file's layout is not the one expected, the input is returned unchanged.
 */
#include "app/print/PdfTextLayer.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace tavimo::print {

namespace {

// The radical blocks; the other glyphs a font shares are named by the character one expects.
constexpr char16_t kRadicalsFirst = 0x2E80, kRadicalsLast = 0x2FDF;

char16_t ideographOf(char16_t unit) {
    if (unit < kRadicalsFirst || unit > kRadicalsLast) return unit;
    // NFKC folding is used only when it yields a single UTF-16 unit; otherwise the radical is
    // kept.
    const QString folded = QString(QChar(unit)).normalized(QString::NormalizationForm_KC);
    return folded.size() == 1 ? folded.front().unicode() : unit;
}

QByteArray hex4(uint value) {
    // Gives upper-case hex padded to four digits, so 0x41 becomes "0041".
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// One code of a text map as written: "<XXXX>".
QList<QByteArray> codesOf(const QByteArray& line) {
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QList<QByteArray> codes;
    // Only the hex digits are returned, without the angle brackets.
    for (auto it = code.globalMatch(QString::fromLatin1(line)); it.hasNext();)
        codes.append(it.next().captured(1).toLatin1());
    return codes;
}

QByteArray mendedCode(const QByteArray& code) {
    // Only four-digit codes, a single UTF-16 unit, are mended; longer destinations pass unchanged.
    if (code.size() != 4) return code;
    const auto unit = char16_t(code.toUInt(nullptr, 16));
    const char16_t mended = ideographOf(unit);
    return mended == unit ? code : hex4(mended);
}

QByteArray arrayLine(const QByteArray& first, const QByteArray& last, const QList<QByteArray>& values) {
    QByteArray line = '<' + first + "> <" + last + "> [";
    for (const QByteArray& v : values)
        line += '<' + mendedCode(v) + "> ";
    return line + ']';
}

// The text map with its radicals renamed; a range that starts a run of consecutive characters
// becomes a list, since only some of the run may change.
QByteArray mendedMap(const QByteArray& map) {
    QList<QByteArray> lines = map.split('\n');
    enum { Outside, Ranges, Chars } section = Outside;
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        // Section openers are matched by their ending, because a count comes before the keyword.
        if (trimmed.endsWith("beginbfrange")) {
            section = Ranges;
            continue;
        }
        if (trimmed.endsWith("beginbfchar")) {
            section = Chars;
            continue;
        }
        if (trimmed == "endbfrange" || trimmed == "endbfchar") {
            section = Outside;
            continue;
        }
        const QList<QByteArray> codes = codesOf(trimmed);
        // In a char section, the source code stays and only the destination is mended.
        if (section == Chars && codes.size() == 2) {
            line = '<' + codes[0] + "> <" + mendedCode(codes[1]) + '>';
        } else if (section == Ranges && codes.size() >= 3 && trimmed.contains('[')) {
            // A range given with an explicit list has each of its values mended in place.
            line = arrayLine(codes[0], codes[1], codes.mid(2));
        } else if (section == Ranges && codes.size() == 3 && codes[2].size() == 4) {
            // A range with a start value is expanded: <0010> <0012> <0041> gives the values 0041,
            // 0042 and 0043. It is rewritten as a list only if one of those values folds. Reversed
            // ranges and ranges that would pass 0xFFFF are left as written.
            const uint first = codes[0].toUInt(nullptr, 16), last = codes[1].toUInt(nullptr, 16);
            const uint start = codes[2].toUInt(nullptr, 16);
            if (last < first || start + (last - first) > 0xFFFF) continue;
            QList<QByteArray> values;
            bool changes = false;
            for (uint i = 0; i <= last - first; ++i) {
                values.append(hex4(start + i));
                changes = changes || ideographOf(char16_t(start + i)) != start + i;
            }
            if (changes) line = arrayLine(codes[0], codes[1], values);
        }
    }
    return lines.join('\n');
}

struct Edit {
    // `at` and `length` refer to bytes of the input; `bytes` replaces them.
    qsizetype at;
    qsizetype length;
    QByteArray bytes;
};

struct XrefTable {
    qsizetype at = 0;      // of "xref"
    qsizetype entries = 0; // of the first entry line
    qsizetype count = 0;
};

// Each classic xref entry is 20 bytes long: a ten-digit offset, a generation number, and at index
// 17 the 'n' (in use) or 'f' type.
constexpr qsizetype kXrefEntryBytes = 20;

std::optional<XrefTable> xrefOf(const QByteArray& pdf) {
    const qsizetype mark = pdf.lastIndexOf("startxref");
    if (mark < 0) return std::nullopt;
    bool ok = false;
    const qsizetype at = pdf.mid(mark + 9, 24).trimmed().split('\n').front().trimmed().toLongLong(&ok);
    // The offset after "startxref" must lie before that keyword and point at "xref".
    if (!ok || at <= 0 || at >= mark || !pdf.mid(at).startsWith("xref")) return std::nullopt;
    XrefTable table;
    table.at = at;
    const qsizetype headEnd = pdf.indexOf('\n', at + 5);
    if (headEnd < 0) return std::nullopt;
    const QList<QByteArray> head = pdf.mid(at + 5, headEnd - at - 5).trimmed().split(' ');
    // Only a single subsection starting at object 0 is accepted, and its entries must all end
    // before "startxref".
    if (head.size() != 2 || head[0] != "0") return std::nullopt;
    table.count = head[1].toLongLong(&ok);
    table.entries = headEnd + 1;
    if (!ok || table.entries + table.count * kXrefEntryBytes > mark) return std::nullopt;
    return table;
}

qsizetype entryOffset(const QByteArray& pdf, const XrefTable& table, qsizetype object) {
    const QByteArray entry = pdf.mid(table.entries + object * kXrefEntryBytes, kXrefEntryBytes);
    // Free entries and truncated reads give −1, which mendObject rejects.
    if (entry.size() != kXrefEntryBytes || entry[17] != 'n') return -1;
    bool ok = false;
    const qsizetype at = entry.left(10).toLongLong(&ok);
    return ok ? at : -1;
}

// The edits that rename the radicals of one text map object.
std::optional<QList<Edit>> mendObject(const QByteArray& pdf, qsizetype at, qsizetype object) {
    const QByteArray head = QByteArray::number(object) + " 0 obj";
    if (at < 0 || !pdf.mid(at).startsWith(head)) return std::nullopt;
    const qsizetype streamWord = pdf.indexOf("stream", at);
    const qsizetype lengthWord = pdf.indexOf("/Length ", at);
    // /Length must come before the first "stream" keyword and be a direct integer; a reference
    // ("R") makes the whole object rejected.
    if (streamWord < 0 || lengthWord < 0 || lengthWord > streamWord) return std::nullopt;
    qsizetype digits = lengthWord + 8, digitsEnd = digits;
    while (digitsEnd < streamWord && std::isdigit(static_cast<unsigned char>(pdf[digitsEnd])))
        ++digitsEnd;
    // A length kept in another object is not ours to follow.
    const QByteArray afterLength = pdf.mid(digitsEnd, streamWord - digitsEnd).trimmed();
    if (digitsEnd == digits || afterLength.startsWith("0 R") || afterLength.contains(" R"))
        return std::nullopt;
    const qsizetype length = pdf.mid(digits, digitsEnd - digits).toLongLong();
    // Stream data starts after CRLF or LF following "stream"; anything else is rejected.
    qsizetype data = streamWord + 6;
    if (pdf.mid(data, 2) == "\r\n")
        data += 2;
    else if (pdf.mid(data, 1) == "\n")
        data += 1;
    else
        return std::nullopt;
    if (data + length > pdf.size() || pdf.indexOf("endstream", data + length) < 0) return std::nullopt;
    const QByteArray map = pdf.mid(data, length);
    const QByteArray mended = mendedMap(map);
    // An unchanged map gives an empty edit list, which is distinct from failure (nullopt).
    if (mended == map) return QList<Edit>();
    return QList<Edit>{{digits, digitsEnd - digits, QByteArray::number(mended.size())},
                       {data, length, mended}};
}

} // namespace

QByteArray mendTextLayer(const QByteArray& pdf) {
    const std::optional<XrefTable> table = xrefOf(pdf);
    if (!table) return pdf;
    static const QRegularExpression mapReference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    std::set<qsizetype> objects;
    // The Latin-1 view keeps one character per byte. The set removes repeated object numbers and
    // orders them.
    for (auto it = mapReference.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        objects.insert(it.next().captured(1).toLongLong());

    QList<Edit> edits;
    for (const qsizetype object : objects) {
        // One object that cannot be mended makes the whole file stay as it was, so no half-edited
        // PDF is returned.
        if (object <= 0 || object >= table->count) return pdf;
        const std::optional<QList<Edit>> found = mendObject(pdf, entryOffset(pdf, *table, object), object);
        if (!found) return pdf;
        edits += *found;
    }
    if (edits.isEmpty()) return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    // Edits must all end before the xref table, because the table is rebuilt separately below.
    if (edits.back().at + edits.back().length > table->at) return pdf;

    // Every object after an edit moves by what the edits before it added.
    const auto moved = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& e : edits)
            if (e.at < offset) shift += e.bytes.size() - e.length;
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(from, e.at - from);
        out += e.bytes;
        from = e.at + e.length;
    }
    // Everything from the last edit through the xref subsection header is copied as is.
    out += pdf.mid(from, table->entries - from);
    for (qsizetype i = 0; i < table->count; ++i) {
        QByteArray entry = pdf.mid(table->entries + i * kXrefEntryBytes, kXrefEntryBytes);
        if (entry[17] == 'n') {
            const qsizetype at = entry.left(10).toLongLong();
            // Only in-use entries get a new ten-digit offset; free entries are copied unchanged.
            entry.replace(0, 10, QByteArray::number(moved(at)).rightJustified(10, '0'));
        }
        out += entry;
    }
    const qsizetype tail = table->entries + table->count * kXrefEntryBytes;
    QByteArray rest = pdf.mid(tail);
    const qsizetype mark = rest.lastIndexOf("startxref");
    // The old xref offset is looked for after the last "startxref" and replaced up to its line
    // end. The trailing space keeps the number apart from the newline that follows.
    const qsizetype numberEnd = rest.indexOf('\n', rest.indexOf(QByteArray::number(table->at), mark));
    if (mark < 0 || numberEnd < 0) return pdf;
    // The xref table itself moves by all the edits, since every one of them lies before it.
    rest.replace(mark, numberEnd - mark, "startxref\n" + QByteArray::number(moved(table->at)) + ' ');
    out += rest;
    return out;
}

} // namespace tavimo::print
