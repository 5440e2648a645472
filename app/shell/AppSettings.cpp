/*
 * Reads and writes the AppSettings fields in a QSettings store under fixed value names, with the
 * recent files under History00 to History04. load takes only what the store holds and stops at the
 * first value it cannot read as a number, keeping what it had read by then. save writes each group
 * whose field is set and removes the group's values otherwise, then deletes the settings file and
 * its folder when no key is left. clearHistory and storeUpdateDate change only their own values
 * and sync at once.
 */
#include "app/shell/AppSettings.h"

#include "foundation/DateValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tavimo {

namespace {
const QString kStartingFile = QStringLiteral("StartingFile");
const QString kFavoriteFile = QStringLiteral("FavoriteFile");
const QString kFileHistory = QStringLiteral("FileHistory");
const QString kFontName = QStringLiteral("FontName");
const QString kFontSize = QStringLiteral("FontSize");
const QString kUpdate = QStringLiteral("update");

// Index 0 gives "History00" and 4 gives "History04".
QString historyName(int i) {
    return QStringLiteral("History0") + QString::number(i);
}

// A value that is there but cannot be read as a number ends the load, like any read problem.
bool readInt(QSettings& store, const QString& name, qint64& out) {
    bool ok = false;
    // ok is also false for a missing value, so callers test contains first.
    out = store.value(name).toLongLong(&ok);
    return ok;
}

// With nothing left the settings file goes too, like the product key.
void removeWhenEmpty(QSettings& store) {
    // Syncing first puts the latest writes and removals on disk before the store is judged empty
    // and its file removed.
    store.sync();
    if (!store.allKeys().isEmpty()) return;
    const QString file = store.fileName();
    // A store that never reached disk has no file to remove.
    if (!QFileInfo(file).isFile()) return;
    QFile::remove(file);
    QDir().rmdir(QFileInfo(file).absolutePath()); // only when it is empty
}
} // namespace

void AppSettings::load(QSettings& store) {
    // A store that could not be read leaves every field at its default.
    if (store.status() != QSettings::NoError) return;
    qint64 number = 0;
    // The favourite file is read only together with the start mode.
    if (store.contains(kStartingFile)) {
        if (!readInt(store, kStartingFile, number)) return;
        startMode = static_cast<int>(number);
        const QString favourite = store.value(kFavoriteFile).toString();
        // A path this long is damage, not a path: nothing after it is trusted either.
        if (favourite.length() > kFavoriteMaxLength) return;
        // An empty stored favourite keeps the favourite already held.
        if (!favourite.isEmpty()) favoriteFile = favourite;
    }
    if (store.contains(kFileHistory)) {
        fileHistory = true;
        // Empty slots are skipped, and a repeated entry moves to the end: slots "a", "b", "a" give
        // the list b, a. Entries are added after any already in the list.
        for (int i = 0; i < kRecentKept; ++i) {
            const QString entry = store.value(historyName(i)).toString();
            if (entry.isEmpty()) continue;
            recentFiles.removeAll(entry);
            recentFiles.append(entry);
        }
    }
    if (store.contains(kFontName)) {
        fontName = store.value(kFontName).toString();
        if (store.contains(kFontSize)) {
            if (!readInt(store, kFontSize, number)) return;
            // A size outside 8 to 12 is ignored, so fontSize keeps its value (0, the built-in
            // font) while the name is still taken.
            if (number >= 8 && number <= 12) fontSize = static_cast<int>(number);
        }
    }
    if (store.contains(kUpdate)) {
        if (!readInt(store, kUpdate, number)) return;
        update = static_cast<uint32_t>(number);
    }
}

void AppSettings::chooseStartFile(int mode, const QString& file) {
    // Mode 3 with a file that is not there falls back to 0 and clears the favourite; modes 0 to 2
    // clear it too.
    startMode = mode == 3 && !QFileInfo(file).isFile() ? 0 : mode;
    if (startMode < 3)
        favoriteFile.clear();
    else
        favoriteFile = file;
}

bool AppSettings::clearHistory(QSettings& store) {
    // An unreadable or read-only store changes nothing and keeps the list.
    if (store.status() != QSettings::NoError || !store.isWritable()) return false;
    for (int i = 0; i < kRecentKept; ++i)
        store.remove(historyName(i));
    store.sync();
    // The list is emptied only after the removal reached the store.
    if (store.status() != QSettings::NoError) return false;
    recentFiles.clear();
    return true;
}

void AppSettings::save(QSettings& store, const QString& openBook) {
    if (store.status() != QSettings::NoError || !store.isWritable()) return;
    // Mode 0 is the default, so its values are removed rather than written.
    if (startMode != 0) {
        if (startMode == 2) favoriteFile = openBook;
        store.setValue(kStartingFile, startMode);
        store.setValue(kFavoriteFile, favoriteFile);
    } else if (store.contains(kStartingFile)) {
        store.remove(kStartingFile);
        store.remove(kFavoriteFile);
    }
    if (fileHistory) {
        store.setValue(kFileHistory, 1);
        // Slots past the end of the list are removed, so no entry of an older, longer list
        // remains.
        for (int i = 0; i < kRecentKept; ++i) {
            if (i < recentFiles.size())
                store.setValue(historyName(i), recentFiles[i]);
            else
                store.remove(historyName(i));
        }
    } else if (store.contains(kFileHistory)) {
        store.remove(kFileHistory);
        for (int i = 0; i < kRecentKept; ++i)
            store.remove(historyName(i));
    }
    // A size of 0 means the built-in font, so the name and size go together.
    if (fontSize != 0) {
        store.setValue(kFontName, fontName);
        store.setValue(kFontSize, fontSize);
    } else if (store.contains(kFontName)) {
        store.remove(kFontName);
        store.remove(kFontSize);
    }
    // save never writes or removes the update value, so a store holding it is not deleted here.
    removeWhenEmpty(store);
}

void AppSettings::storeUpdateDate(QSettings& store, bool create) {
    if (!create && !QFileInfo(store.fileName()).isFile()) return;
    // The low ten bits, the notice serial, are kept and today's date word is combined with them.
    update = (update & 0x3FFu) | MDate::today().dateOnly().word();
    store.setValue(kUpdate, static_cast<qint64>(update));
    store.sync();
}

} // namespace tavimo
