#include "foundation/CsvReader.h"

namespace tavimo {

namespace {

bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

const MString* CsvReader::parse(const MString* line) {
    fields_.clear();
    tab_ = false;
    allEmpty_ = true;
    if (!line) return nullptr;

    // A NUL ends the line, as it would in the files the lines come from.
    std::u16string_view text = line->view();
    text = text.substr(0, text.find(u'\0'));
    tab_ = text.find(u'\t') != std::u16string_view::npos;
    const char16_t separator = tab_ ? u'\t' : u',';
    const auto at = [&](size_t i) -> char16_t { return i < text.size() ? text[i] : 0; };

    // The last quote that can close a quoted field; a field opened after it has no closing
    // quote, which keeps the walk linear.
    size_t lastClose = std::u16string_view::npos;
    for (size_t i = text.size(); i-- > 0;) {
        char16_t next = at(i + 1);
        if (text[i] == u'"' && (next == separator || next == 0 || isLineEnd(next))) {
            lastClose = i;
            break;
        }
    }

    size_t pos = 0;
    bool end = false;
    while (!end) {
        char16_t c = at(pos);
        if (c == 0 || isLineEnd(c)) break;
        size_t start = pos, stop = pos;
        bool quoted = false;
        if (c == u'"' && lastClose != std::u16string_view::npos && lastClose > pos) {
            // Quoted: ends at a quote followed by the separator or the line end; a quote followed
            // by anything else stays in the field, as do doubled quotes.
            for (size_t quote = text.find(u'"', pos + 1); quote != std::u16string_view::npos;
                 quote = text.find(u'"', quote + 1)) {
                char16_t next = at(quote + 1);
                if (next == separator || next == 0 || isLineEnd(next)) {
                    quoted = true;
                    start = pos + 1;
                    stop = quote;
                    pos = quote + 1;
                    if (next == separator)
                        ++pos;
                    else
                        end = true;
                    break;
                }
            }
            // Without a closing quote the field is read as an unquoted one, so that a stray quote
            // does not swallow the fields after it.
        }
        if (!quoted) {
            start = pos;
            while (at(pos) != 0 && !isLineEnd(at(pos)) && at(pos) != separator)
                ++pos;
            stop = pos;
            if (at(pos) == separator)
                ++pos;
            else
                end = true;
        }
        fields_.emplace_back(text.substr(start, stop - start));
        if (stop > start) allEmpty_ = false;
    }
    return fields_.empty() ? nullptr : &fields_.front();
}

} // namespace tavimo
