// Command-line arguments of one subcommand: options are taken as the command asks for them,
// whatever is left must be positional.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo::cli {

class Args {
public:
    Args(std::vector<std::string> words) : words_(std::move(words)) {}

    // Takes "--name" when present.
    bool flag(std::string_view name);
    // Takes "--name VALUE" or "--name=VALUE" when present.
    std::optional<std::string> value(std::string_view name);
    // Takes every remaining word; an unknown option left over is a usage error.
    bool positionals(std::vector<std::string>& out, std::string& error);

private:
    std::vector<std::string> words_;
    std::string missingValue_;
};

} // namespace tavimo::cli
