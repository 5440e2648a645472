// What the entry editor does to the book, apart from its widgets: the mode a record is edited
// in, the template settings of a fixed charge, the record assembled from the edited values and
// its storing (with the undo buffer for ledger entries).
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"
#include "ledger/EntryRecord.h"

#include <cstdint>
#include <optional>

namespace tavimo {

class Ledger;
class RecordBuffers;
struct RecordTag;

// The four kinds of records the editor works on; the numbers are the list codes those records
// keep in their date field.
enum class EditorMode : int { Entry = 0, FixedCharge = 71, UsualItem = 72, ReceiptLine = 200 };

// A record handed over as an ordinary entry whose date holds only a list code (no year, month
// or day) is edited as that kind of list record.
EditorMode editorModeFor(Ledger& book, RecordTag* record, EditorMode asked);

// The fields of a fixed-charge template the editor shows beside the entry fields.
struct TemplateSettings {
    int month = 0;       // 0 every month, 1-12
    int day = 0;         // 0 month end, 1-31
    int holidayMove = 1; // 0 stays, 1 next business day, 2 previous business day
    bool fixedAmount = true;
    bool applied = true;
    bool autoEntry = false;
};
// Read from a template record; a new template (none) is applied and moves to the next business
// day.
TemplateSettings templateSettingsOf(Ledger& book, RecordTag* record);

// A rough amount: an entry whose tag carries the rough mark.
bool isRoughEntry(const RecordTag* record);

// The account the first dated entry of the book (the oldest) that names the shop was paid
// from; 0 when no entry names it.
int32_t accountOfFirstEntryAtShop(Ledger& book, int32_t shop);

// The values the user left in the editor.
struct EditedValues {
    MDate date; // ledger entries
    int32_t goods = 0;
    int32_t shop = 0;
    int32_t account = 0; // 0: the first account in use
    int32_t tag = 0;
    int32_t amount = 0;   // including the outside tax
    int32_t quantity = 1; // 1 or more
    int32_t outsideTax = 0;
    std::optional<MString> memo; // given only when the memo was changed
    // A rough entry: true makes it a fixed amount, false keeps it rough.
    bool confirmRough = false;
    TemplateSettings charge; // fixed-charge templates
};

// The record the editor stores: the edited record's fields (none: all zero) with the edited
// values, the date and kind code of the mode. The account falls back to the first account in
// use.
EntryFields assembleEditedFields(Ledger& book, RecordTag* record, EditorMode mode,
                                 const EditedValues& values);

// Stores the edited values into `record` (none: a new record) as the mode says and returns the
// stored record, or none when the store refused. Ledger entries put their state before the
// change, or the new entry after its addition, into the undo buffer of `buffers`. A receipt line
// held in memory stays in memory (a new one is made in memory for the caller to keep). The
// account used is remembered as the book's last-used account.
RecordTag* storeEditedEntry(Ledger& book, RecordBuffers* buffers, RecordTag* record, EditorMode mode,
                            const EditedValues& values);

} // namespace tavimo
