/*
 * Tests how CsvReader splits one line into fields. parse takes a line, replaces whatever the
 * reader held before, and returns the first field or null. count and field then read the result,
 * and tabMode tells whether the line was split on tabs. A table of parameter cases covers quoting,
 * separators and line ends, and a separate test covers null input and empty fields.
 */
#include "foundation/CsvReader.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include <vector>

using namespace tavimo;

namespace {

struct SplitCase {
    std::u16string line;
    std::vector<std::u16string> fields;
    bool tab = false;
};
// Names each parameter case by its line text, with a marker when tabs are expected, so a failing
// case can be found by name.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << tavimo::test::text(c.line) << (c.tab ? " (tabs)" : "");
}

class CsvSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplit, Fields) {
    const SplitCase& c = GetParam();
    CsvReader csv;
    const MString* first = csv.parse(MString(c.line));
    ASSERT_EQ(csv.count(), c.fields.size());
    // parse returns null exactly when the line yields no fields.
    EXPECT_EQ(first == nullptr, c.fields.empty());
    for (size_t i = 0; i < c.fields.size(); ++i)
        EXPECT_EQ(csv.field(i)->str(), c.fields[i]) << "field " << i;
    // Asking for one field past the last gives null, not an empty field.
    EXPECT_EQ(csv.field(c.fields.size()), nullptr);
    EXPECT_EQ(csv.tabMode(), c.tab);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplit,
    testing::Values(SplitCase{u"a,\"b,c\",d", {u"a", u"b,c", u"d"}},
                    SplitCase{u"a\tb,c", {u"a", u"b,c"}, true}, // a tab: tabs only
                    SplitCase{u"", {}}, SplitCase{u"\r\na,b", {}}, SplitCase{u"\na", {}},
                    SplitCase{u"\"ab\"cd\",e", {u"ab\"cd", u"e"}}, // quote + text: keep going
                    SplitCase{u"\"a\"\"b\",c", {u"a\"\"b", u"c"}}, // doubled quote stays doubled
                    SplitCase{u"a,,b", {u"a", u"", u"b"}}, SplitCase{u",a", {u"", u"a"}},
                    SplitCase{u"a,b,", {u"a", u"b"}}, // nothing after the last comma
                    SplitCase{u"a,b\r\nc", {u"a", u"b"}}, SplitCase{u"x\"y,z", {u"x\"y", u"z"}},
                    SplitCase{u"\"a,b\"\r\n", {u"a,b"}}, SplitCase{u"\"\",x", {u"", u"x"}},
                    SplitCase{u"\"\t1\"\t2", {u"\t1", u"2"}, true},     // quoted tab
                    SplitCase{u"\"a\",b\tc", {u"\"a\",b", u"c"}, true}, // tab mode: a comma closes nothing
                    SplitCase{u"\"open,x", {u"\"open", u"x"}},          // no closing quote
                    SplitCase{u"\"", {u"\""}}, SplitCase{std::u16string(u"a,b\0,c", 6), {u"a", u"b"}},
                    SplitCase{u"食費,１２３,\"メモ,\"\"引用\"\"\"",
                              {u"食費", u"１２３", u"メモ,\"\"引用\"\""}}));

TEST(Csv, ReplacesContentsAndTracksEmptyFields) {
    CsvReader csv;
    // A null line yields no fields and leaves count at 0.
    EXPECT_EQ(csv.parse(nullptr), nullptr);
    EXPECT_EQ(csv.count(), 0u);

    csv.parse(MString(u"\t"));
    EXPECT_EQ(csv.count(), 1u); // one empty field, nothing after the tab
    EXPECT_TRUE(csv.allFieldsEmpty());
    csv.parse(MString(u",,"));
    EXPECT_EQ(csv.count(), 2u);
    EXPECT_TRUE(csv.allFieldsEmpty());

    csv.parse(MString(u"x,y,z"));
    EXPECT_FALSE(csv.allFieldsEmpty());
    EXPECT_EQ(*csv.field(2), u"z");
    // Fields can be read back in any order after a parse, and a later empty parse clears them.
    EXPECT_EQ(*csv.field(0), u"x"); // reading back after a later field
    EXPECT_EQ(csv.parse(MString(u"")), nullptr);
    EXPECT_EQ(csv.field(0), nullptr);
}

} // namespace
