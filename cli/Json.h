// JSON for the --json forms of the commands: string escaping, and a small writer that places the
// commas and line breaks so that a command only says what goes where.
#pragma once

#include "foundation/MString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo::cli {

// `text` (UTF-8) as a JSON string: quotes, backslashes and control characters escaped, the rest
// left as UTF-8.
std::string jsonString(std::string_view text);

// Builds one JSON document. Objects inside an array stand on one line each (one row of a list);
// every other object or array puts its members on lines of their own, indented two spaces a level.
//
//     JsonWriter json;
//     json.beginArray();
//     json.beginObject().key("name").value("給与").endObject();
//     json.endArray();
//     std::fputs(json.text().c_str(), stdout);
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{', '}'); }
    JsonWriter& endObject() { return close(); }
    JsonWriter& beginArray() { return open('[', ']'); }
    JsonWriter& endArray() { return close(); }
    // The name of the next member of the open object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    // A null pointer writes null.
    JsonWriter& value(const char* text) { return text ? value(std::string_view(text)) : null(); }
    JsonWriter& value(const MString& text) { return value(std::string_view(text.toUtf8())); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int number) { return value(int64_t(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();

    // The document so far; a finished one ends in a line break.
    const std::string& text() const { return out_; }

private:
    struct Level {
        char close;
        bool ownLines; // members on lines of their own
        bool empty = true;
    };
    JsonWriter& open(char opening, char closing);
    JsonWriter& close();
    void beforeValue();
    void separate();
    void put(std::string_view token);

    std::vector<Level> levels_;
    std::string out_;
    bool afterKey_ = false;
};

} // namespace tavimo::cli
