// The one open book as the shell sees it.
//
// Every use of the open book by the window, the commands and the dialogs goes through this
// class, which holds the ledger (records, goods tree, settings block). The pages reach the
// ledger itself through ledger().
#pragma once

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "ledger/BookSettings.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"
#include "ledger/RecordBuffers.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tavimo {

struct RecordTag;

class BookSession {
public:
    // As the book file answers: opened, not opened, or locked by a password.
    using OpenResult = Ledger::OpenResult;
    using enum Ledger::OpenResult;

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
    // A new ledger at `path` with the records every book starts with, open for writing. When the
    // file exists the user is asked first. Needs the goods tree loaded.
    bool create(const QString& path);
    // The open steps of the ledger (records, settings, goods, lists); their messages are shown.
    bool loadLedger();
    bool save();
    // Save, flush and refresh the recovery snapshot.
    bool commit();
    // Stores the settings block when changed and the goods use marks, saves and closes; then
    // the dated backup. A book whose ledger did not open is left as it was.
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
    GoodsTree& goods();
    // Adds the standard goods the master file in `programFolder` gained since the tree was last
    // updated, then writes the goods file and commits the book. "Nothing new" has been said by
    // then; false when nothing was merged or it could not be stored. A private goods that a new
    // standard goods replaces hands its bookings over and goes.
    bool updateGoodsFile(const QString& programFolder);

    // ---- settings block ----
    const BookSettingsBlock& settings() const;
    BookSettingsBlock& settings();
    // Makes the block be written at the next save even when no byte differs.
    void markSettingsChanged();

    // ---- current date of the views ----
    MDate currentDate() const;
    void setCurrentDate(MDate date);

    // ---- undo and copy buffers of the edit commands (they refer to records of this book) ----
    RecordBuffers& buffers() { return buffers_; }

    // ---- the pending receipt of receipt input: lines made in memory, not yet in the file ----
    std::vector<RecordTag*>& pendingReceipt();
    // Gives the pending lines back (their memos and goods marks too).
    void discardPendingReceipt();

    // ---- the ledger the pages work on ----
    Ledger& ledger() { return *book_; }
    const Ledger& ledger() const { return *book_; }

    // ---- password ----
    bool hasPassword() const;
    // Each wipes the text it is given.
    bool setPassword(QString& password);
    bool checkPassword(QString& password);
    // Only right after a successful check.
    bool removePassword();

private:
    std::unique_ptr<Ledger> book_;
    RecordBuffers buffers_;
};

// Overwrites the characters of a text that held a password.
void wipeText(QString& text);

} // namespace tavimo
