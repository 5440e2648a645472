/*
 * Keeps mail titles and addresses as named records: mailList keeps only the records of the kind
 * whose key equals the kind, in directory order. The add and change functions cut text to 25 units
 * before storing it. Because storeMailOrder moves each record to its kind's end, passing the whole
 * list in the wanted order leaves the records in that order.
 */
#include "ledger/MailLists.h"

#include "ledger/Ledger.h"
#include "ledger/RecordFields.h"

namespace tavimo {

namespace {
constexpr size_t kTextAt = 4;
}

std::vector<RecordTag*> mailList(Ledger& book, int32_t kind) {
    std::vector<RecordTag*> found;
    for (RecordTag* tag : book.recordsOfKind(kind))
        if (tag->key == kind) found.push_back(tag);
    return found;
}

MString mailText(Ledger& book, RecordTag* record) {
    const uint8_t* b = book.record(record);
    return b ? readUnits(b, kTextAt, kMailTextUnits) : MString();
}

RecordTag* addMailText(Ledger& book, int32_t kind, std::u16string_view text) {
    if (text.empty()) return nullptr;
    return book.addNamedRecord(cutUnits(text, kMailTextUnits).view(), kind);
}

bool changeMailText(Ledger& book, RecordTag* record, std::u16string_view text) {
    if (text.empty() || !book.record(record)) return false;
    return book.renameNamedRecord(record, cutUnits(text, kMailTextUnits).view());
}

void deleteMailText(Ledger& book, RecordTag* record) {
    if (book.record(record)) book.tags().free(record);
}

void storeMailOrder(Ledger& book, const std::vector<RecordTag*>& records) {
    for (RecordTag* record : records)
        if (book.record(record)) book.tags().reposition(record);
}

} // namespace tavimo
