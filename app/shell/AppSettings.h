// The user's own settings (not a book's): start file, favourite file, recent files, font and
// the update value. Kept in QSettings under fixed value names ("StartingFile", "History00" ...).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QSettings;

namespace tavimo {

struct AppSettings {
    // 0 the default book, 1 choose a file each time, 2 the book open last, 3 a fixed file.
    int startMode = 0;
    bool fileHistory = false;
    // Points; 0 = not set, the built-in font is used. Only 8 to 12 are loaded.
    int fontSize = 0;
    QString favoriteFile;
    QString fontName;
    // A packed date (day of the last update-notice download) with the serial of the last
    // notice in the time bits.
    uint32_t update = 0;
    // Recent files, the most recent first; at most five are kept.
    QStringList recentFiles;

    static constexpr int kRecentKept = 5;
    static constexpr int kFavoriteMaxLength = 511;

    // Missing values keep their defaults; a read problem ends the load with what was read.
    void load(QSettings& store);
    // `openBook` becomes the favourite file in mode 2.
    void save(QSettings& store, const QString& openBook);
    // The start file as the environment settings choose it: a fixed file only when it exists
    // (else the default book); below mode 3 no favourite file is kept.
    void chooseStartFile(int mode, const QString& file);
    // Deletes the stored recent files at once; when that worked the list is emptied too.
    bool clearHistory(QSettings& store);
    // Today as the date part, the notice serial kept; `create` false leaves a missing store alone.
    void storeUpdateDate(QSettings& store, bool create);
};

} // namespace tavimo
