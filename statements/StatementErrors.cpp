/*
 * Turns a statement reader's error code into the text shown to the user. Codes 1 to 7 name the
 * fields that failed to convert, and the unreadable-CSV code has a line of its own. OFX codes get
 * a heading, a reason and, when known, the element where reading stopped. Any other code,
 * including none, gives an empty message.
 */
#include "statements/StatementErrors.h"

namespace tavimo {

namespace {

constexpr std::u16string_view kConvertTail =
    u"データを正しく変換できませんでした。\n\nインポートしようとしたファイルが\n"
    u"選択した金融機関のデータか確認してください。\n";
constexpr std::u16string_view kOfxHead = u"OFXファイルを正しく変換できませんでした。\n\n(原因)\n  ";

// Each known OFX code has its reason. Any other code gives an empty view, which the caller turns
// into an empty message.
std::u16string_view ofxReason(int error) {
    switch (error) {
    case OfxReadFailure:
        return u"ファイル読込エラー(0B)";
    case OfxNotYen:
        return u"利用できない通貨(日本円のデータでない)";
    case OfxUnsupported:
        return u"OFXファイルでないか、対応していないOFXファイル";
    case OfxNoDate:
        return u"(書式エラー)日付タグがない";
    case OfxNoAmount:
        return u"(書式エラー)金額タグがない";
    case OfxEmpty:
        return u"ファイル読込エラー(10)";
    default:
        return {};
    }
}

// What could not be converted. A bank CSV reports its faults as bits, so that a file with bad
// dates and bad amounts names both rather than the e-money balance text that shares code 3.
MString faultNames(int error, StatementFormat format) {
    if (error == StatementBalanceError && format != StatementFormat::BankCsv) return MString(u"残高");
    MString names;
    const std::pair<int, std::u16string_view> bits[] = {
        {LineDateError, u"日付"}, {LineAmountError, u"入出金"}, {LineDescriptionError, u"内容・摘要"}};
    for (const auto& [bit, name] : bits) {
        // Names are joined in table order with one separator between them, so a bank CSV error
        // with both the date and the amount bit set reads as the two names joined by the
        // separator.
        if (!(error & bit)) continue;
        if (!names.empty()) names += u"・";
        names += name;
    }
    return names;
}

} // namespace

MString statementErrorMessage(int error, StatementFormat format, const MString& stopElement) {
    if (error >= 1 && error <= 7) {
        MString text = faultNames(error, format);
        text += kConvertTail;
        return text;
    }
    if (error == StatementCsvUnreadable) return MString(u"ファイルの読込ができませんでした。");
    const std::u16string_view reason = ofxReason(error);
    // Code 0 and unknown codes end here, so a read without an error yields no message at all.
    if (reason.empty()) return {};
    MString text(kOfxHead);
    text += reason;
    if (!stopElement.empty()) {
        text += u"\n不正箇所:";
        text += stopElement;
    }
    return text;
}

MString statementErrorMessage(const StatementRead& read) {
    return statementErrorMessage(read.error, read.format, read.stopElement);
}

} // namespace tavimo
