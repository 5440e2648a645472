/*
 * Tests how a goods tree is read from and written to its goods file. Records carry depths, and a
 * tree is built from them in file order; records that cannot be placed are dropped with one
 * message each. Files that are foreign, of an unknown version or cut short are refused with a
 * message, and the tree already loaded is kept, while a record that is out of range simply ends
 * the read. Saving leaves out private and run-time subtrees, keeps the last saved file whole when
 * a write fails, and lets a second holder of the same file only read it. The tests also cover the
 * text dump and where findGoodsFile looks for the file.
 */
#include "ledger/GoodsFile.h"

#include "foundation/CodePage.h"
#include "foundation/File.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsTree.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "tests/ledger/GoodsFixtures.h"

#include "support/CaseNames.h"
#include <gtest/gtest.h>

namespace tavimo {
namespace {

using test::goodsFileBytes;
using test::RawNode;
using test::ScriptedMessages;
using test::shape;
using test::TempDir;

// Shown once for each record dropped while the tree is built, with the caption 確認.
constexpr std::u16string_view kBrokenData =
    u"異常データがありました(Tree)\n異常データを切り離し処理を続行します。";

// One tree-building case: the depth of each record in file order, the expected shape, and how many
// drop messages should be shown.
struct DepthCase {
    const char* what;
    std::vector<int> depths; // nodes are named A, B, C... in file order
    std::u16string shape;
    // Must equal the number of dropped records, since each one shows its own message.
    int brokenMessages;
};
// Lets gtest print a case by its description, not by its raw bytes.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.what;
}

class GoodsFileDepths : public testing::TestWithParam<DepthCase> {};

// Records get ids 44000001, 44000002 and so on, and one-letter names in order, so the shape shows
// directly which records were kept and where.
TEST_P(GoodsFileDepths, AttachByDepth) {
    const DepthCase& c = GetParam();
    std::vector<RawNode> nodes;
    for (size_t i = 0; i < c.depths.size(); ++i)
        nodes.push_back({c.depths[i], 44000001 + int32_t(i), 0, std::u16string(1, char16_t(u'A' + i))});
    ScriptedMessages messages;
    GoodsTree tree;
    ASSERT_TRUE(tree.loadFromBytes(goodsFileBytes(nodes), MString(u"x.tvf")));
    EXPECT_EQ(shape(tree.top()), c.shape) << c.what;
    int broken = 0;
    for (const auto& m : messages.shown()) {
        EXPECT_EQ(m.text, kBrokenData);
        EXPECT_EQ(m.caption, u"確認");
        ++broken;
    }
    EXPECT_EQ(broken, c.brokenMessages) << c.what;
}

// Cases for tree building. In "once per case" {1,3,2,4,3,2}, B hangs under A. C at depth 2 finds
// no depth-2 node on the way up, so A's child B is dropped (message 1). D goes under C. E at depth
// 3 climbs from D to C at depth 2 and drops D (message 2). F meets C at depth 2 and becomes its
// sibling, which gives A[C[E],F].
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsFileDepths,
    testing::Values(DepthCase{"plain tree", {1, 2, 3, 3, 2, 3}, u"A[B[C,D],E[F]]", 0},
                    // A depth-3 node straight after a depth-1 node is its child.
                    DepthCase{"depth jump", {1, 3}, u"A[B]", 0},
                    // Climbing from C (3) stops at A (1), whose first child B is dropped.
                    DepthCase{"earlier children dropped", {1, 3, 2, 2}, u"A[C,D]", 1},
                    DepthCase{"once per case", {1, 3, 2, 4, 3, 2}, u"A[C[E],F]", 2},
                    DepthCase{"climbing past the top", {2, 3, 1, 2}, u"A[B],C[D]", 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A record that skips a depth is attached under the nearest shallower node but keeps its own depth
// of 3, not 2.
TEST(GoodsFile, DepthsAreKeptAsRead) {
    GoodsTree tree;
    ASSERT_TRUE(tree.loadFromBytes(goodsFileBytes({{1, 1, 0, u"A"}, {3, 2, 0, u"B"}}), MString(u"x")));
    EXPECT_EQ(tree.find(2)->depth(), 3);
    EXPECT_EQ(tree.find(2)->parent(), tree.find(1));
}

// One refused file: a description, the file's bytes, and the start the message must have.
struct RefusedCase {
    const char* what;
    std::string bytes;
    std::u16string messageStart;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class GoodsFileRefused : public testing::TestWithParam<RefusedCase> {};

// The sample is loaded first, so the last check shows that a refused file leaves the earlier tree
// in place. The message always ends with the path of the refused file.
TEST_P(GoodsFileRefused, FailsWithTheMessageAndKeepsTheTree) {
    TempDir dir;
    test::writeBytes(dir.file("bad.tvf"), GetParam().bytes);
    GoodsTree tree;
    test::loadSample(tree);
    ScriptedMessages messages;
    EXPECT_FALSE(tree.load(dir.pathOf("bad.tvf"), true)) << GetParam().what;
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::u16string& text = messages.shown()[0].text;
    EXPECT_EQ(text.rfind(GetParam().messageStart, 0), 0u) << GetParam().what;
    EXPECT_TRUE(text.ends_with(u"\n\nファイル名：\n" + dir.pathOf("bad.tvf").str()));
    EXPECT_NE(tree.find(u"給与"), nullptr);
}

// Each case is refused as a whole. The three cut files are longer than the good file or part of
// it, and they are never read as a smaller tree.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsFileRefused,
    testing::Values(
        RefusedCase{"version 31", goodsFileBytes({{1, 1, 0, u"A"}}, 31), u"未定義バージョンのファイル"},
        RefusedCase{"foreign file", std::string(200, 'z'), u"異なった形式・バージョンのファイル"},
        RefusedCase{"shorter than a header", goodsFileBytes({}).substr(0, 60),
                    u"異なった形式・バージョンのファイル"},
        // A file cut short (a full disk, a broken-off copy) is never a smaller tree.
        RefusedCase{"cut inside a record",
                    goodsFileBytes({{1, 1, 0, u"A"}, {2, 2, 0, u"B"}}) + std::string(7, '\0'),
                    u"品名ファイルが途中で切れている"},
        RefusedCase{"cut inside a name",
                    goodsFileBytes({{1, 1, 0, u"A"}, {2, 2, 0, u"B"}}) +
                        test::goodsRecord({2, 9, 0, u"XYZ"}).substr(0, 20),
                    u"品名ファイルが途中で切れている"},
        RefusedCase{"cut inside the skipped bytes",
                    goodsFileBytes({{1, 1, 0, u"A"}, {2, 2, 0, u"B", 6}}).substr(0, 128 + 18 + 16 + 2 + 3),
                    u"品名ファイルが途中で切れている"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A file that does not exist only makes load return false; no message is shown.
TEST(GoodsFile, MissingFileFailsQuietly) {
    TempDir dir;
    ScriptedMessages messages;
    GoodsTree tree;
    EXPECT_FALSE(tree.load(dir.pathOf("none.tvf"), true));
    EXPECT_TRUE(messages.empty());
}

// Unlike a cut file, a whole record whose values are out of range ends the read and the tree read
// so far is kept: a depth of 0, a depth of 33, a 256-byte name, and a negative skip.
TEST(GoodsFile, ReadingStopsAtTheFirstInvalidRecord) {
    const std::string good = goodsFileBytes({{1, 1, 0, u"A"}, {2, 2, 0, u"B"}});
    RawNode longName{2, 9, 0, std::u16string(128, u'n')}; // 256 bytes
    std::vector<std::string> tails = {
        test::goodsRecord({0, 9, 0, u"X"}), test::goodsRecord({33, 9, 0, u"X"}), test::goodsRecord(longName),
        test::goodsRecord({2, 9, 0, u"X", -20})}; // would read itself again and again
    TempDir dir;
    for (const std::string& tail : tails) {
        test::writeBytes(dir.file("x.tvf"), good + tail);
        GoodsTree tree;
        // Loaded with false, since nothing here is saved back.
        ASSERT_TRUE(tree.load(dir.pathOf("x.tvf"), false));
        EXPECT_EQ(shape(tree.top()), u"A[B]");
    }
    // Skipped bytes after a name are passed over.
    GoodsTree tree;
    // A skip after a name is passed over, and the next record is read from after it.
    ASSERT_TRUE(tree.loadFromBytes(goodsFileBytes({{1, 1, 0, u"A", 5}, {2, 2, 0, u"B"}}), MString(u"x")));
    EXPECT_EQ(shape(tree.top()), u"A[B]");
}

// In version 20 the name is in code page 932 and its length in bytes; the record is written field
// by field, with depth 1 and the name length in the fields it expects.
TEST(GoodsFile, OldVersionNamesAreInTheAnsiCodePage) {
    std::string bytes = test::goodsHeader(20);
    const std::string name = utf16ToCp932(u"食費");
    test::put32(bytes, 41000100);
    test::put32(bytes, 0);
    test::put16(bytes, 1);
    test::put16(bytes, static_cast<uint16_t>(name.size()));
    test::put16(bytes, 0);
    test::put16(bytes, 0);
    bytes += name;
    GoodsTree tree;
    ASSERT_TRUE(tree.loadFromBytes(bytes, MString(u"old.tvf")));
    EXPECT_EQ(tree.top()->name(), u"食費");
}

// A private node takes its private child with it, and the run-time node is left out as well: three
// nodes fewer.
TEST(GoodsFile, SaveLeavesOutPrivateAndRunTimeNodesWithTheirSubtrees) {
    TempDir dir;
    GoodsTree tree;
    test::loadSample(tree);
    GoodsNode* food = tree.find(u"食費");
    GoodsNode* mine = tree.attachLastChild(food, tree.newNode(u"自家製パン", 130000001));
    mine->display |= kDispPrivate;
    tree.attachLastChild(mine, tree.newNode(u"天然酵母", 130000002))->display |= kDispPrivate;
    tree.attachLastChild(tree.top(), tree.newNode(u"残高調整", kIdBalanceAdjustment))->flags |= kFlagRuntime;
    const size_t before = tree.size();

    // The .txt is replaced by .tvf, as the next check shows.
    ASSERT_TRUE(tree.save(dir.pathOf("copy.txt"))); // a copy gets the goods-name extension
    ASSERT_TRUE(std::filesystem::exists(dir.file("copy.tvf")));
    GoodsTree back;
    ASSERT_TRUE(back.load(dir.pathOf("copy.tvf"), false));
    EXPECT_EQ(back.size(), before - 3);
    EXPECT_EQ(back.find(u"自家製パン"), nullptr);
    EXPECT_EQ(back.find(u"残高調整"), nullptr);
    GoodsTree sample;
    test::loadSample(sample);
    EXPECT_EQ(shape(back.top()), shape(sample.top()));
    EXPECT_EQ(back.standardLevel(), 44000006);
    EXPECT_TRUE(back.created().isNull()); // a copy carries no dates
    EXPECT_TRUE(back.lastSaved().isNull());
}

// Removing the last section shortens the data, and the file is written back without the old
// records at its end.
TEST(GoodsFile, SavingBackAfterRemovingNodesLeavesNoOldRecords) {
    TempDir dir;
    test::writeBytes(dir.file("goods.tvf"), goodsFileBytes(test::sampleNodes(), 30, 44000006));
    GoodsTree tree;
    ASSERT_TRUE(tree.load(dir.pathOf("goods.tvf"), true));
    // The last section: the old file's tail holds exactly its four records.
    ASSERT_TRUE(tree.remove(tree.find(u"資産の部")));
    ASSERT_TRUE(tree.save());
    tree.closeFile();

    GoodsTree back;
    ASSERT_TRUE(back.load(dir.pathOf("goods.tvf"), true));
    // The four records of 資産の部 are gone, and so is nothing else.
    EXPECT_EQ(back.size(), test::sampleNodes().size() - 4);
    EXPECT_EQ(back.find(u"資産の部"), nullptr);
    // The written-back file gets a created date in this year with its flag set, and a saved date.
    EXPECT_EQ(back.created().year(), MDate::today().year());
    EXPECT_TRUE(back.created().flag());
    EXPECT_FALSE(back.lastSaved().isNull());
}

// save() without a held file needs the remembered path; with an empty path it fails.
TEST(GoodsFile, SaveWithoutAnOpenFileCreatesTheRememberedFile) {
    TempDir dir;
    ScriptedMessages messages;
    GoodsTree tree;
    test::loadSample(tree);
    tree.setPath(MString());
    EXPECT_FALSE(tree.save()); // no path: nothing happens
    tree.setPath(dir.pathOf("new.tvf"));
    EXPECT_TRUE(tree.save());
    ASSERT_EQ(messages.shown().size(), 2u);
    // The creation of a new file is announced as the second message shown.
    EXPECT_EQ(messages.shown()[1].text, u"新しいツリーファイルを作成します");
    EXPECT_EQ(messages.shown()[1].caption, u"確認");
    GoodsTree back;
    ASSERT_TRUE(back.load(dir.pathOf("new.tvf"), false));
    EXPECT_EQ(back.size(), tree.size());
}

// A full disk while the file is written back: the file keeps its last saved state, whole, and
// the user is told. Cut at the first byte, inside the header and inside the records.
TEST(GoodsFile, AFailedWriteBackLeavesTheLastSavedFileAndIsReported) {
    // Writes fail after 0, 100 and 300 bytes: at the first byte, inside the header and inside the
    // records.
    for (int64_t limit : {0, 100, 300}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        const std::string before = goodsFileBytes(test::sampleNodes(), 30, 44000006);
        test::writeBytes(dir.file("goods.tvf"), before);
        GoodsTree tree;
        ASSERT_TRUE(tree.load(dir.pathOf("goods.tvf"), true));
        tree.attachLastChild(tree.find(u"食費"), tree.newNode(u"果物", 44000100));
        ScriptedMessages messages;
        File::failWritesAfter(limit);
        const bool saved = tree.save();
        // -1 lifts the limit, so that the later saves in this loop and other tests can write.
        File::failWritesAfter(-1);
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.starts_with(u"ファイルへの書込に失敗しました。"));
        // The failed save leaves the earlier file unchanged on disk.
        EXPECT_EQ(test::readBytes(dir.file("goods.tvf")), before);
        // Written once there is room again, and held against other writers as before.
        ASSERT_TRUE(tree.save());
        GoodsTree other;
        ASSERT_TRUE(other.load(dir.pathOf("goods.tvf"), true));
        // The tree still holds the file after the failure, so a second loader gets it read-only.
        EXPECT_TRUE(other.fileReadOnly());
        EXPECT_NE(other.find(u"果物"), nullptr);
    }
}

// The first load holds the file. A second load of the same path can read it but may not save.
TEST(GoodsFile, ASecondUserGetsTheFileReadOnly) {
    TempDir dir;
    test::writeBytes(dir.file("goods.tvf"), goodsFileBytes(test::sampleNodes()));
    GoodsTree first, second;
    ASSERT_TRUE(first.load(dir.pathOf("goods.tvf"), true));
    ASSERT_TRUE(second.load(dir.pathOf("goods.tvf"), true));
    EXPECT_FALSE(first.fileReadOnly());
    EXPECT_TRUE(second.fileReadOnly());
    EXPECT_FALSE(second.save());
}

// The dump is UTF-16 little-endian and starts with a byte-order mark; the loop joins each byte
// pair into one unit.
TEST(GoodsFile, TextDump) {
    TempDir dir;
    GoodsTree tree;
    ASSERT_TRUE(tree.loadFromBytes(
        goodsFileBytes({{1, 40000001, 0x80, u"家計簿の分類"}, {2, 44000001, 0x01, u"給与"}}, 30, 44000001),
        MString(u"x")));
    GoodsNode* mine = tree.attachLastChild(tree.top(), tree.newNode(u"私の品名", 130000001));
    mine->display |= kDispPrivate;
    ASSERT_TRUE(tree.saveAsText(dir.pathOf("dump.txt")));
    const std::string bytes = test::readBytes(dir.file("dump.txt"));
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    // The header line is followed by one line per saved node, giving its depth, its flags in
    // decimal (0x80 shows as 128), its id and its name with a trailing tab. The private node does
    // not appear.
    EXPECT_EQ(text, u"\xFEFF"
                    u"This is TreeNodeFile(Ver3.0)\t0\t44000001\t" +
                        MString::fromInt(tree.idBase()).str() + u"\t" +
                        MString::fromInt(tree.nextId()).str() +
                        u"\r\n1\t128\t40000001\t家計簿の分類\t\r\n2\t1\t44000001\t給与\t\r\n");
}

// findGoodsFile loads the first file it finds and returns a number that says where it was found; 0
// means nothing was found.
TEST(GoodsFile, FindsTheBookFileInItsFourPlaces) {
    TempDir dir;
    const auto book = dir.path() / "book";
    const auto data = dir.path() / "data";
    const auto shared = dir.path() / "shared";
    for (const auto& folder : {book, data, shared})
        std::filesystem::create_directories(folder);
    const MString bookPath = MString::fromUtf8((book / "家計簿.tdb").string());
    const MString dataFolder = MString::fromUtf8(data.string());
    const MString sharedFolder = MString::fromUtf8(shared.string());
    const std::string bytes = goodsFileBytes(test::sampleNodes());
    ScriptedMessages messages;
    GoodsTree tree;

    // Nothing anywhere.
    EXPECT_EQ(findGoodsFile(tree, MString(u"/gone/away/mine.tvf"), bookPath, dataFolder, sharedFolder), 0);

    // A stale stored path: the file was moved into the book's folder.
    test::writeBytes(book / "mine.tvf", bytes);
    // The stored path is gone, but a file of the same name in the book's folder is found and
    // loaded (2), and the tree takes its path.
    EXPECT_EQ(findGoodsFile(tree, MString(u"/gone/away/mine.tvf"), bookPath, dataFolder, sharedFolder), 2);
    EXPECT_EQ(tree.path(), MString::fromUtf8((book / "mine.tvf").string()));
    EXPECT_NE(tree.find(u"給与"), nullptr);

    // No stored path: the default name, in the book's folder first, else in the data folder.
    test::writeBytes(data / "tv品名ファイル.tvf", bytes);
    // With no stored name, the default file in the data folder gives 3 for a book path with a
    // folder, and 1 for a bare book name.
    EXPECT_EQ(findGoodsFile(tree, MString(), bookPath, dataFolder, sharedFolder), 3);
    EXPECT_EQ(findGoodsFile(tree, MString(), MString(u"家計簿.tdb"), dataFolder, sharedFolder), 1);
    test::writeBytes(book / "tv品名ファイル.tvf", bytes);
    // Once the book's folder also has the default file, it wins over the data folder.
    EXPECT_EQ(findGoodsFile(tree, MString(), bookPath, dataFolder, sharedFolder), 1);

    // The shared documents folder comes last.
    test::writeBytes(shared / "common.tvf", bytes);
    // A stored name found only in the shared folder gives 4; none of these searches shows a
    // message.
    EXPECT_EQ(findGoodsFile(tree, MString(u"/gone/common.tvf"), bookPath, dataFolder, sharedFolder), 4);
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tavimo
