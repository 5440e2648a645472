/*
 * Tests how findFolders picks the program, documents, data, shared and app-data folders from a
 * home, config and data-home triple, reading user-dirs.dirs when an absolute config folder holds
 * one. It also tests the helpers that create folders on request. Without a usable user-dirs file,
 * every folder falls back under home. defaultLocation gives the data folder once it exists,
 * otherwise the program folder if that exists, otherwise an empty string.
 */
#include "foundation/Folders.h"

#include "foundation/FileSystem.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tavimo;

namespace {

std::string utf8(const MString& s) {
    return s.toUtf8();
}

TEST(Folders, DefaultsWithoutUserDirs) {
    test::TempDir home;
    const std::string h = home.path().string();
    // The trailing slash on home is dropped. The empty config and data-home strings leave the
    // home-based defaults in place.
    Folders f = findFolders(MString(u"/opt/tavimo"), {h + "/", "", ""});
    EXPECT_EQ(utf8(f.program), "/opt/tavimo");
    EXPECT_EQ(utf8(f.documents), h + "/Documents");
    EXPECT_EQ(utf8(f.data), h + "/Documents/Tavimo");
    EXPECT_EQ(utf8(f.sharedDocuments), h + "/Public");
    EXPECT_EQ(utf8(f.appData), h + "/.local/share");
}

TEST(Folders, ReadsUserDirsFromTheConfigFolder) {
    test::TempDir home, config;
    const std::string h = home.path().string();
    // $HOME expands to the given home, and an absolute path loses its trailing slash. The desktop
    // and music keys do not affect any field checked here.
    std::ofstream(config.file("user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                 << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                 << "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n"
                                                 << "XDG_PUBLICSHARE_DIR=\"/srv/share/\"\n"
                                                 << "XDG_MUSIC_DIR=relative\n";
    // The third element supplies appData directly.
    Folders f = findFolders(MString(), {h, config.path().string(), "/data/home"});
    EXPECT_EQ(utf8(f.documents), h + "/ドキュメント");
    EXPECT_EQ(utf8(f.data), h + "/ドキュメント/Tavimo");
    EXPECT_EQ(utf8(f.sharedDocuments), "/srv/share");
    EXPECT_EQ(utf8(f.appData), "/data/home");

    // A relative configuration folder is ignored: ~/.config has no file, so the defaults hold.
    Folders g = findFolders(MString(), {h, "relative/config", "relative/data"});
    EXPECT_EQ(utf8(g.documents), h + "/Documents");
    EXPECT_EQ(utf8(g.appData), h + "/.local/share");
}

TEST(Folders, MadeOnRequestAndDefaultLocation) {
    test::TempDir root;
    Folders f;
    f.program = MString::fromUtf8((root.path() / "program").string());
    f.documents = MString::fromUtf8((root.path() / "docs").string());
    f.data = MString::fromUtf8((root.path() / "docs" / "Tavimo").string());
    f.appData = MString::fromUtf8((root.path() / "share").string());

    EXPECT_TRUE(defaultLocation(f).empty());
    makeFolder(f.program);
    EXPECT_EQ(defaultLocation(f), f.program);
    ASSERT_TRUE(ensureDataFolder(f));
    EXPECT_TRUE(folderExists(f.data));
    EXPECT_EQ(defaultLocation(f), f.data);
    EXPECT_TRUE(ensureDataFolder(f)); // already there

    // Passing false only computes the path and creates nothing. Passing true gives the same path
    // and creates the folder.
    MString named = appDataFolder(f, u"tvBackup", false);
    EXPECT_FALSE(folderExists(named));
    EXPECT_EQ(appDataFolder(f, u"tvBackup", true), named);
    EXPECT_TRUE(folderExists(named));

    // A file in the folder's place makes ensureDataFolder report failure.
    std::ofstream(root.file("blocker")) << "x"; // a file where the folder should be
    f.data = MString::fromUtf8(root.file("blocker").string());
    EXPECT_FALSE(ensureDataFolder(f));
}

} // namespace
