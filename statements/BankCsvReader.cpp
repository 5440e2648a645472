/*
 * Reads a bank CSV line by line, skipping the lines up to the header and the blank ones, and maps
 * the definition's columns into BankData: date, direction and amount, balance and description.
 * Each fault sets a bit on its line, and a line with no faults is ready to book. The file's error
 * is 8 when the file cannot be opened or its byte-order mark is not read. Otherwise, when no line
 * was good, it is all faults combined.
 */
#include "statements/BankCsvReader.h"

#include "foundation/DateParse.h"
#include "foundation/File.h"
#include "statements/StatementFields.h"

#include <cstdio>

namespace tavimo {

namespace {

// The field of a column; the "no column" number reads as an empty field.
MString column(const WordReader& reader, int index) {
    // Only indexes from 0 up to kNoColumn read a field.
    return index >= 0 && index < kNoColumn ? reader.word(index) : MString();
}

bool lineIsEmpty(const WordReader& reader) {
    for (int i = 0; i < reader.wordCount(); ++i)
        if (!trimBlanks(reader.word(i).view()).empty()) return false;
    return true;
}

// The date of the line; the three-column layout is joined as "yyyymmdd" first.
MDate lineDate(const WordReader& reader, const StatementSource& definition, MString& written) {
    // Each part is kept as written, joined with "/", so the grid can show it. The parts are then
    // formatted as four, two and two digits for parseDate.
    if (definition.dateLayout == kThreeColumnDate) {
        int parts[3];
        written = MString();
        for (int i = 0; i < 3; ++i) {
            const MString field = trimBlanks(column(reader, definition.dateColumn + i).view());
            if (i > 0) written += u"/";
            written += field;
            // A part without a digit gives a null date; written holds the parts read so far.
            if (!hasDigit(field.view())) return {};
            parts[i] = statementAmount(field.view());
        }
        // The range check keeps the joined text at 8 digits, well inside the buffer.
        if (parts[0] < 0 || parts[0] > 9999 || parts[1] < 0 || parts[1] > 99 || parts[2] < 0 || parts[2] > 99)
            return {};
        char joined[16];
        std::snprintf(joined, sizeof joined, "%04d%02d%02d", parts[0], parts[1], parts[2]);
        return parseDate(MString::fromUtf8(joined).view());
    }
    written = trimBlanks(column(reader, definition.dateColumn).view());
    return parseDate(written.view());
}

} // namespace

StatementRead readBankCsv(const MString& path, const StatementSource& definition, int encoding) {
    StatementRead read;
    read.format = StatementFormat::BankCsv;
    File file;
    if (!file.open(path, File::ReadShared)) {
        read.error = StatementCsvUnreadable;
        return read;
    }
    WordReader reader;
    int combined = 0;
    bool anyGood = false;
    for (int index = 0; reader.nextLine(file, encoding); ++index) {
        if (index <= definition.headerLine || lineIsEmpty(reader)) continue;
        BankData line;

        MString dateText;
        const MDate date = lineDate(reader, definition, dateText);
        // A date before 2000 counts as a date error.
        if (isFullDate(date) && date.year() >= 2000) {
            line.date = date;
        } else {
            line.dateText = dateText;
            line.errors |= LineDateError;
        }

        // A single signed column: positive in, negative out; 0 reads the money-out column.
        int32_t amount = statementAmount(column(reader, definition.inColumn).view());
        if (amount > 0) {
            line.direction = DirectionIn;
        } else if (amount < 0) {
            line.direction = DirectionOut;
            amount = -amount;
        } else {
            amount = statementAmount(column(reader, definition.outColumn).view());
            if (amount > 0) {
                line.direction = DirectionOut;
            } else if (amount < 0) { // a refund written as a negative payment
                line.direction = DirectionIn;
                amount = -amount;
            } else {
                // With both columns at 0 the direction stays unknown.
                line.errors |= LineAmountError;
            }
        }
        line.amount = amount;

        const MString balance = column(reader, definition.balanceColumn);
        if (hasDigit(balance.view())) {
            line.hasBalance = true;
            line.balance = statementAmount(balance.view());
            // transactionNumber is the balance when the line has one, else the amount.
            line.transactionNumber = line.balance;
        } else {
            line.transactionNumber = amount;
        }

        line.description = trimBlanks(column(reader, definition.descriptionColumn).view());
        if (line.description.empty()) {
            // The fallback description follows the direction. An unknown direction, which comes
            // from an amount error, also counts as a description error.
            if (line.direction == DirectionOut)
                line.description = u"出金";
            else if (line.direction == DirectionIn)
                line.description = u"入金";
            else
                line.errors |= LineDescriptionError;
        }
        const MString detail = trimBlanks(column(reader, definition.detailColumn).view());
        if (!detail.empty()) {
            if (!line.description.empty()) line.description += u" ";
            line.description += detail;
        }

        line.state = line.errors ? LineNotBookable : LineReady;
        combined |= line.errors;
        // Good lines do not clear the error; a file with at least one good line reports 0 unless
        // it was unreadable.
        anyGood = anyGood || line.errors == 0;
        read.lines.push_back(std::move(line));
    }
    if (reader.encoding() == EncodingUnknown && file.size() > 0)
        read.error = StatementCsvUnreadable; // a byte-order mark of an encoding that is not read
    else if (!anyGood)
        read.error = combined;
    return read;
}

} // namespace tavimo
