// Fixtures for tavimo-cli tests on ledgers: every command runs with the place's own data and
// shared folders, so it never looks at the user's folders.
#pragma once

#include "tests/ledger/LedgerFixtures.h"
#include "tests/support/CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavimo::test::ledgertest {

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class LedgerCliTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return place.dir.file(name).string(); }
    std::vector<std::string> folders() const {
        return {"--data-folder", path("data"), "--shared-folder", path("shared")};
    }
    CliResult run(std::vector<std::string> args, bool withFolders = true) {
        if (withFolders)
            for (const std::string& f : folders())
                args.push_back(f);
        return runCli(args);
    }
    LedgerPlace place;
};

// A new book made by the tool; `change` runs a command and checks the book afterwards.
class LedgerCliBook : public LedgerCliTest {
protected:
    void SetUp() override { ASSERT_EQ(run({"new", book}).exitCode, 0); }
    CliResult change(std::vector<std::string> args, int exitCode = 0) {
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, exitCode) << args[0] << ": " << r.err;
        const CliResult check = runCli({"check", book});
        EXPECT_EQ(check.exitCode, 0) << "after " << args[0] << ": " << check.out;
        return r;
    }
    std::string book = path("家計簿.tdb");
};

} // namespace tavimo::test::ledgertest
