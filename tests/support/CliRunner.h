// Runs tavimo-cli as a child process with the given standard input and collects its output.
#pragma once

#include <string>
#include <vector>

namespace tavimo::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliResult runCli(const std::vector<std::string>& args, const std::string& input = std::string());

} // namespace tavimo::test
