// The one open book as the shell sees it.
//
// SEAM: every use of the open book by the window, the commands and the dialogs goes through
// this class. Today it holds the record store (CARGO), the goods tree and the book settings
// block read straight from its record; when the ledger class arrives it takes the place of all
// three and only this class (header and .cpp) changes. Keep the interface narrow.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "ledger/Tree.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace tavimo {

class CARGO;

// The 52 bytes of the book settings block, with the bytes the shell reads and writes named.
// The ledger will own the real block; the offsets stay those of the file.
struct BookSettings {
    static constexpr size_t kSize = 52;
    std::array<uint8_t, kSize> bytes{};

    // The block of a new ledger.
    static BookSettings newLedger();

    int windowTop() const { return int16At(0); }
    int windowLeft() const { return int16At(2); }
    int windowHeight() const { return int16At(4); }
    int windowWidth() const { return int16At(6); }
    bool maximised() const { return bytes[8] == 2; }
    bool confirmClose() const { return bytes[9] != 0; }
    bool showHints() const { return bytes[10] != 0; }
    bool calculatorOn() const { return (bytes[22] & 0x10) != 0; }
    int startPage() const { return bytes[27]; }
    bool summaryByMonth() const { return bytes[28] != 0; }
    // Outside 0-5 counts as 0.
    int colourScheme() const { return bytes[29] <= 5 ? bytes[29] : 0; }
    bool menuBarAtBottom() const { return (bytes[34] & 0x0F) > 1; }
    bool monthSoFar() const { return bytes[38] != 0; }

    // Each gives whether the block changed.
    bool setPlacement(int top, int left, int height, int width, bool isMaximised);
    bool setMonthSoFar(bool on);

private:
    int int16At(size_t at) const { return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    bool setInt16(size_t at, int value);
    bool setByte(size_t at, uint8_t value);
};

class BookSession {
public:
    enum OpenResult : int { Locked = -1, NotOpened = 0, Opened = 1 };

    explicit BookSession(Folders folders);
    ~BookSession();
    BookSession(const BookSession&) = delete;
    BookSession& operator=(const BookSession&) = delete;

    // ---- life of the book ----
    // Opens the file; on NotOpened, inUseByOther tells whether another process holds it.
    OpenResult openFile(const QString& path);
    bool inUseByOther() const;
    // Unlocks a book opened as Locked. The text is wiped whatever the outcome.
    bool unlock(QString& password);
    // A new empty book at `path`, open for writing. When the file exists the user is asked first.
    bool create(const QString& path);
    // Reads the records and the settings block; shows the broken-book message on failure.
    bool loadLedger();
    bool save();
    // Save, flush and refresh the recovery snapshot.
    bool commit();
    // Writes the settings block when it changed, saves and closes; then the dated backup.
    void close(bool backup = true);

    bool isOpen() const;
    bool isReadOnly() const;
    QString path() const;
    QString fileName() const;
    QString folder() const;

    // ---- goods-name file ----
    // Looks in the stored place (or beside the book) and then the usual folders.
    bool findGoodsFile();
    bool loadGoodsFile(const QString& path);
    // The goods-name file the book names, if any.
    std::optional<QString> storedGoodsFile() const;
    bool recordGoodsFile(const QString& path);
    // The file the loaded tree came from; empty when none is loaded.
    QString goodsFilePath() const;
    Tree& goods() { return tree_; }
    // Adds the standard goods the master file in `programFolder` gained since the tree was last
    // updated, then writes the goods file and commits the book. "Nothing new" has been said by
    // then; false when nothing was merged or it could not be stored.
    bool updateGoodsFile(const QString& programFolder);

    // ---- settings block ----
    const BookSettings& settings() const { return settings_; }
    BookSettings& settings() { return settings_; }
    void markSettingsChanged() { settingsChanged_ = true; }
    bool settingsChanged() const { return settingsChanged_; }

    // ---- current date of the views ----
    MDate currentDate() const { return currentDate_; }
    void setCurrentDate(MDate date) { currentDate_ = date.dateOnly(); }

    // ---- password ----
    bool hasPassword() const;
    // Each wipes the text it is given.
    bool setPassword(QString& password);
    bool checkPassword(QString& password);
    // Only right after a successful check.
    bool removePassword();

private:
    void readSettingsBlock();
    void writeSettingsBlock();

    Folders folders_;
    std::unique_ptr<CARGO> book_;
    Tree tree_;
    BookSettings settings_;
    bool settingsChanged_ = false;
    MDate currentDate_;
};

// Overwrites the characters of a text that held a password.
void wipeText(QString& text);

} // namespace tavimo
