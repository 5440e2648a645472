// The book settings block: 52 bytes kept at offset 4 of a named record of kind 30 (value 132).
// Bytes not named here are kept as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavimo {

// The page the program opens on, by the codes the settings block stores.
enum StartPage : int {
    kStartDayInput = 11,
    kStartReceiptInput = 12,
    kStartMonthCalendar = 41,
    kStartSixMonthCalendar = 42,
};

struct BookSettingsBlock {
    static constexpr size_t kSize = 52;
    std::array<uint8_t, kSize> bytes{};

    // Byte positions.
    static constexpr size_t kWindowTop = 0, kWindowLeft = 2, kWindowHeight = 4, kWindowWidth = 6;
    static constexpr size_t kWindowState = 8, kConfirmClose = 9, kShowHints = 10, kClosingDay = 11;
    static constexpr size_t kFirstMonth = 12, kSixMonthFromYear = 13, kFirstWeekday = 14, kMonthNames = 15;
    static constexpr size_t kShowEra = 16, kPrintMonthMemo = 17, kSixMonthFirstMonth = 18,
                            kHalfYearNames = 19;
    static constexpr size_t kInputOption = 22, kShoppingMode = 23, kChartMonthMode = 24;
    static constexpr size_t kChartsAnimated = 25, kCharts3D = 26, kStartPage = 27, kSummaryByMonth = 28;
    static constexpr size_t kColourScheme = 29, kEnterBooks = 30, kDiaryIconHidden = 32, kMenuBar = 34;
    static constexpr size_t kIndicatorsShown = 35, kDoubleClickOpens = 36, kLastUnitPrice = 37;
    static constexpr size_t kMonthSoFar = 38, kChanged = 39, kHistoryTop = 40, kHistoryLeft = 42;
    static constexpr size_t kHistoryView = 44, kTaxOptions = 45, kHistoryTerm = 46;
    // Set once the default tax classes were given to the goods of this book.
    static constexpr size_t kTaxClassesApplied = 47;

    // The block of a new ledger.
    static BookSettingsBlock newLedger();

    uint8_t byte(size_t at) const { return at < kSize ? bytes[at] : 0; }
    int int16At(size_t at) const;
    // Each setter gives whether the block changed; a change sets the changed mark (byte 39).
    bool setByte(size_t at, uint8_t value);
    bool setInt16(size_t at, int value);
    bool changed() const { return bytes[kChanged] != 0; }
    void markChanged() { bytes[kChanged] = 1; }
    void clearChanged() { bytes[kChanged] = 0; }

    int windowTop() const { return int16At(kWindowTop); }
    int windowLeft() const { return int16At(kWindowLeft); }
    int windowHeight() const { return int16At(kWindowHeight); }
    int windowWidth() const { return int16At(kWindowWidth); }
    bool maximised() const { return bytes[kWindowState] == 2; }
    bool setPlacement(int top, int left, int height, int width, bool isMaximised);
    bool confirmClose() const { return bytes[kConfirmClose] != 0; }
    bool showHints() const { return bytes[kShowHints] != 0; }
    // 0 month end, else the day of the month.
    int closingDay() const { return bytes[kClosingDay]; }
    // 1-12; 0 counts as January.
    int firstMonth() const { return bytes[kFirstMonth] == 0 ? 1 : bytes[kFirstMonth]; }
    int sixMonthFirstMonth() const {
        return bytes[kSixMonthFirstMonth] == 0 ? 1 : bytes[kSixMonthFirstMonth];
    }
    int halfYearNames() const { return bytes[kHalfYearNames]; }
    int inputStyle() const { return bytes[kInputOption] & 0x0F; }
    bool calculatorOn() const { return (bytes[kInputOption] & 0x10) != 0; }
    // Others read as day input.
    StartPage startPage() const;
    bool summaryByMonth() const { return bytes[kSummaryByMonth] != 0; }
    // Outside 0-5 counts as 0.
    int colourScheme() const { return bytes[kColourScheme] <= 5 ? bytes[kColourScheme] : 0; }
    bool menuBarAtBottom() const { return (bytes[kMenuBar] & 0x0F) > 1; }
    bool indicatorsShown() const { return (bytes[kIndicatorsShown] & 0x0F) != 0; }
    bool monthSoFar() const { return bytes[kMonthSoFar] != 0; }
    bool doubleClickOpens() const { return bytes[kDoubleClickOpens] != 0; }
    bool setMonthSoFar(bool on) { return setByte(kMonthSoFar, on ? 1 : 0); }
    bool taxClassesApplied() const { return bytes[kTaxClassesApplied] != 0; }
};

} // namespace tavimo
