/*
 * Checks that each record tag's directory fields match the values stored in its record body. It
 * returns a one-line description of the first mismatch, or an empty string. recordMirrorProblem
 * chooses the comparison by the tag's kind, covering entry-layout records, events, fixed charges,
 * accounts, private goods and several named or fixed-key kinds. Kinds it does not know pass.
 * bookFileProblems opens a file for inspection and gives this check to checkBook, whose problem
 * list it returns.
 */
#include "ledger/RecordCheck.h"

#include "ledger/EntryRecord.h"
#include "ledger/EventRecord.h"
#include "ledger/LedgerKinds.h"
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/LittleEndian.h"

#include <cstdio>

namespace tavimo {

namespace {

constexpr int32_t kLastEventKind = 22;
constexpr size_t kNamedValueAt = 60;

std::string differs(const RecordTag& tag, const char* what, const char* field, long long inDirectory,
                    long long inBody) {
    char line[200];
    // snprintf cuts the message at 199 characters and always ends it with a terminator.
    std::snprintf(line, sizeof line, "slot %d (%s): the directory has %s %lld, the body %lld", tag.slot, what,
                  field, inDirectory, inBody);
    return line;
}

bool isEventTag(const RecordTag& tag) {
    // An event tag has a kind from 0 to kLastEventKind and a negative key whose low 31 bits reach
    // the first dated key.
    return tag.kind >= 0 && tag.kind <= kLastEventKind && tag.key < 0 &&
           (tag.key & 0x7FFFFFFF) >= kFirstDatedKey;
}

// The entry layout: entries, budgets, usual-shopping items and pending receipt lines.
std::string entryProblem(const RecordTag& tag, const uint8_t* b) {
    const char* what = "entry";
    // The entry's key is its date word, and the other fields follow in this order, so only the
    // first mismatch is reported.
    if (tag.key != int32_t(entryDate(b).word()))
        return differs(tag, what, "key", tag.key, int32_t(entryDate(b).word()));
    if (tag.kind != entryGoods(b)) return differs(tag, what, "goods", tag.kind, entryGoods(b));
    if (tag.value != entryAmount(b)) return differs(tag, what, "amount", tag.value, entryAmount(b));
    if (tag.value2 != entryQuantity(b)) return differs(tag, what, "quantity", tag.value2, entryQuantity(b));
    const bool rough = (tag.flags & kEntryRough) != 0;
    // The rough flag must be set exactly when the body's quantity is negative.
    if (rough != (entryQuantity(b) < 0)) return differs(tag, what, "rough mark", rough, entryQuantity(b) < 0);
    return {};
}

std::string templateProblem(const RecordTag& tag, const uint8_t* b) {
    const char* what = "fixed charge";
    if (tag.key != int32_t(entryDate(b).word()))
        return differs(tag, what, "key", tag.key, int32_t(entryDate(b).word()));
    // A fixed charge keeps its goods in the tag's value, not in its kind.
    if (tag.value != entryGoods(b)) return differs(tag, what, "goods", tag.value, entryGoods(b));
    if (tag.value2 != entryQuantity(b)) return differs(tag, what, "quantity", tag.value2, entryQuantity(b));
    return {};
}

std::string eventProblem(const RecordTag& tag, const uint8_t* b) {
    const char* what = "event";
    const EventTagFields fields = eventTagFields(b);
    if (tag.kind != fields.kind) return differs(tag, what, "kind", tag.kind, fields.kind);
    if (tag.key != fields.key) return differs(tag, what, "key", tag.key, fields.key);
    if (tag.value != fields.value) return differs(tag, what, "year", tag.value, fields.value);
    return {};
}

} // namespace

std::string recordMirrorProblem(BookFile& book, RecordTag& tag) {
    // Free tags and slots outside the directory pass unchecked, so the body is read only for valid
    // slots.
    if (tag.isFree() || tag.slot < 0 || tag.slot >= book.tags().slotCount()) return {};
    const uint8_t* b = book.body(&tag);
    // Entry kinds are tested before events, so a kind that passes both tests is checked as an
    // entry.
    if (isEntryKind(tag.kind)) return entryProblem(tag, b);
    if (isEventTag(tag)) return eventProblem(tag, b);
    if (tag.kind == kKindFixedCharge) return templateProblem(tag, b);
    const int32_t first = getI32(b);
    // Account records are checked only at their fixed key, with the goods id at byte 4 of the
    // body.
    if (isAccountKind(tag.kind) && tag.key == fixedKey(tag.kind)) {
        if (first != tag.kind) return differs(tag, "account", "kind", tag.kind, first);
        if (tag.value != getI32(b + 4)) return differs(tag, "account", "goods", tag.value, getI32(b + 4));
        return {};
    }
    if (tag.kind == kKindPrivateGoods) {
        if (first != tag.kind) return differs(tag, "private goods", "kind", tag.kind, first);
        if (tag.value != getI32(b + 4))
            return differs(tag, "private goods", "goods", tag.value, getI32(b + 4));
        return {};
    }
    switch (tag.kind) {
    case kKindShop:
    case kKindTag:
        if (first != tag.kind)
            return differs(tag, tag.kind == kKindShop ? "shop" : "tag", "kind", tag.kind, first);
        return {};
    case kKindSettings:
    case kKindMailTitle:
    case kKindMailAddress:
    case kKindShoppingMemo:
    case kKindConversionRule:
    case kKindTextMarker:
    case kKindEntryMarker: {
        // A named record, or (at a fixed key) a data-chain head, whose body starts with its key;
        // a value given to either is kept at the end of the body.
        const bool named = tag.key == tag.kind;
        const char* what = named ? "named record" : "data chain";
        // A record that is neither named nor at the fixed key passes.
        if (!named && tag.key != fixedKey(tag.kind)) return {};
        if (first != tag.key) return differs(tag, what, "kind", tag.key, first);
        const int32_t kept = getI32(b + kNamedValueAt);
        // A tag value of 0 is not compared with the value kept at the end of the body.
        if (tag.value != 0 && tag.value != kept) return differs(tag, what, "value", tag.value, kept);
        return {};
    }
    case kKindPlaceholder:
    case kKindAccountItem:
    case kKindStatementSource:
    case kKindIndicator:
    case kKindUseMarks:
    case kKindSearchHistory:
    case kKindEmoneyReader:
        // These kinds are checked only at their fixed key, and only their first field.
        if (tag.key == fixedKey(tag.kind) && first != tag.kind)
            return differs(tag, "record", "kind", tag.kind, first);
        return {};
    default:
        return {};
    }
}

std::vector<std::string> bookFileProblems(const MString& path) {
    BookFile book;
    // A file that does not open yields this single problem and no further checks.
    if (book.openForInspection(path) == BookFile::NotOpened) return {"the file does not open as a book"};
    return checkBook(book, recordMirrorProblem).problems;
}

} // namespace tavimo
