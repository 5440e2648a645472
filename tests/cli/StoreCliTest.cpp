// tavimo-cli info, check, dump and passwd on books made here.
#include "store/BookFile.h"
#include "store/LittleEndian.h"
#include "store/StoreTestHelpers.h"
#include "support/CliRunner.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavimo::test {
namespace {

using namespace storetest;

namespace fs = std::filesystem;

// Each test gets a fresh book in its own temporary directory, built by SetUp. It runs the
// command-line tool on that book through runCli and checks the exit code and the out and err
// texts.
class StoreCli : public testing::Test {
protected:
    // Builds the book the tests read: one fixed record, two named records, a text chain and a data
    // chain. It then frees the record "gone", so the book holds one free slot; info later reports
    // this as 7 slots, 6 in use and 1 free. close comes last so every record is in the file before
    // any test runs the tool.
    void SetUp() override {
        BookFile book;
        ASSERT_TRUE(book.create(path));
        book.addFixedRecord(4);
        book.addNamedRecord(u"お店", 70);
        RecordTag* gone = book.addNamedRecord(u"消す", 73);
        book.addTextChain(std::u16string(30, u'メ'));
        uint8_t data[80] = {1, 2, 3};
        book.addDataChain(data, 30, 133, sizeof data);
        book.tags().free(gone);
        ASSERT_TRUE(book.setGoodsFilePath(MString(u"/data/tv品名ファイル.tvf")));
        book.close();
    }
    // The same file as path, as a narrow string for runCli arguments.
    std::string file() const { return dir.file("c.tdb").string(); }
    // Sets a password through the tool itself, fed on stdin with the newline that ends the line. A
    // failed exit stops the calling test.
    void lock(const char* password) {
        const CliResult r =
            runCli({"passwd", file(), "--set", "--password-stdin"}, std::string(password) + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // dir must stay declared before path, because path's initializer asks dir for the file name
    // and members are built in declaration order.
    TempDir dir;
    MString path = dir.pathOf("c.tdb");
    ScriptedMessages messages;
};

TEST_F(StoreCli, InfoShowsHeaderCountsAndStateWithoutChangingTheBook) {
    // A copy of every byte of the file, so the test can show that info reads without writing
    // anything.
    const auto before = fileBytes(file());
    const CliResult text = runCli({"info", file()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    for (const char* line :
         {"slot count:         7", "slot size:          64", "format date:        20101108",
          "goods file:         /data/tv品名ファイル.tvf", "records:            6 in use, 1 free",
          "password:           none", "access:             read-write", "recovery snapshot:  none"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    const CliResult json = runCli({"info", file(), "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"slotCount\": 7,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"freeSlots\": 1,"), std::string::npos);
    EXPECT_EQ(fileBytes(file()), before);
    // Running info leaves no "c.$$$" file next to the book.
    EXPECT_FALSE(fs::exists(dir.file("c.$$$")));

    // Held by another program: reported, still readable.
    BookFile holder;
    ASSERT_EQ(holder.open(path), 1);
    const CliResult held = runCli({"info", file()});
    EXPECT_EQ(held.exitCode, 0);
    EXPECT_NE(held.out.find("access:             in use by another program"), std::string::npos);
    EXPECT_NE(held.out.find("recovery snapshot:  present"), std::string::npos);
}

TEST_F(StoreCli, DumpListsEveryEntryInListOrder) {
    const CliResult text = runCli({"dump", file()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The first entry shown is slot 2, not slot 0, so dump follows list order rather than slot
    // numbers.
    const std::string expectedStart = "slot=2 flags=0x00000006 kind=0 value=0 value2=0 key=-2147483648\n"
                                      "slot=0 flags=0x00000000 kind=4 value=0 value2=0 key=-2147483644\n";
    EXPECT_EQ(text.out.substr(0, expectedStart.size()), expectedStart) << text.out;
    // Seven newline characters, one per entry, matching the 7 slots info reports.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 7);

    // With --json each entry also carries its body as hex. Here that is 8 + 120 digits, which
    // makes 64 bytes, the slot size info reports.
    const CliResult json = runCli({"dump", file(), "--json"});
    ASSERT_EQ(json.exitCode, 0);
    // The placeholder's body: 4 in its first int32, zeros after.
    EXPECT_NE(
        json.out.find(
            "\"slot\": 0, \"flags\": 0, \"kind\": 4, \"value\": 0, \"value2\": 0, \"key\": -2147483644, "
            "\"body\": \"04000000" +
            std::string(120, '0') + "\"}"),
        std::string::npos)
        << json.out;
}

TEST_F(StoreCli, CheckPassesASoundBookAndListsEveryProblemOfADamagedOne) {
    const CliResult sound = runCli({"check", file()});
    EXPECT_EQ(sound.exitCode, 0) << sound.out;
    EXPECT_NE(sound.out.find("sound: 6 records, 1 free slots, 1 text chains, 1 data chains"),
              std::string::npos)
        << sound.out;

    // Break the text chain's link (slot 3 -> 4) and make slot 0 appear twice.
    {
        // The book is opened directly, changed and closed, so the tool sees the damage on its next
        // run.
        BookFile book;
        ASSERT_EQ(book.open(path), 1);
        ASSERT_TRUE(book.loadRecords());
        RecordTag* head = book.tags().findKind(kTextKind);
        // Writes 77 as an int32 at offset 56 of the text chain head's body. markChanged is needed
        // so that close writes that body back.
        putI32(book.body(head) + 56, 77);
        book.markChanged(head);
        // Renumbers the entry holding slot 1 to slot 0, giving two entries the same slot number.
        book.tags().findSlot(1)->slot = 0;
        book.close();
    }
    const CliResult damaged = runCli({"check", file()});
    // A damaged book exits 1. check keeps going after the first problem, so all three messages
    // appear in one run.
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.out.find("slot number 0 appears twice"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("links to slot 77, which does not exist"), std::string::npos) << damaged.out;
    // With the link broken, check also reports a slot as belonging to no chain.
    EXPECT_NE(damaged.out.find("belongs to no chain"), std::string::npos) << damaged.out;
}

TEST_F(StoreCli, ForeignFileGetsTheOpenMessage) {
    // 900 bytes of 'x', which the tool must reject as a file of another format.
    putFileBytes(dir.file("foreign.tdb"), std::vector<uint8_t>(900, 'x'));
    const CliResult r = runCli({"check", dir.file("foreign.tdb").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("異なった形式のファイルをオープンしようとしています。"), std::string::npos) << r.err;
    // Usage errors exit 2: info without a file, and passwd without --set or --remove.
    EXPECT_EQ(runCli({"info"}).exitCode, 2);
    EXPECT_EQ(runCli({"passwd", file()}).exitCode, 2);
}

TEST_F(StoreCli, PasswordSetCheckedAndRemoved) {
    struct Refused {
        const char* input;
        const char* message;
    };
    // Each refused password exits 1 with its own message. The six-kana input gets the length
    // message, while the five-kana input of the same kind of characters gets the character
    // message.
    for (const Refused& r : {Refused{"abc\n", "パスワードの文字数が不正です。"},
                             Refused{"abcdefghijklmnopq\n", "パスワードの文字数が不正です。"},
                             Refused{"abcd-123\n", "パスワードに使用できない文字が含まれています。"},
                             Refused{"ぁぃぅぇぉ\n", "パスワードに使用できない文字が含まれています。"},
                             Refused{"ぁぃぅぇぉゃ\n", "パスワードの文字数が不正です。"}}) {
        const CliResult refused = runCli({"passwd", file(), "--set", "--password-stdin"}, r.input);
        EXPECT_EQ(refused.exitCode, 1) << r.input;
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << r.input << refused.err;
    }
    lock("Kakeibo2024");
    const CliResult info = runCli({"info", file()});
    // Once a password is set, info names the hash in brackets and never prints the password
    // itself.
    EXPECT_NE(info.out.find("(SHA-1)"), std::string::npos);
    EXPECT_NE(info.out.find("records:            6 in use, 1 free"),
              std::string::npos); // directory needs no key
    EXPECT_EQ(info.out.find("Kakeibo2024"), std::string::npos);

    // check on a locked book reads the password from stdin. A wrong one exits 1 with the mismatch
    // message; the right one exits 0.
    const CliResult wrong = runCli({"check", file(), "--password-stdin"}, "Kakeibo2025\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("パスワードが一致しません。"), std::string::npos);
    EXPECT_EQ(runCli({"check", file(), "--password-stdin"}, "Kakeibo2024\n").exitCode, 0);
    EXPECT_EQ(runCli({"dump", file()}).exitCode, 0); // the directory alone needs no password

    // A second --set on a book that already has a password is refused with exit 1.
    const CliResult again = runCli({"passwd", file(), "--set", "--password-stdin"}, "Other123\n");
    EXPECT_EQ(again.exitCode, 1);
    // Removal needs the current password, and its confirmation goes to stderr, not stdout.
    const CliResult removed = runCli({"passwd", file(), "--remove", "--password-stdin"}, "Kakeibo2024\n");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.err.find("パスワードを解除しました。"), std::string::npos);
    EXPECT_NE(runCli({"info", file()}).out.find("password:           none"), std::string::npos);
    EXPECT_EQ(runCli({"check", file()}).exitCode, 0);
    // Removing the password leaves a tvBackup entry in the directory and no "c.$$$" file.
    EXPECT_TRUE(fs::exists(dir.file("tvBackup")));
    EXPECT_FALSE(fs::exists(dir.file("c.$$$")));
}

} // namespace
} // namespace tavimo::test
