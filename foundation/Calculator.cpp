/*
 * A calculator that holds the number being typed as text in entry_, and earlier numbers and the
 * operators between them in tokens_. An operator moves the entry into tokens_ and remembers its
 * value in lastNumber_, which the percent keys take their share of. evaluate adds and subtracts
 * the tokens left to right, clears them and shows the result in the entry. resultShown_ makes the
 * next digit replace the entry, and pending_ records that the shown value changed until
 * clearPending is called.
 */
#include "foundation/Calculator.h"

#include "foundation/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tavimo {

namespace {
// A result above this in magnitude raises the digit limit of the entry from 10 to 64.
constexpr double kLargeResult = 8888888888.0;
constexpr size_t kEntryLimit = 10, kLargeEntryLimit = 64;

std::u16string toUnits(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string integerText(int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return toUnits(std::string_view(buffer, size_t(end - buffer)));
}

// The value of a number token; any length of digits, an empty text or a lone "-" is 0.
double numberValue(std::u16string_view text) {
    // Every character other than digits and '-' is skipped, so "1,234" gives 1234, and any '-'
    // anywhere makes the value negative.
    double value = 0;
    bool negative = false;
    for (char16_t u : text) {
        if (u == u'-')
            negative = true;
        else if (u >= u'0' && u <= u'9')
            value = value * 10 + (u - u'0');
    }
    return negative ? -value : value;
}
} // namespace

void Calculator::reset() {
    clearAll();
    result_ = 0;
    pending_ = false;
    entryLimit_ = kEntryLimit;
}

void Calculator::load(int64_t value, bool asResult) {
    // A zero value leaves the entry and the result flag as they were.
    if (value == 0) return;
    entry_ = integerText(value);
    resultShown_ = asResult;
}

void Calculator::startTyping() {
    if (!resultShown_) return;
    entry_.clear();
    resultShown_ = false;
}

void Calculator::appendDigits(std::u16string_view digits) {
    for (char16_t u : digits)
        if (entry_.size() < entryLimit_) entry_ += u;
    pending_ = true;
}

void Calculator::digit(int d) {
    if (d < 0 || d > 9) return;
    startTyping();
    appendDigits(std::u16string(1, char16_t(u'0' + d)));
}

void Calculator::zeros(int count) {
    // An empty entry takes no zeros, so these buttons never start a number with a zero; digit(0)
    // can.
    if (entry_.empty()) return;
    if (resultShown_) {
        startTyping();
        return;
    }
    appendDigits(std::u16string(size_t(count < 0 ? 0 : count), u'0'));
}

void Calculator::clearAll() {
    entry_.clear();
    tokens_.clear();
    lastNumber_ = 0;
    resultShown_ = false;
}

void Calculator::backspace() {
    if (!entry_.empty()) {
        entry_.pop_back();
    } else if (!tokens_.empty()) {
        // With an operator last, it is dropped first; the single first number is never dropped
        // here. For tokens [12, ＋] and an empty entry the "＋" goes and 12 moves back into the
        // entry.
        if (tokens_.size() > 1) tokens_.pop_back();
        if (tokens_.back().code == kNumber) {
            entry_ = tokens_.back().text;
            tokens_.pop_back();
        }
    }
    resultShown_ = false;
}

void Calculator::pushNumber(const std::u16string& text) {
    tokens_.push_back({text, kNumber});
    lastNumber_ = integerOf(text);
}

void Calculator::addOperator(int code) {
    // An operator after an operator replaces it; an operator before any number enters 0 as the
    // first number.
    if (entry_.empty()) {
        if (!tokens_.empty() && tokens_.back().code != kNumber)
            tokens_.pop_back();
        else if (tokens_.empty())
            entry_ = u"0";
    }
    if (!entry_.empty()) pushNumber(entry_);
    tokens_.push_back({code == kPlus ? u"＋" : u"－", code});
    entry_.clear();
    resultShown_ = false;
}

int64_t Calculator::roundedShare(int64_t base, int64_t rate) const {
    // Up adds 0.9999 before truncating toward zero: 1234 at 5 percent is 61.7, giving 62 rounded
    // up and 61 rounded down.
    long double v = static_cast<long double>(base) * static_cast<long double>(rate) / 100.0L;
    if (rounding_ == Rounding::Up) v += 0.9999L;
    v = std::trunc(v);
    // Saturate instead of overflowing on absurd rates.
    constexpr long double top = static_cast<long double>(std::numeric_limits<int64_t>::max());
    if (v >= top) return std::numeric_limits<int64_t>::max();
    if (v <= -top) return -std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}

void Calculator::percent() {
    const int64_t rate = integerOf(entry_);
    // A zero rate, or no number entered yet, leaves everything unchanged.
    if (rate == 0 || lastNumber_ == 0) return;
    entry_ = integerText(roundedShare(lastNumber_, rate));
    resultShown_ = false;
    pending_ = true;
    // A percentage after a number is a discount; after an operator the operator stands.
    if (!tokens_.empty() && tokens_.back().code == kNumber) tokens_.push_back({u"－", kMinus});
}

void Calculator::fixedPercent(int rate) {
    // A non-zero entry is pushed as the number: entry "2000" at 5 percent becomes tokens [2000, －]
    // and entry "100", so "=" then gives 1900.
    if (integerOf(entry_) != 0) pushNumber(entry_);
    if (lastNumber_ == 0) return;
    entry_ = integerText(roundedShare(lastNumber_, rate));
    resultShown_ = false;
    pending_ = true;
    if (!tokens_.empty() && tokens_.back().code == kNumber) tokens_.push_back({u"－", kMinus});
}

void Calculator::evaluate() {
    // The entry is pushed even when empty, which numberValue reads as 0, so an expression ending
    // in an operator adds or subtracts nothing.
    tokens_.push_back({entry_, kNumber});
    double sum = 0;
    bool first = true;
    int op = kPlus;
    for (const Token& token : tokens_) {
        if (token.code != kNumber) {
            op = token.code;
            continue;
        }
        const double value = numberValue(token.text);
        if (first)
            sum = value;
        else
            sum += op == kMinus ? -value : value;
        first = false;
    }
    tokens_.clear();
    lastNumber_ = 0;
    // Negative zero compares equal to zero, so it is stored as +0.
    result_ = sum == 0 ? 0.0 : sum; // no "-0"
    entry_ = resultText();
    // The limit set after each result stays in force for the digits typed after it.
    entryLimit_ = std::fabs(result_) > kLargeResult ? kLargeEntryLimit : kEntryLimit;
    pending_ = true;
    resultShown_ = true;
}

std::u16string Calculator::display() {
    std::u16string text;
    for (const Token& token : tokens_) {
        text += token.code == kNumber ? grouped(token.text) : token.text;
        text += u' ';
    }
    if (entry_ == u"-") entry_.clear();
    text += grouped(entry_);
    if (text.empty()) text = u"0";
    text += resultShown_ ? u". " : u"  ";
    return text;
}

std::u16string Calculator::resultText() const {
    if (!std::isfinite(result_)) return u"0";
    char buffer[400];
    // Fixed format with no precision gives the shortest text that reads back as the same double,
    // so 1900.0 becomes "1900".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, result_, std::chars_format::fixed).ptr;
    return toUnits(std::string_view(buffer, size_t(end - buffer)));
}

int64_t Calculator::integerOf(std::u16string_view typed) {
    const std::u16string ascii = asciiNumberText(typed);
    const std::u16string_view text = ascii;
    size_t i = 0;
    // Leading ASCII blanks, tabs and U+3000 ideographic spaces are skipped after asciiNumberText
    // has run on the text.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\u3000'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u == u',') continue;
        if (u < u'0' || u > u'9') break;
        const int d = u - u'0';
        // value > (top - d) / 10 means value * 10 + d would pass the int64_t maximum, so the value
        // sticks at the maximum; a negative number saturates at minus the maximum.
        value = value > (top - d) / 10 ? top : value * 10 + d;
    }
    return negative ? -value : value;
}

std::u16string Calculator::grouped(std::u16string_view number) {
    const bool negative = !number.empty() && number.front() == u'-';
    std::u16string digits;
    for (char16_t u : number)
        if (u >= u'0' && u <= u'9' && (!digits.empty() || u != u'0')) digits += u;
    if (digits.empty()) return {};
    std::u16string text = negative ? u"-" : u"";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
        text += digits[i];
    }
    return text;
}

} // namespace tavimo
