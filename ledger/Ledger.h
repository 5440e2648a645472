// The household ledger: a book file seen as a household account book. It gives the records
// their meaning, owns the goods tree of the book, keeps the lists the views read (accounts,
// shops, tags) and the book's settings, and opens, creates and closes ledgers. Each section
// below names the file that holds its members.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/MString.h"
#include "ledger/BookSettings.h"
#include "ledger/DisplaySettings.h"
#include "ledger/EntryRecord.h"
#include "ledger/EventRecord.h"
#include "ledger/GoodsBook.h"
#include "ledger/GoodsTree.h"
#include "ledger/HolidayCalendar.h"
#include "ledger/IndicatorRecord.h"
#include "store/BookFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavimo {

class RecordHistory;

class Ledger : public BookFile {
public:
    // ---- construction and the folders (Ledger.cpp) ----
    explicit Ledger(Folders folders = {});
    // Closes the ledger (and so stores it) when it is still open; left by an exception, it
    // closes without writing.
    ~Ledger() override;

    const Folders& folders() const { return folders_; }
    void setFolders(Folders folders) { folders_ = std::move(folders); }

    // ---- goods tree (Ledger.cpp) ----
    GoodsTree& goods() { return tree_; }
    const GoodsTree& goods() const { return tree_; }
    bool goodsLoaded() const { return !tree_.empty(); }
    // Loads the book's goods-name file from the stored path (or the default name beside the
    // book), then from the book's folder, the data folder and the shared documents folder. The
    // place that worked (1-4), or 0.
    int findGoodsFile();
    // Loads `path` (given the goods-name extension) as the goods tree.
    bool loadGoodsFile(const MString& path);

    // ---- life of a ledger (LedgerCreate.cpp, LedgerOpen.cpp, Ledger.cpp) ----
    // A new book at `path` holding the records every book starts with, left open. Asks before
    // replacing a file. Needs the goods tree; when none is loaded the goods-name file is looked
    // for as for an open book.
    bool newLedger(const MString& path);
    // After the book file was opened (and unlocked): loads records, settings and goods, builds
    // the lists. `today` is the current date. On false the message was shown; close with
    // closeLedger, which then writes nothing.
    bool openLedger(MDate today = MDate::today());
    // Stores what changed, closes the book and its goods file, and makes the dated backup. A
    // book whose ledger did not open is closed without writing anything. False when the last save
    // failed (the message was shown): the recovery snapshot and the earlier backups then stay.
    bool closeLedger(bool backup = true);
    bool ledgerOpen() const { return ledgerOpen_; }

    // ---- settings (Ledger.cpp) ----
    BookSettingsBlock& settings() { return settings_; }
    const BookSettingsBlock& settings() const { return settings_; }
    DisplaySettingsBlock& displaySettings() { return display_; }
    const DisplaySettingsBlock& displaySettings() const { return display_; }
    void markDisplaySettingsChanged() { displayChanged_ = true; }
    // Writes the blocks that changed into their records, making the records when missing.
    void storeSettings();

    // ---- lists of an open ledger (LedgerAccounts.cpp) ----
    // All accounts in the order of their list items; those in use; the account goods.
    const std::vector<RecordTag*>& accounts() const { return accounts_; }
    const std::vector<RecordTag*>& accountsInUse() const { return accountsInUse_; }
    const std::vector<GoodsNode*>& accountGoods() const { return accountGoods_; }
    // Shops and shop groups in list order, and the highest group number given out.
    const std::vector<RecordTag*>& shops() const { return shops_; }
    int highestGroupNumber() const { return highestGroup_; }
    const std::vector<RecordTag*>& tagRecords() const { return tagList_; }
    // The household indicator records (0 first, 1 second), none when missing.
    RecordTag* indicator(int number) const {
        return number == 0 || number == 1 ? indicators_[number] : nullptr;
    }
    // Writes indicator `setting.number` into its record, making the record when the indicator is
    // enabled and has none; none when nothing was stored.
    RecordTag* storeIndicator(const IndicatorSetting& setting);
    RecordTag* lastUsedAccount() const { return lastUsedAccount_; }
    void setLastUsedAccount(RecordTag* account) { lastUsedAccount_ = account; }
    // Rebuilt from the records; false when the book has no account.
    bool buildAccountLists();
    // Takes the account list items again from the records in list order (after their order
    // changed), making one for every account, in list order, when none is left; then rebuilds
    // the account lists.
    bool reloadAccountItems();
    void loadShopList();
    void loadRecordList();

    // ---- changes to accounts, shops and tags (LedgerAccounts.cpp) ----
    // Create account: with `goodsId` the account takes that goods of the savings groups (and
    // its kind from them); without, a new private goods named `name` is made under `parent`
    // (or "貯蓄・投資", then reserved). A card is paid from `payingAccount`. None when refused.
    RecordTag* createAccount(std::u16string_view name, int32_t kind, int32_t goodsId = 0,
                             std::optional<std::u16string_view> parent = std::nullopt,
                             RecordTag* payingAccount = nullptr);
    // Kind 70 shop, 69 shop group (a kind-70 record with the next group number), 73 tag. An
    // existing record of that kind and name is returned instead; an empty name makes nothing.
    // Names are cut to 20 units.
    RecordTag* newListItem(int32_t kind, std::u16string_view name);
    // Makes "現金支払" (reserved) when the book has no account; the count of account records.
    int ensureAccountExists();

    // ---- markers: the first record of the events, the texts and the entries (Ledger.cpp) ----
    // Each is made when missing.
    RecordTag* eventMarker();
    RecordTag* textMarker();
    RecordTag* entryMarker();

    // ---- walking the entries (Ledger.cpp) ----
    // Dated entries (kind = goods id, a day in the date) in list order, from the entry marker.
    RecordTag* firstEntry();
    RecordTag* nextEntry(const RecordTag* entry) const;
    // Where a walk over the entries from `key` on starts: on a sorted list the first dated entry
    // whose key is not below `key`, found through the key index; on a list that is not sorted,
    // where entries may stand anywhere, the first entry.
    RecordTag* firstEntryFrom(int32_t key);
    // Dated entries from `from` to `to` (days, both included; a null date leaves that end open).
    std::vector<RecordTag*> entriesBetween(MDate from, MDate to);
    // 1, 2, ...: one more than the highest receipt number of the book or given out; 0 when
    // 1,999,999,999 is reached.
    int32_t nextReceiptNumber();

    // ---- lookups (none or an empty text when nothing matches) (Ledger.cpp) ----
    // The 64-byte body of a record; none for a free tag or a slot outside the file.
    uint8_t* record(RecordTag* tag);
    RecordTag* accountBySlot(int32_t slot);
    // "口座不明" when there is no such account.
    MString accountNameOf(int32_t slot);
    // The goods id of the account's own goods; 0 for a record without a body.
    int32_t accountGoodsOf(RecordTag* account);
    // The account whose own goods is `goodsId`.
    RecordTag* accountOfGoods(int32_t goodsId) const;
    // Names longer than 20 units are compared by their first 20.
    RecordTag* accountByName(std::u16string_view name);
    // Empty for 0, "お店不明" when the shop is missing.
    MString shopName(int32_t slot);
    // The goods an entry is booked under; a missing goods is registered as provisional goods
    // "品名不明" (with its message) and its records are written.
    GoodsNode* goodsOfEntry(RecordTag* entry);
    MString goodsNameOfEntry(RecordTag* entry);
    // A shop, shop group or tag record.
    RecordTag* listItem(int32_t slot);
    RecordTag* listItemByName(std::u16string_view name, int32_t kind);
    std::vector<RecordTag*> shopsOfGroup(int groupNumber);
    std::vector<RecordTag*> groups();
    MString tagName(int32_t slot);
    MString text(int32_t slot) { return readTextChain(slot); }
    // Tag name and memo joined by ","; a memo longer than 25 units is cut to 25 and gets "...".
    MString entryListText(RecordTag* entry);
    std::vector<RecordTag*> recordsOfKind(int32_t kind) const { return tags().tagsOfKind(kind); }
    int countOfKind(int32_t kind) const { return tags().countKind(kind); }
    std::vector<RecordTag*> recordsWithKey(int32_t key) const;
    RecordTag* firstOfKindValue(int32_t kind, int32_t value) const {
        return tags().findKindValue(kind, value);
    }

    MDate currentDate() const { return currentDate_; }
    void setCurrentDate(MDate date) { currentDate_ = date.dateOnly(); }

    // The pending receipt: lines made in memory (storePendingLine) and not filed yet. They count
    // as uses of their goods; closing the ledger gives them back.
    std::vector<RecordTag*>& pendingReceipt() { return pendingReceipt_; }
    // The accounting year of the current date as "2025年度" ("年" when the year starts in
    // January); `sixMonthYear` takes the first month of the six-month calendar and closing day 0;
    // `withHalf` appends the half-year name.
    MString accountingYearLabel(bool sixMonthYear, bool withHalf) const;

    // ---- filing events and entries (Ledger.cpp) ----
    // An event record filed by its body.
    RecordTag* addEvent(const EventBody& body);
    // Files an assembled entry as it is, its memo (cut to 50 units) as a new text chain, after
    // the entries of its day: no checks, no balances, no repayments. The entry operations build
    // on it.
    RecordTag* insertEntry(const EntryFields& fields, std::u16string_view memo = {});

    // ---- records of the goods tree (LedgerGoodsRecords.cpp) ----
    // Adds the record of a private goods after the private goods of its parent.
    RecordTag* addPrivateRecord(const PrivateGoodsRecord& record);
    // Rewrites (and re-places) the record of a private node after a rename or a move.
    void rewritePrivateRecord(const GoodsNode* node);
    void removePrivateRecord(int32_t id);
    // Writes the use and display bits of the goods as kind-51 records (only what differs).
    void storeUseMarks();

    // ---- calendar: holidays, days off, the user's events and plans (LedgerCalendar.cpp) ----
    // Day information for `date` in cache slot 0-5 (none for another slot); without an open book
    // only the weekdays are known.
    const DayInfo* dayInfo(MDate date, int slot = 0);
    // Monday to Friday and no day off of the calendar or of the user.
    bool isBusinessDay(MDate date);
    // After an event record was added, changed or freed: forgets what the calendar carried over.
    void calendarChanged();

    // ---- undo and redo of many steps (LedgerHistory.cpp) ----
    // Starts keeping every change from now on, so that the changes can be taken back step by
    // step; the desktop program does so once the book is open.
    void startHistory();
    bool historyKept() const { return history_ != nullptr; }
    // Closes the changes since the last checkpoint into one step, named for what it did.
    void checkpoint();
    bool canUndo() const;
    bool canRedo() const;
    // What the next undo or redo takes back or brings again ("キャベツ 198 の削除"); empty
    // when there is none. Changes since the last checkpoint count as the next undo.
    MString undoLabel() const;
    MString redoLabel() const;
    // The book and this ledger's lists as before the last step, or after the step undone last.
    bool undoStep();
    bool redoStep();

protected:
    // ---- the goods file kept with the book file (Ledger.cpp) ----
    bool saveGoodsTree() override;
    void closeGoodsFile() override;

private:
    // ---- opening (LedgerOpen.cpp) ----
    // Records of the kinds the ledger keeps lists of, found in one walk.
    struct Scan {
        std::vector<RecordTag*> accountItems, accountRecords, privateGoods, useMarks, shops, tags, indicators;
        RecordTag* settings = nullptr;
        RecordTag* displaySettings = nullptr;
        RecordTag* eventMarker = nullptr;
        RecordTag* textMarker = nullptr;
        RecordTag* entryMarker = nullptr;
        bool placeholder = false;
    };
    Scan scanRecords();
    bool attachBookGoods(const Scan& scan, GoodsFileAge age);
    void registerGoodsOfEntries();
    void ensureDefaultCategories();
    bool prepareAccounts(const Scan& scan);
    void offerFixedCharges(MDate today);
    bool hasAutomaticFixedCharges();
    // Rewrites the texts of an old-format book as UTF-16 (LedgerOldFormat.cpp).
    void convertOldFormat();

    // ---- Ledger.cpp ----
    void resetLedger();
    void loadSettings(const Scan& scan);
    RecordTag* insertRecord(const uint8_t* body, int32_t kind, int32_t key, int32_t value = 0);
    bool markerValid(const RecordTag* tag, int32_t kind) const;
    RecordTag* namedMarker(RecordTag*& cached, int32_t kind);

    // ---- LedgerHistory.cpp ----
    std::vector<uint8_t> captureMemory() const;
    void restoreMemory(const std::vector<uint8_t>& bytes);

    // ---- LedgerAccounts.cpp ----
    void rebuildAccountGoods();
    void makeAccountItems(const std::vector<RecordTag*>& accountRecords);

    // ---- LedgerGoodsRecords.cpp ----
    void buildPrivateIndex();
    RecordTag* privateAnchor(int32_t parentId);

    Folders folders_;
    GoodsTree tree_;
    BookSettingsBlock settings_ = BookSettingsBlock::newLedger();
    DisplaySettingsBlock display_ = DisplaySettingsBlock::defaults();
    bool displayChanged_ = false;
    RecordTag* settingsRecord_ = nullptr;
    RecordTag* displayRecord_ = nullptr;
    bool ledgerOpen_ = false;

    std::vector<RecordTag*> accountItems_;
    std::vector<RecordTag*> accounts_;
    std::vector<RecordTag*> accountsInUse_;
    std::vector<GoodsNode*> accountGoods_;
    std::vector<RecordTag*> shops_;
    int highestGroup_ = 0;
    std::vector<RecordTag*> tagList_;
    RecordTag* indicators_[2] = {nullptr, nullptr};
    RecordTag* lastUsedAccount_ = nullptr;
    RecordTag* eventMarker_ = nullptr;
    RecordTag* textMarker_ = nullptr;
    RecordTag* entryMarker_ = nullptr;
    // Where the private goods records of a parent end: each goods' own record, and the last
    // record of its children. Built on first need.
    std::unordered_map<int32_t, RecordTag*> privateRecordOf_;
    std::unordered_map<int32_t, RecordTag*> lastPrivateChild_;
    bool privateIndexBuilt_ = false;
    int32_t receiptCounter_ = 0;
    bool receiptsCounted_ = false;
    MDate currentDate_;
    std::unique_ptr<RecordHistory> history_;
    std::vector<RecordTag*> pendingReceipt_;

    // ---- calendar (LedgerCalendar.cpp) ----
    // The event records of the book, from the event marker to the last negative key.
    class LedgerEvents : public EventSource {
    public:
        explicit LedgerEvents(Ledger* owner) : owner_(owner) {}
        void walkEvents(const std::function<bool(const EventItem&)>& visit) const override;

    private:
        Ledger* owner_;
    };
    LedgerEvents events_{this};
    HolidayCalendar calendar_{&events_};
};

} // namespace tavimo
