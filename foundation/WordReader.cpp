#include "foundation/WordReader.h"

#include "foundation/CodePage.h"

#include <algorithm>

namespace tavimo {

WordReader::WordReader(size_t lineUnits) : lineUnits_(std::max(lineUnits, kMinimumLineUnits)) {}

void WordReader::reset() {
    state_ = kNotDecided;
    csvMode_ = true;
    line_ = MString();
    csv_.parse(nullptr);
    tokens_.clear();
}

bool WordReader::decide(File& file, int unmarkedEncoding) {
    if (state_ != kNotDecided) return state_ > 0;
    unsigned char mark[3] = {};
    long n = file.read(mark, sizeof mark);
    if (n < 0) return false; // try again at the next call
    long used = 0;
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        state_ = EncodingUtf8;
        used = 3;
    } else if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB) {
        state_ = kUnreadable;
        used = n;
    } else if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        state_ = EncodingUtf16LE;
        used = 2;
    } else if (n >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        state_ = kUnreadable; // big-endian UTF-16 is recognised, not read
        used = n;
    } else {
        state_ = unmarkedEncoding == EncodingUtf8 || unmarkedEncoding == EncodingUtf16LE ? unmarkedEncoding
                                                                                         : EncodingAnsi;
    }
    if (n > used) file.seekRelative(used - n);
    return state_ > 0;
}

// The bytes of the next line up to its LF (a CR before it dropped). Only about four bytes per
// unit of the line buffer are kept; the rest of a longer line is read past and dropped. The file
// is left just after the line, so nothing is buffered between calls.
std::optional<std::string> WordReader::readLine(File& file) {
    const bool wide = state_ == EncodingUtf16LE;
    const size_t unit = wide ? 2 : 1;
    const size_t keep = lineUnits_ * 4 + 4;
    std::string line;
    bool any = false, ended = false;
    char chunk[8192];
    size_t want = 512; // most lines are short: small reads first, larger ones for long lines
    while (!ended) {
        long n = file.read(chunk, want);
        want = std::min(want * 2, sizeof chunk);
        if (n <= 0) break;
        const size_t got = static_cast<size_t>(n);
        const size_t usable = got / unit * unit;
        if (usable == 0) break; // a lone odd byte closing a UTF-16 file is no unit
        any = true;
        size_t take = usable;
        for (size_t i = 0; i < usable; i += unit) {
            if (chunk[i] == '\n' && (!wide || chunk[i + 1] == 0)) {
                take = i;
                ended = true;
                break;
            }
        }
        if (line.size() < keep) line.append(chunk, std::min(take, keep - line.size()));
        const size_t consumed = ended ? take + unit : usable;
        if (got > consumed) file.seekRelative(static_cast<int64_t>(consumed) - n);
    }
    if (!any) return std::nullopt;
    if (line.size() >= unit && line[line.size() - unit] == '\r' && (!wide || line.back() == 0))
        line.erase(line.size() - unit);
    return line;
}

std::optional<std::string> WordReader::rawNextLine(File& file, int unmarkedEncoding) {
    if (!decide(file, unmarkedEncoding)) return std::nullopt;
    return readLine(file);
}

const MString* WordReader::nextLine(File& file, int unmarkedEncoding) {
    line_ = MString();
    csv_.parse(nullptr);
    tokens_.clear();
    auto bytes = rawNextLine(file, unmarkedEncoding);
    if (!bytes) return nullptr;

    switch (state_) {
    case EncodingUtf8:
        line_ = MString(utf8ToUtf16(*bytes));
        break;
    case EncodingUtf16LE:
        line_.assignRaw(bytes->data(), bytes->size());
        break;
    default:
        if (auto text = cp932ToUtf16(*bytes))
            line_ = MString(std::move(*text));
        else
            line_ = MString(cp932ToUtf16Lossy(*bytes));
        break;
    }
    if (line_.length() > lineUnits_) line_.str().resize(surrogateSafeCut(line_.view(), lineUnits_));

    if (csvMode_) {
        csv_.parse(line_);
    } else {
        size_t pos = 0;
        const std::u16string_view text = line_.view();
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
        while (pos < text.size()) {
            while (pos < text.size() && blank(text[pos]))
                ++pos;
            size_t start = pos;
            while (pos < text.size() && !blank(text[pos]))
                ++pos;
            if (pos > start) tokens_.emplace_back(text.substr(start, pos - start));
        }
    }
    return &line_;
}

MString WordReader::word(int index) const {
    if (index < 0) return {};
    if (csvMode_) {
        const MString* field = csv_.field(static_cast<size_t>(index));
        return field ? *field : MString();
    }
    return static_cast<size_t>(index) < tokens_.size() ? tokens_[index] : MString();
}

int WordReader::wordCount() const {
    return static_cast<int>(csvMode_ ? csv_.count() : tokens_.size());
}

} // namespace tavimo
