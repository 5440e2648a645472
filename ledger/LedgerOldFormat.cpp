// Books of the old format keep their texts in the system code page (CP932). Opening one keeps a
// copy of the file as it was and rewrites every text as UTF-16.
#include "foundation/CodePage.h"
#include "foundation/FileSystem.h"
#include "foundation/TextHelpers.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <cstring>
#include <string>
#include <unordered_set>

namespace tavimo {

namespace {

constexpr size_t kNamedUnits = 25;
constexpr size_t kSearchTextUnits = 28;
constexpr size_t kChainPayload = 52;
constexpr size_t kNextAt = 56;
constexpr size_t kCountAt = 60;

// The bytes of a field up to its first NUL.
std::string fieldBytes(const uint8_t* body, size_t at, size_t length) {
    const char* start = reinterpret_cast<const char*>(body + at);
    return std::string(start, strnlen(start, length));
}

// Rewrites a text field of `maxUnits` units (and its terminator) from CP932 to UTF-16.
void convertField(uint8_t* body, size_t at, size_t maxUnits, uint8_t fill = 0) {
    const std::u16string text = cp932ToUtf16Lossy(fieldBytes(body, at, 2 * (maxUnits + 1)));
    writeUnits(body, at, maxUnits, text, fill);
}

bool isEventRecord(const RecordTag& tag) {
    return tag.kind >= kEventMarkerKind && tag.kind <= kEventLastKind && tag.key < 0 &&
           tag.key != fixedKey(tag.kind);
}

} // namespace

void Ledger::convertOldFormat() {
    // The file as it was, beside it: "家計簿(ShiftJIS).TDB".
    if (!isReadOnly()) {
        MString copyName = pathBaseName(path().view());
        copyName.append(u"(ShiftJIS).").append(pathExtensionUpper(path().view()));
        const MString target = uniqueFileName(joinPath(pathFolder(path().view()).view(), copyName.view()));
        if (!target.empty()) copyFile(path(), target);
    }

    std::vector<RecordTag*> chains;
    for (RecordTag* tag = tags().firstInUse(); tag; tag = tags().next(tag)) {
        if (tag->key == kTextKind && (tag->kind & kHeadKindMask) == kTextKind) {
            chains.push_back(tag);
            continue;
        }
        uint8_t* b = nullptr;
        const int32_t kind = tag->kind;
        if (isEventRecord(*tag)) {
            if ((b = record(tag))) convertField(b, 12, kListNameUnits);
        } else if (isAccountKind(kind) && tag->key == fixedKey(kind)) {
            if ((b = record(tag))) convertField(b, 12, kListNameUnits);
        } else if (kind == kKindPrivateGoods) {
            if ((b = record(tag))) convertField(b, 12, kListNameUnits, 0x83);
        } else if (kind == kKindStatementSource || kind == kKindShop || kind == kKindTag) {
            if ((b = record(tag))) convertField(b, 4, kListNameUnits);
        } else if (kind == kKindSearchHistory) {
            if ((b = record(tag))) convertField(b, 4, kSearchTextUnits);
        } else if (kind == kKindMailTitle || kind == kKindMailAddress || kind == kKindShoppingMemo ||
                   kind == kKindConversionRule || kind == kKindTextMarker || kind == kKindEntryMarker) {
            b = record(tag);
            // An amount rule keeps -1 and its amount where a match text would be.
            if (b && !(kind == kKindConversionRule && getI32(b + 4) == rule::kAmountRuleMark)) {
                convertField(b, 4, kNamedUnits);
                if (tag->value == 0) putI32(b + kCountAt, int32_t(readUnits(b, 4, kNamedUnits).length() + 1));
            } else {
                b = nullptr;
            }
        }
        if (b) markChanged(tag);
    }

    // Text chains hold CP932 bytes, 52 to a slot: read them as bytes and write them anew in place,
    // so that whatever refers to a chain by its head keeps referring to it.
    for (RecordTag* head : chains) {
        if (!record(head)) continue;
        std::string bytes;
        std::vector<RecordTag*> continuations;
        std::unordered_set<const RecordTag*> seen{head};
        for (RecordTag* tag = head; tag;) {
            const uint8_t* b = record(tag);
            if (!b) break;
            bytes.append(reinterpret_cast<const char*>(b + 4), kChainPayload);
            RecordTag* next = tags().findSlot(getI32(b + kNextAt));
            if (getI32(b + kNextAt) == 0 || !next || next->isFree() || next->kind != kTextContinuationKind ||
                !seen.insert(next).second)
                break;
            continuations.push_back(next);
            tag = next;
        }
        const int32_t count = getI32(record(head) + kCountAt);
        if (count > 0 && size_t(count) < bytes.size()) bytes.resize(size_t(count));
        bytes.resize(strnlen(bytes.data(), bytes.size()));
        const std::u16string text = cp932ToUtf16Lossy(bytes);
        if (!text.empty()) {
            updateTextChain(head->slot, text);
            continue;
        }
        // An empty text keeps its head (something refers to it) as an empty chain.
        for (RecordTag* c : continuations)
            tags().free(c);
        uint8_t* b = record(head);
        std::memset(b + 4, 0, kChainPayload);
        putI32(b + kNextAt, 0);
        putI32(b + kCountAt, 1);
        markChanged(head);
    }
    receiptCounter_ = 0;
    receiptsCounted_ = false;
}

} // namespace tavimo
