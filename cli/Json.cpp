/*
 * Turns values into JSON text: jsonString escapes one UTF-8 string, and JsonWriter builds a whole
 * document from begin, key, value and end calls. The writer keeps a stack of open levels; each
 * level records its closing character, whether its members go on their own lines, and whether
 * anything has been written yet. A key sets afterKey_, so the value that follows skips the
 * separator. Each begin needs a matching end; once the stack empties, the document ends with a
 * newline.
 */
#include "cli/Json.h"

#include <cstdio>

namespace tavimo::cli {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

void JsonWriter::separate() {
    if (levels_.empty()) return;
    Level& level = levels_.back();
    // The first member gets no separator. A one-line row uses ", ", and other levels use ","
    // followed by a line break.
    if (!level.empty) out_ += level.ownLines ? "," : ", ";
    if (level.ownLines) {
        out_ += '\n';
        // The indent is two spaces per open level: a member of the top-level object gets two
        // spaces.
        out_.append(2 * levels_.size(), ' ');
    }
    level.empty = false;
}

void JsonWriter::beforeValue() {
    // A value right after a key stays on the key's line; any other value is separated like a new
    // member.
    if (afterKey_)
        afterKey_ = false;
    else
        separate();
}

void JsonWriter::put(std::string_view token) {
    beforeValue();
    out_ += token;
    // A value written with no level open is a whole document, so it ends the line.
    if (levels_.empty()) out_ += '\n';
}

JsonWriter& JsonWriter::open(char opening, char closing) {
    // An object directly inside an array becomes a one-line row, and anything opened inside a row
    // stays on that line.
    const bool rowOfList = closing == '}' && !levels_.empty() && levels_.back().close == ']';
    const bool insideRow = !levels_.empty() && !levels_.back().ownLines;
    // The separator comes before the push, so it follows the parent's layout and not the new
    // level's.
    beforeValue();
    out_ += opening;
    levels_.push_back({closing, !rowOfList && !insideRow});
    return *this;
}

JsonWriter& JsonWriter::close() {
    if (levels_.empty()) return *this;
    const Level level = levels_.back();
    levels_.pop_back();
    // An empty container closes right after its opening, as "{}" or "[]". Otherwise the closing
    // character goes on its own line, indented to the parent's depth.
    if (level.ownLines && !level.empty) {
        out_ += '\n';
        out_.append(2 * levels_.size(), ' ');
    }
    out_ += level.close;
    if (levels_.empty()) out_ += '\n';
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    out_ += jsonString(name);
    out_ += ": ";
    // The next value call writes on this line, after the colon, with no separator.
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    put(jsonString(text));
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
    put(std::to_string(number));
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    put(flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null() {
    put("null");
    return *this;
}

} // namespace tavimo::cli
