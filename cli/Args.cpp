/*
 * Takes options out of a word list as each command asks for them, so that whatever remains can be
 * checked as positionals. flag and value remove the words they match and stop at the first "--".
 * positionals must be called last: it reports a value-less option recorded earlier, or any
 * leftover option.
 */
#include "cli/Args.h"

namespace tavimo::cli {

bool Args::flag(std::string_view name) {
    for (auto it = words_.begin(); it != words_.end(); ++it) {
        if (*it == name) {
            words_.erase(it);
            return true;
        }
        // The name is compared before "--", but words after "--" are never taken as flags. Only
        // the first match is removed, so a repeated flag is left over and positionals rejects it.
        if (*it == "--") break;
    }
    return false;
}

std::optional<std::string> Args::value(std::string_view name) {
    for (auto it = words_.begin(); it != words_.end(); ++it) {
        if (*it == "--") break;
        if (*it == name) {
            if (it + 1 == words_.end()) {
                // The option is recorded rather than reported here. positionals later fails with
                // "option NAME needs a value".
                missingValue_ = std::string(name);
                words_.erase(it);
                return std::nullopt;
            }
            std::string v = *(it + 1);
            words_.erase(it, it + 2);
            return v;
        }
        // This is the joined form. For example, "--month=2025-03" with name "--month" gives
        // "2025-03".
        if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 && (*it)[name.size()] == '=') {
            std::string v = it->substr(name.size() + 1);
            words_.erase(it);
            return v;
        }
    }
    return std::nullopt;
}

bool Args::positionals(std::vector<std::string>& out, std::string& error) {
    if (!missingValue_.empty()) {
        error = "option " + missingValue_ + " needs a value";
        return false;
    }
    bool literal = false;
    for (const auto& w : words_) {
        if (!literal && w == "--") {
            literal = true;
            continue;
        }
        // "-5" stays a positional because its second character is a digit. A lone "-" also stays,
        // because its size is 1.
        if (!literal && w.size() > 1 && w[0] == '-' && !(w[1] >= '0' && w[1] <= '9')) {
            error = "unknown option " + w;
            return false;
        }
        out.push_back(w);
    }
    words_.clear();
    return true;
}

} // namespace tavimo::cli
