/*
 * Reads and writes the reader program path kept in an e-money reader record of the book. A setting
 * is found by matching transit-or-not, so every non-transit family shares one record. The path
 * lives in a separate text chain, and the record holds that chain's slot at emoney::kProgram.
 */
#include "statements/ImportRecords.h"

#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

namespace tavimo {

namespace {

bool isTransit(int family) {
    return family == kTransitCards;
}

RecordTag* readerSetting(Ledger& book, int family) {
    for (RecordTag* tag : book.recordsOfKind(kKindEmoneyReader))
        if (const uint8_t* b = book.record(tag); b && isTransit(b[emoney::kFamily]) == isTransit(family))
            return tag;
    return nullptr;
}

RecordTag* programChain(Ledger& book, const uint8_t* body) {
    const int32_t slot = getI32(body + emoney::kProgram);
    RecordTag* head = slot != 0 ? book.tags().findSlot(slot) : nullptr;
    // Only a slot that leads to the head of a text chain counts. A zero slot means no program.
    return head && head->kind == kTextKind && book.isTextHead(head) ? head : nullptr;
}

} // namespace

MString emoneyReaderProgram(Ledger& book, int family) {
    RecordTag* setting = readerSetting(book, family);
    const uint8_t* body = setting ? book.record(setting) : nullptr;
    RecordTag* head = body ? programChain(book, body) : nullptr;
    return head ? book.readTextChain(head->slot) : MString();
}

void setEmoneyReaderProgram(Ledger& book, int family, const MString& path) {
    RecordTag* setting = readerSetting(book, family);
    if (!setting) {
        if (path.empty()) return;
        setting = book.addFixedRecord(kKindEmoneyReader);
    }
    uint8_t* body = setting ? book.record(setting) : nullptr;
    if (!body) return;
    // The old chain is freed first, so replacing or clearing a path never leaves it behind.
    if (RecordTag* head = programChain(book, body)) book.freeChain(head->slot);
    if (path.empty()) {
        book.tags().free(setting);
        return;
    }
    body[emoney::kFamily] = static_cast<uint8_t>(isTransit(family) ? kTransitCards : kPrepaidCards);
    RecordTag* head = book.addTextChain(path.view());
    putI32(body + emoney::kProgram, head ? head->slot : 0);
    book.markChanged(setting);
}

} // namespace tavimo
