/*
 * Reads prepaid card histories. The first line must hold the card mark and is kept as source text,
 * and the heading line after it is skipped. Each non-blank line after that becomes a BankData from
 * fixed columns. A second pass fills in missing amounts from the balance of the next, older line,
 * gives default descriptions and decides which lines can be booked.
 */
#include "statements/EmoneyReader.h"

#include "foundation/DateParse.h"
#include "foundation/File.h"
#include "statements/StatementFields.h"

#include <cstdint>

namespace tavimo {

namespace {

constexpr std::u16string_view kCardMark = u"カードID=";

// With description D, line L, station S, end line L2 and end station S2, the result is "D、(L)S →
// (L2)S2". The end line is left out when it equals L, and the end part is added even when there is
// no starting station.
MString tripDescription(const WordReader& reader) {
    MString text = trimBlanks(reader.word(9).view());
    const MString line = trimBlanks(reader.word(2).view());
    const MString station = trimBlanks(reader.word(3).view());
    const MString endLine = trimBlanks(reader.word(5).view());
    const MString endStation = trimBlanks(reader.word(6).view());
    if (!station.empty()) {
        if (!text.empty()) text += u"、";
        if (!line.empty()) {
            text += u"(";
            text += line;
            text += u")";
        }
        text += station;
    }
    if (!endStation.empty()) {
        text += u" → ";
        if (!endLine.empty() && endLine != line) {
            text += u"(";
            text += endLine;
            text += u")";
        }
        text += endStation;
    }
    return text;
}

} // namespace

bool isEmoneyHistory(const MString& path, int encoding) {
    File file;
    if (!file.open(path, File::ReadShared)) return false;
    WordReader reader;
    const MString* first = reader.nextLine(file, encoding);
    // Only the first line is checked.
    return first && first->view().find(kCardMark) != std::u16string_view::npos;
}

StatementRead readEmoneyHistory(const MString& path, int encoding) {
    StatementRead read;
    read.format = StatementFormat::Emoney;
    File file;
    WordReader reader;
    const MString* first = file.open(path, File::ReadShared) ? reader.nextLine(file, encoding) : nullptr;
    if (!first || first->view().find(kCardMark) == std::u16string_view::npos) {
        read.error = OfxReadFailure;
        return read;
    }
    read.sourceText = *first;
    // The heading line is skipped without being checked.
    reader.nextLine(file, encoding); // the column headings

    int64_t balanceSum = 0;
    while (reader.nextLine(file, encoding)) {
        bool empty = true;
        for (int i = 0; i < reader.wordCount() && empty; ++i)
            empty = trimBlanks(reader.word(i).view()).empty();
        if (empty) continue;
        BankData line;
        const MString dateText = trimBlanks(reader.word(0).view());
        const MDate date = parseDate(dateText.view());
        if (isFullDate(date))
            line.date = date;
        else
            line.dateText = dateText;
        int32_t amount = statementAmount(reader.word(7).view());
        // An amount of 0 reads as received here; the second pass may set the real direction.
        line.direction = amount > 0 ? DirectionOut : DirectionIn;
        line.amount = amount < 0 ? -amount : amount;
        line.balance = statementAmount(reader.word(8).view());
        line.hasBalance = true;
        line.transactionNumber = line.balance;
        line.trip = {trimBlanks(reader.word(2).view()), trimBlanks(reader.word(3).view()),
                     trimBlanks(reader.word(5).view()), trimBlanks(reader.word(6).view())};
        line.description = tripDescription(reader);
        balanceSum += line.balance;
        read.lines.push_back(std::move(line));
    }

    // A use without an amount (a charge, as some cards write it) is told by the balance: the
    // next line is the use before it.
    for (size_t i = 0; i < read.lines.size(); ++i) {
        BankData& line = read.lines[i];
        if (line.amount == 0 && i + 1 < read.lines.size()) {
            // The next line is the older one. A balance of 1500 against 2000 there gives -500, so
            // this line becomes 500 out. The range keeps the amount within int32.
            const int64_t difference = int64_t(line.balance) - read.lines[i + 1].balance;
            if (difference != 0 && difference >= -2000000000 && difference <= 2000000000) {
                line.direction = difference > 0 ? DirectionIn : DirectionOut;
                line.amount = static_cast<int32_t>(difference > 0 ? difference : -difference);
            }
        }
        if (line.description.empty()) line.description = line.direction == DirectionOut ? u"出金" : u"入金";
        // A line is bookable only with an amount and a date.
        line.state = line.amount != 0 && !line.date.isNull() ? LineReady : LineNotBookable;
    }
    // An empty history also sums to 0 and so reports error 3.
    if (balanceSum == 0) read.error = StatementBalanceError;
    return read;
}

} // namespace tavimo
