// Reads a text file line by line in the encoding its first bytes announce and splits each line
// into words: CSV fields (the default) or blank-separated tokens.
#pragma once

#include "foundation/CsvReader.h"
#include "foundation/File.h"
#include "foundation/MString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavimo {

enum TextEncoding : int {
    EncodingUnknown = 0, // not yet decided, or unreadable
    EncodingAnsi = 1,    // the system code page (CP932)
    EncodingUtf8 = 2,
    EncodingUtf16LE = 3,
    EncodingUtf16BE = 4, // recognised by its mark but not read
};

class WordReader {
public:
    static constexpr size_t kDefaultLineUnits = 2048;
    static constexpr size_t kMinimumLineUnits = 1024;

    WordReader() = default;
    // Lines longer than `lineUnits` (at least 1024) are cut to that length; the rest of such a
    // line is skipped.
    explicit WordReader(size_t lineUnits);

    // Encoding not yet known, CSV mode on.
    void reset();
    void setCsvMode(bool on) { csvMode_ = on; }
    bool csvMode() const { return csvMode_; }
    // The encoding decided from the file's first bytes; 0 before the first read and when unreadable.
    int encoding() const { return state_ > 0 ? state_ : EncodingUnknown; }

    // The next line of `file`, without its line end; none at the end of the file or when the
    // encoding cannot be read. `unmarkedEncoding` is used for a file without a byte-order mark
    // (the system code page unless it names UTF-8 or UTF-16LE). The file is read from where it
    // stands; the first call decides the encoding, later calls keep it until reset().
    const MString* nextLine(File& file, int unmarkedEncoding = EncodingAnsi);
    // The next line's bytes as stored (without the byte-order mark and the line end).
    std::optional<std::string> rawNextLine(File& file, int unmarkedEncoding = EncodingAnsi);

    // CSV mode: the field `index` of the line; token mode: the index-th blank-separated token.
    // Empty for a negative index or one beyond the end.
    MString word(int index) const;
    // CSV mode: the number of fields; token mode: the number of tokens.
    int wordCount() const;
    const MString& line() const { return line_; }

private:
    bool decide(File& file, int unmarkedEncoding);
    std::optional<std::string> readLine(File& file);

    static constexpr int kNotDecided = -1;
    static constexpr int kUnreadable = -2;

    size_t lineUnits_ = kDefaultLineUnits;
    int state_ = kNotDecided;
    bool csvMode_ = true;
    MString line_;
    CsvReader csv_;
    std::vector<MString> tokens_;
};

} // namespace tavimo
