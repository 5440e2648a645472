/*
 * Parses SGML-style OFX bytes into a flat list of elements in document order; each element holds
 * the index one past its subtree. The statement lines of the first transaction list are then read
 * from that list. readOfx loads the file within the size limit and hands the bytes to
 * readOfxBytes. That function checks for empty input, builds an OfxTree, decodes texts through
 * OfxStatement as UTF-8 or CP932, and requires yen. It then turns each STMTTRN into a BankData
 * line.
 */
#include "statements/OfxReader.h"

#include "foundation/CodePage.h"
#include "foundation/DateParse.h"
#include "foundation/File.h"
#include "statements/StatementFields.h"

#include <algorithm>
#include <cctype>

namespace tavimo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips spaces, tabs, CR and LF from both ends, returning a view into the same bytes.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The character entities an SGML statement uses; anything else stays as written.
std::string resolveEntities(std::string_view s) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    std::string out;
    out.reserve(s.size());
    // Each '&' is compared with every entity. An unknown one, such as "&copy;", is copied a
    // character at a time.
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [entity, c] : kEntities)
                if (s.substr(i, entity.size()) == entity) {
                    out.push_back(c);
                    i += entity.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced) out.push_back(s[i++]);
    }
    return out;
}

} // namespace

bool OfxTree::parse(std::string_view s) {
    elements_.clear();
    stopped_ = false;
    stoppedAt_.clear();
    size_t pos = s.find("<OFX>");
    if (pos == std::string_view::npos) return false;

    std::vector<size_t> open;
    size_t lastLeaf = npos; // the element just read, when it was a leaf: its end tag may follow
    // Ends the parse and keeps at most kNameLimit bytes of the offending name for the error
    // message.
    const auto stop = [&](std::string_view name) {
        stopped_ = true;
        stoppedAt_ = std::string(name.substr(0, kNameLimit));
    };
    // Past the comment that starts at `at`; the end of the bytes when it never closes.
    const auto skipComment = [&](size_t at) {
        const size_t close = s.find("-->", at + 4);
        return close == std::string_view::npos ? s.size() : close + 3;
    };

    while (!stopped_) {
        pos = s.find('<', pos);
        if (pos == std::string_view::npos) break;
        if (s.substr(pos, 4) == "<!--") {
            pos = skipComment(pos);
            continue;
        }
        const size_t gt = s.find('>', pos + 1);
        if (gt == std::string_view::npos) break; // a tag cut off by the end of the file
        const std::string_view body = s.substr(pos + 1, gt - pos - 1);
        pos = gt + 1;
        if (!body.empty() && (body.front() == '?' || body.front() == '!')) continue; // declarations

        const bool endTag = !body.empty() && body.front() == '/';
        const bool emptyElement = !endTag && !body.empty() && body.back() == '/';
        // For "</NAME>" the slash is cut from the front, and for "<NAME/>" from the back;
        // surrounding blanks go too.
        std::string_view name = trimmed(body.substr(endTag ? 1 : 0, body.size() - (emptyElement ? 1 : 0)));
        // A name holding '<' or a line break means an unclosed tag. That, a start tag with no
        // name, or a name over kNameLimit ends the parse as unsupported.
        if (name.find_first_of("<\r\n") != std::string_view::npos || name.size() > kNameLimit ||
            (name.empty() && !endTag)) {
            stop(name);
            break;
        }

        if (endTag) {
            // Only the innermost open container can be closed. "</A>" while B is still open inside
            // A stops the parse instead of closing both.
            if (!open.empty() && elements_[open.back()].name == name) {
                elements_[open.back()].end = elements_.size();
                open.pop_back();
                lastLeaf = npos;
                if (open.empty()) break; // the OFX element is complete
                continue;
            }
            if (lastLeaf != npos && elements_[lastLeaf].name == name) { // "<CODE>0</CODE>"
                lastLeaf = npos;
                continue;
            }
            stop(name);
            break;
        }

        const size_t index = elements_.size();
        elements_.push_back(OfxElement{std::string(name), {}, false, 0});
        std::string text;
        if (!emptyElement) {
            // Text up to the next tag or the end of the line, comments left out.
            size_t p = pos;
            // In "<CODE>0</CODE>" the text is "0", and reading stops at the '<' of the end tag.
            // After "<BANKTRANLIST>" and a line break the text is empty.
            while (p < s.size() && s[p] != '\n' && s[p] != '\r') {
                if (s[p] == '<') {
                    if (s.substr(p, 4) != "<!--") break;
                    p = skipComment(p);
                    continue;
                }
                text.push_back(s[p++]);
            }
            const std::string_view kept = trimmed(text);
            // Only a leaf moves pos past its text. For a container, pos stays just after the tag,
            // where the next search starts.
            if (!kept.empty()) {
                text = resolveEntities(kept);
                pos = p;
            } else {
                text.clear();
            }
        }
        OfxElement& element = elements_[index];
        // Text or "/>" makes a leaf whose subtree is itself (end = index + 1). Otherwise the
        // element opens a container whose end is set by its end tag.
        if (emptyElement || !text.empty()) {
            element.leaf = true;
            element.text = std::move(text);
            element.end = index + 1;
            lastLeaf = index;
            if (open.empty()) break; // the OFX element itself was a leaf
        } else {
            open.push_back(index);
            lastLeaf = npos;
        }
    }
    // Running out of bytes with containers open counts as a stop at the innermost one. Every open
    // container then reaches to the end of the list, so searches inside it still work.
    if (!open.empty() && !stopped_) stop(elements_[open.back()].name);
    for (size_t index : open)
        elements_[index].end = elements_.size();
    return true;
}

size_t OfxTree::find(std::string_view name, size_t within) const {
    // Searches from the element after within up to its end, so within itself is never returned.
    // With npos the whole list is searched.
    const size_t first = within == npos ? 0 : within + 1;
    const size_t last = within == npos ? elements_.size() : std::min(elements_[within].end, elements_.size());
    for (size_t i = first; i < last; ++i)
        if (elements_[i].name == name) return i;
    return npos;
}

std::vector<size_t> OfxTree::findAll(std::string_view name, size_t within) const {
    std::vector<size_t> found;
    const size_t last = within == npos ? elements_.size() : std::min(elements_[within].end, elements_.size());
    // With STMTTRN at 5 (end 9) and at 9 (end 13), the walk looks at 5, jumps to 9, then to 13. A
    // STMTTRN nested inside another is not returned.
    for (size_t i = within == npos ? 0 : within + 1; i < last;) {
        if (elements_[i].name == name) {
            found.push_back(i);
            // Not into its own subtree: every element is looked at once.
            i = std::max(elements_[i].end, i + 1);
        } else {
            ++i;
        }
    }
    return found;
}

std::optional<std::string> OfxTree::text(std::string_view name, size_t within) const {
    // The first element so named is taken, leaf or not; a container yields its empty text.
    const size_t at = find(name, within);
    if (at == npos) return std::nullopt;
    return elements_[at].text;
}

namespace {

class OfxStatement {
public:
    OfxStatement(const OfxTree& tree, bool utf8) : tree_(tree), utf8_(utf8) {}

    // Entity-resolved bytes become text here: as UTF-8 when declared, otherwise through the CP932
    // conversion.
    MString decoded(const std::string& bytes) const {
        return utf8_ ? MString(utf8ToUtf16(bytes)) : MString(cp932ToUtf16Lossy(bytes));
    }
    std::optional<MString> text(std::string_view name, size_t within) const {
        auto bytes = tree_.text(name, within);
        if (!bytes) return std::nullopt;
        return decoded(*bytes);
    }
    // Absent and empty alike.
    MString textOrEmpty(std::string_view name, size_t within) const {
        auto value = text(name, within);
        return value ? *value : MString();
    }

private:
    const OfxTree& tree_;
    bool utf8_;
};

// The digits after "利用金額" (grouping commas allowed); 0 when there are none.
int32_t amountInMemo(std::u16string_view memo) {
    static constexpr std::u16string_view kWord = u"利用金額";
    const size_t at = memo.find(kWord);
    if (at == std::u16string_view::npos) return 0;
    size_t p = at + kWord.size();
    // Anything between the word and the first digit, such as a colon, is passed over, so
    // "利用金額：1,234円" gives 1234.
    while (p < memo.size() && !(memo[p] >= u'0' && memo[p] <= u'9'))
        ++p;
    int64_t value = 0;
    for (; p < memo.size(); ++p) {
        if (memo[p] == u',') continue;
        if (memo[p] < u'0' || memo[p] > u'9') break;
        value = value * 10 + (memo[p] - u'0');
        // Values above 2,000,000,000 give 0 rather than being cast to int32_t.
        if (value > 2000000000) return 0;
    }
    return static_cast<int32_t>(value);
}

// The last nine digits of a transaction id; none when it holds no digit.
std::optional<int32_t> transactionDigits(std::u16string_view id) {
    std::u16string digits;
    for (char16_t c : id)
        if (c >= u'0' && c <= u'9') digits.push_back(c);
    if (digits.empty()) return std::nullopt;
    // Keeping nine digits keeps the value below 1,000,000,000, inside int32_t. "TX00123456789012"
    // keeps "456789012".
    if (digits.size() > 9) digits.erase(0, digits.size() - 9);
    int32_t value = 0;
    for (char16_t c : digits)
        value = value * 10 + (c - u'0');
    return value;
}

// The statement's texts are in the system code page unless the header or a byte-order mark says
// UTF-8.
bool declaresUtf8(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return true;
    // Only the header before <OFX> is searched, case-insensitively, so "charset:utf-8" counts.
    // Without <OFX>, all the bytes are searched.
    std::string head(bytes.substr(0, std::min(bytes.find("<OFX>"), bytes.size())));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
    return head.find("UTF-8") != std::string::npos;
}

} // namespace

StatementRead readOfxBytes(std::string_view bytes) {
    StatementRead read;
    read.format = StatementFormat::Ofx;
    // Input of only blanks, line breaks and NUL bytes, or no bytes at all, is reported as empty
    // rather than unsupported.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; })) {
        read.error = OfxEmpty;
        return read;
    }
    OfxTree tree;
    if (!tree.parse(bytes)) {
        read.error = OfxUnsupported;
        return read;
    }
    const OfxStatement statement(tree, declaresUtf8(bytes));
    // A stopped parse gives no lines; the element it stopped at is decoded for the message.
    if (tree.stopped()) {
        read.error = OfxUnsupported;
        read.stopElement = statement.decoded(tree.stoppedAt());
        return read;
    }

    MString source;
    // The institution name comes from the sign-on response and the account number from the first
    // ACCTID anywhere. The kind is taken from which transaction response appears, with the bank
    // kind checked first.
    if (const size_t signOn = tree.find("SONRS"); signOn != OfxTree::npos)
        if (auto org = statement.text("ORG", signOn)) {
            source += u"  金融機関名:";
            source += *org;
        }
    std::u16string_view kind = u"[不明]";
    if (tree.find("STMTTRNRS") != OfxTree::npos)
        kind = u"[通帳明細]";
    else if (tree.find("CCSTMTTRNRS") != OfxTree::npos)
        kind = u"[クレジット明細]";
    if (auto account = statement.text("ACCTID", OfxTree::npos)) {
        source += u"   口座番号：";
        source += *account;
    }
    source += u"   種別:";
    source += kind;
    read.sourceText = source;

    const auto currency = tree.text("CURDEF");
    // A statement without CURDEF is unsupported, and one in another currency gets its own error;
    // neither gives lines.
    if (!currency) {
        read.error = OfxUnsupported;
        return read;
    }
    if (trimmed(*currency) != "JPY") {
        read.error = OfxNotYen;
        return read;
    }

    const size_t list = tree.find("BANKTRANLIST");
    // A missing transaction list is a valid read with no lines and no error.
    if (list == OfxTree::npos) return read; // a statement without transactions
    bool dateFault = false;
    for (size_t item : tree.findAll("STMTTRN", list)) {
        BankData line;
        const auto posted = statement.text("DTPOSTED", item);
        // A transaction without a date or an amount ends the read with that error; lines already
        // read stay in the result.
        if (!posted) {
            read.error = OfxNoDate;
            return read;
        }
        const auto amountText = statement.text("TRNAMT", item);
        if (!amountText) {
            read.error = OfxNoAmount;
            return read;
        }
        line.date = parseDate(*posted);
        // A date that does not read fully keeps its text for display and gets a null date, which
        // makes the line not bookable below. The read still goes on.
        if (!isFullDate(line.date)) {
            line.date = MDate();
            line.dateText = *posted;
            dateFault = true;
        }

        const MString memo = statement.textOrEmpty("MEMO", item);
        int32_t amount = statementAmount(*amountText);
        // A zero amount takes the figure after 利用金額 in the memo as money out, if there is one. A
        // positive amount is money in unless the type mentions PAYMENT. A negative one, such as
        // -1500, becomes 1500 out.
        if (amount == 0) {
            if (int32_t used = amountInMemo(memo); used > 0) {
                amount = used;
                line.direction = DirectionOut;
            }
        } else if (amount > 0) {
            const bool payment =
                statement.textOrEmpty("TRNTYPE", item).view().find(u"PAYMENT") != std::u16string_view::npos;
            line.direction = payment ? DirectionOut : DirectionIn;
        } else {
            amount = -amount;
            line.direction = DirectionOut;
        }
        line.amount = amount;

        line.description = statement.textOrEmpty("NAME", item);
        if (line.description.empty()) line.description = memo;
        if (line.description.empty())
            line.description = line.direction == DirectionOut  ? u"出金"
                               : line.direction == DirectionIn ? u"入金"
                                                               : u"不明";
        const auto id = transactionDigits(statement.textOrEmpty("FITID", item));
        // Without digits in FITID, the line's number is its amount.
        line.transactionNumber = id ? *id : amount;
        // A line whose date did not read is never booked, whatever its amount.
        line.state = amount != 0 && !line.date.isNull() ? LineReady : LineNotBookable;
        read.lines.push_back(std::move(line));
    }
    if (dateFault) read.error = StatementDateError;
    return read;
}

StatementRead readOfx(const MString& path) {
    StatementRead failed;
    failed.format = StatementFormat::Ofx;
    failed.error = OfxReadFailure;
    File file;
    if (!file.open(path, File::ReadShared)) return failed;
    const int64_t size = file.size();
    // A negative size, or one at or over kOfxSizeLimit, fails before anything is read.
    if (size < 0 || size >= static_cast<int64_t>(kOfxSizeLimit)) return failed;
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const long n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) return failed;
        // A read of zero ends the loop early, and the bytes are cut to what was actually read.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return readOfxBytes(bytes);
}

} // namespace tavimo
