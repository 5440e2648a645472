/*
 * Reads up to kSampleLineLimit lines of a CSV file as fields and picks the widest line as the
 * heading line. Separately, it matches heading texts against word lists to fill the unset columns
 * of a StatementSource. assignColumnsByHeading takes any list of headings, such as the fields of
 * the sample's heading line.
 */
#include "statements/SourceColumns.h"

#include "foundation/File.h"

#include <array>
#include <string_view>

namespace tavimo {

CsvSample readCsvSample(const MString& path, int encoding) {
    CsvSample sample;
    File file;
    if (!file.open(path, File::ReadShared)) return sample;
    // A file that opens but holds no lines is readable, with headerLine -1.
    sample.readable = true;
    WordReader reader;
    size_t widest = 0;
    while (sample.lines.size() < kSampleLineLimit && reader.nextLine(file, encoding)) {
        std::vector<MString> fields;
        for (int i = 0; i < reader.wordCount(); ++i)
            fields.push_back(reader.word(i));
        // Only a strictly wider line moves headerLine, so among equally wide lines the first wins.
        if (fields.size() > widest) {
            widest = fields.size();
            sample.headerLine = int(sample.lines.size());
        }
        sample.lines.push_back(std::move(fields));
    }
    return sample;
}

namespace {

struct ColumnWords {
    int StatementSource::*column;
    std::vector<std::u16string_view> words;
};

// Tried in this order for every heading; a column already given keeps its first heading.
const std::array<ColumnWords, 6>& columnWords() {
    static const std::array<ColumnWords, 6> table{{
        {&StatementSource::dateColumn, {u"取引日", u"日付", u"年月日", u"利用日", u"取引日", u"年"}},
        {&StatementSource::descriptionColumn, {u"詳細１", u"摘要", u"内容", u"利用店", u"利用先", u"商品"}},
        {&StatementSource::detailColumn, {u"詳細２", u"摘要内容"}},
        {&StatementSource::inColumn, {u"受入金額", u"預", u"預入", u"入金", u"預金", u"入出金"}},
        {&StatementSource::outColumn, {u"払出金額", u"支払", u"引出", u"利用金", u"出金", u"利用店"}},
        {&StatementSource::balanceColumn, {u"現在", u"残高", u"残高"}},
    }};
    return table;
}

} // namespace

void assignColumnsByHeading(const std::vector<MString>& headings, StatementSource& definition) {
    // Headings at or past kNoColumn are ignored, so no index assigned can equal the marker for no
    // column.
    const size_t count = std::min(headings.size(), size_t(kNoColumn));
    for (size_t index = 0; index < count; ++index) {
        const std::u16string_view heading = headings[index].view();
        for (const ColumnWords& entry : columnWords()) {
            bool matches = false;
            for (std::u16string_view word : entry.words)
                if (heading.find(word) != std::u16string_view::npos) matches = true;
            if (!matches) continue;
            int& column = definition.*entry.column;
            if (column == kNoColumn) column = int(index);
            // A heading is used by the first entry it matches, even when that column is already
            // set. "入出金額" matches 入出金 in the money-in words and never reaches 出金.
            break;
        }
    }
}

} // namespace tavimo
