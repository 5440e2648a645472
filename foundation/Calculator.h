// The adding machine behind the calculator window: whole numbers added and subtracted,
// percentages of the last number rounded up or down, and the text it shows. It knows nothing of
// windows; the window turns keys and buttons into these calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

class Calculator {
public:
    enum class Rounding { Up, Down };

    // Back to the state of a fresh opening: entry, tokens and last number empty, no result
    // shown, nothing pending. The rounding is kept.
    void reset();
    // Loads `value` into the entry (nothing for 0); `asResult` shows it as a result, so that the
    // first digit typed replaces it.
    void load(int64_t value, bool asResult);

    // A digit key or one of the buttons "1"…"9": appends even "0" to an empty entry.
    void digit(int d);
    // The "0", "00" and "000" buttons: nothing on an empty entry; a shown result is cleared
    // without typing the zeros.
    void zeros(int count);
    // "AC": entry, tokens and last number cleared.
    void clearAll();
    // "▶": the last character of the entry, else the last operator, bringing the number before
    // it back into the entry.
    void backspace();
    void add() { addOperator(kPlus); }
    void subtract() { addOperator(kMinus); }
    // "%": the entry taken as a rate of the last number.
    void percent();
    // "3%", "5%": `rate` percent of the last number (or of the entry, which becomes it).
    void fixedPercent(int rate);
    void toggleRounding() { rounding_ = rounding_ == Rounding::Up ? Rounding::Down : Rounding::Up; }
    // "=": the tokens and the entry worked out; the result becomes the entry and is shown.
    void evaluate();

    // "  " after the numbers and operators, ". " while a result is shown; "0" for nothing.
    std::u16string display();
    // The result as handed back to a field: the shortest decimal form, no point for a whole
    // number.
    std::u16string resultText() const;
    // "Enter" is offered while the entry holds text.
    bool canEnter() const { return !entry_.empty(); }
    bool resultShown() const { return resultShown_; }
    bool valuePending() const { return pending_; }
    void clearPending() { pending_ = false; }
    Rounding rounding() const { return rounding_; }
    const std::u16string& entry() const { return entry_; }
    double result() const { return result_; }
    int64_t lastNumber() const { return lastNumber_; }

    // A text read as a whole number: optional blanks and sign, then digits (commas skipped);
    // 0 when it holds none. Out of range saturates.
    static int64_t integerOf(std::u16string_view text);
    // "#,###": digits grouped by three, 0 as nothing; any length of digits.
    static std::u16string grouped(std::u16string_view number);

private:
    static constexpr int kNumber = 0, kPlus = 100, kMinus = -100;
    struct Token {
        std::u16string text;
        int code = kNumber;
    };
    void addOperator(int code);
    void pushNumber(const std::u16string& text);
    int64_t roundedShare(int64_t base, int64_t rate) const;
    void appendDigits(std::u16string_view digits);
    void startTyping();

    std::u16string entry_;
    std::vector<Token> tokens_;
    int64_t lastNumber_ = 0;
    double result_ = 0;
    bool resultShown_ = false;
    bool pending_ = false;
    size_t entryLimit_ = 10;
    Rounding rounding_ = Rounding::Up;
};

} // namespace tavimo
