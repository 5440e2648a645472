// The user's settings: what is read, what is refused, what is written and deleted.
#include "ShellTestSupport.h"
#include "app/shell/AppSettings.h"
#include "foundation/DateValue.h"

#include <QFileInfo>
#include <QSettings>

using namespace tavimo;

// Each test writes its values into one INI file in a temporary folder and reads them back through
// AppSettings, so what a case sees comes only from the map it passes.
class SettingsTest : public QObject {
    Q_OBJECT
    test::TempDir temp;
    QString file() const { return QString::fromStdString(temp.file("Settings.conf").string()); }

    // Deletes any file left by an earlier case, writes every key of values, then loads through a
    // second QSettings on the same file.
    AppSettings loaded(const QVariantMap& values) {
        QFile::remove(file());
        {
            // The writing QSettings is destroyed at the end of this block, so its values reach the
            // file before the reading store opens it.
            QSettings store(file(), QSettings::IniFormat);
            for (auto it = values.begin(); it != values.end(); ++it)
                store.setValue(it.key(), it.value());
        }
        QSettings store(file(), QSettings::IniFormat);
        AppSettings s;
        s.load(store);
        return s;
    }

private slots:
    // An empty map writes no file, so every field checked here keeps its default: start mode 0,
    // history off, no recent files and font size 0.
    void missingStoreKeepsDefaults() {
        const AppSettings s = loaded({});
        QCOMPARE(s.startMode, 0);
        QVERIFY(!s.fileHistory);
        QVERIFY(s.recentFiles.isEmpty());
        QCOMPARE(s.fontSize, 0);
    }

    // The name is taken while size 14 leaves fontSize at 0; size 12 is taken, so twelve itself is
    // inside the allowed range.
    void fontSizeOutsideEightToTwelveIsRefused() {
        AppSettings s = loaded({{"FontName", "Noto Sans CJK JP"}, {"FontSize", 14}});
        QCOMPARE(s.fontName, QStringLiteral("Noto Sans CJK JP"));
        QCOMPARE(s.fontSize, 0);
        s = loaded({{"FontName", "Noto Sans CJK JP"}, {"FontSize", 12}});
        QCOMPARE(s.fontSize, 12);
    }

    // The entries read A, B, A and an empty one: the second A drops the first, giving B then A,
    // and the empty History03 adds nothing.
    void repeatedHistoryEntryMovesToItsLastPlace() {
        const AppSettings s = loaded({{"FileHistory", 1},
                                      {"History00", "A"},
                                      {"History01", "B"},
                                      {"History02", "A"},
                                      {"History03", ""}});
        QVERIFY(s.fileHistory);
        QCOMPARE(s.recentFiles, QStringList({"B", "A"}));
    }

    // The start mode read before the 512-character favourite is kept, while the favourite and the
    // history that follow it stay unset.
    void overlongFavouriteStopsTheLoad() {
        const AppSettings s = loaded({{"StartingFile", 3},
                                      {"FavoriteFile", QString(512, u'x')},
                                      {"FileHistory", 1},
                                      {"History00", "A"}});
        QCOMPARE(s.startMode, 3);
        QVERIFY(s.favoriteFile.isEmpty());
        QVERIFY(!s.fileHistory);
    }

    // With start mode 2 the path handed to save becomes FavoriteFile, and two recent files give
    // History00 and History01 but no History02.
    void modeTwoStoresTheOpenBookAsFavourite() {
        QFile::remove(file());
        AppSettings s;
        s.startMode = 2;
        s.fileHistory = true;
        s.recentFiles = {"/b/one.tdb", "/b/two.tdb"};
        {
            QSettings store(file(), QSettings::IniFormat);
            s.save(store, "/b/one.tdb");
        }
        QSettings store(file(), QSettings::IniFormat);
        QCOMPARE(store.value("StartingFile").toInt(), 2);
        QCOMPARE(store.value("FavoriteFile").toString(), QStringLiteral("/b/one.tdb"));
        QCOMPARE(store.value("History01").toString(), QStringLiteral("/b/two.tdb"));
        QVERIFY(!store.contains("History02"));
    }

    // Start mode 0, history off and font size 0 count as nothing to keep even though FontName is
    // still set, so save deletes the file.
    void everythingOffRemovesTheStore() {
        const AppSettings before = loaded({{"StartingFile", 1},
                                           {"FileHistory", 1},
                                           {"History00", "A"},
                                           {"FontName", "X"},
                                           {"FontSize", 9}});
        AppSettings off = before;
        off.startMode = 0;
        off.fileHistory = false;
        off.fontSize = 0;
        {
            QSettings store(file(), QSettings::IniFormat);
            off.save(store, "/b/one.tdb");
        }
        QVERIFY(!QFileInfo::exists(file()));
    }

    // The low ten bits (mask 0x3FF) keep the serial 7, and the bits above hold today's date word;
    // e.g. 7 stays 7 after the call.
    void updateValueKeepsTheNoticeSerial() {
        AppSettings s = loaded({{"update", 7}});
        QCOMPARE(s.update, 7u);
        QSettings store(file(), QSettings::IniFormat);
        s.storeUpdateDate(store, false);
        QCOMPARE(s.update & 0x3FFu, 7u);
        QCOMPARE(s.update & ~0x3FFu, MDate::today().word());
        // A fresh QSettings shows that the combined value was written to the file and not only set
        // on the member.
        QCOMPARE(QSettings(file(), QSettings::IniFormat).value("update").toLongLong(), qint64(s.update));
    }
};

TAVIMO_APP_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
