/*
 * Turns one record of an open book into a label and an ordered list of named number or text fields
 * for the dump command. decodeRecord turns away free or out-of-range tags and reads the body once.
 * It then tries each record family by kind, key and value in a fixed order, and the first match
 * wins. A Builder collects the fields and hands back its DecodedRecord. Entries share one decoder,
 * which fixed-charge templates reuse with a recurrence rule put in front. Anything not matched
 * comes back with an empty label and no fields.
 */
#include "cli/RecordDecode.h"

#include "cli/BookAccess.h"
#include "foundation/DateFormat.h"
#include "ledger/AccountRecord.h"
#include "ledger/EntryRecord.h"
#include "ledger/EventRecord.h"
#include "ledger/GoodsRecords.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "ledger/RecordFields.h"
#include "store/LittleEndian.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

// Writes two lowercase hex digits per byte with no separators, so bytes 0x0a and 0xff give "0aff".
// The three-char buffer holds the two digits and the terminator.
std::string hex(const uint8_t* bytes, size_t length) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// A null date prints as "0". When the date has no hour but a nonzero time field, the raw field is
// appended, such as " code 3" after the formatted date.
std::string dateText(MDate date) {
    if (date.isNull()) return "0";
    std::string text = formatDate(date);
    if (date.hour() < 0 && date.timeField() != 0) text += " code " + std::to_string(date.timeField());
    return text;
}

// Chained calls append fields in call order, which is the order the dump shows them. record is
// read out when the chain ends.
class Builder {
public:
    explicit Builder(const char* what) { record.what = what; }
    Builder& num(const char* name, long long v) {
        record.fields.push_back({name, v});
        return *this;
    }
    Builder& text(const char* name, const MString& v) {
        record.fields.push_back({name, v.toUtf8()});
        return *this;
    }
    Builder& text(const char* name, std::string v) {
        record.fields.push_back({name, std::move(v)});
        return *this;
    }
    DecodedRecord record;
};

// An event has a kind from 0 through kEventLastKind and a negative key other than that kind's
// fixed key. The fixed-key records of those kinds are left to later branches.
bool isEvent(const RecordTag& tag) {
    return tag.kind >= 0 && tag.kind <= kEventLastKind && tag.key < 0 && tag.key != fixedKey(tag.kind);
}

DecodedRecord entry(const uint8_t* b, const RecordTag& tag) {
    const EntryFields f = readEntry(b);
    // The label is chosen by key first and then by date. A day of 0 marks a budget, so an ordinary
    // key with day 0 reads "budget".
    const char* what = tag.key == kListCodeUsual         ? "usual-shopping item"
                       : tag.key == kListCodeReceiptLine ? "receipt line"
                       : f.date.day() == 0               ? "budget"
                                                         : "entry";
    Builder out(what);
    // Only dated keys show a date, and fixed charges never do, because their date field holds the
    // recurrence that the caller decodes.
    if (tag.key >= kFirstDatedKey && tag.kind != kKindFixedCharge) out.text("date", dateText(f.date));
    out.num("goods", f.goods).num("amount", f.amount).num("quantity", f.quantity).num("account", f.account);
    out.num("shop", f.shop).num("tag", f.tag).num("memo", f.memo).num("receipt", f.receipt);
    out.num("outsideTax", f.outsideTax).num("kindCode", f.kindCode);
    // The statement number is added only when it is nonzero.
    if (f.statementNumber != 0) out.num("statement", f.statementNumber);
    return out.record;
}

} // namespace

DecodedRecord decodeRecord(BookFile& book, RecordTag* tag) {
    // A null, free or out-of-range tag returns the same empty record as an unmatched kind.
    if (!tag || tag->isFree() || tag->slot < 0 || tag->slot >= book.tags().slotCount()) return {};
    const uint8_t* b = book.body(tag);
    const int32_t kind = tag->kind;
    // Fixed charges are kept out here so that they reach their own branch further down.
    if (isEntryKind(kind) && kind != kKindFixedCharge) return entry(b, *tag);
    if (isEvent(*tag)) {
        Builder out(kind == kEventMarkerKind ? "event marker" : "event");
        out.text("date", dateText(eventDate(b))).num("eventKind", eventKind(b));
        out.text("end", dateText(eventEndDate(b))).text("title", eventTitle(b));
        // The two flag bytes form one number, low byte first: bytes 0x05 and 0x01 give 261.
        out.num("flags", eventFlagByte(b, 0) | eventFlagByte(b, 1) << 8).num("note", eventNote(b));
        // Solar terms carry an hour, minute and correction in place of a series.
        if (kind == kEventSolarTerm) {
            const SolarTermTime t = solarTermTime(b);
            out.num("hour", t.hour).num("minute", t.minute).num("correction", t.correction);
        } else {
            out.num("series", eventSeries(b));
        }
        return out.record;
    }
    // Only an account's fixed-key record is decoded as an account; other records of an account
    // kind fall through to later branches.
    if (isAccountKind(kind) && tag->key == fixedKey(kind)) {
        Builder out("account");
        out.text("name", accountName(b)).num("goods", accountGoods(b));
        if (kind == kKindCard) {
            const CardSettlement s = CardSettlement::fromBits(accountSettlementBits(b));
            out.num("payingAccount", accountGroupOrPayer(b)).num("paymentDay", s.paymentDay);
            out.num("monthOffset", s.monthOffset)
                .num("holidayMove", s.holidayMove)
                .num("closingDay", s.closingDay);
        } else {
            out.num("group", accountGroupOrPayer(b));
        }
        out.num("initialBalance", accountInitialBalance(b));
        // reserved and inUse are written as 0 or 1, and inUse is the inverse of the
        // kAccountNotInUse flag.
        out.num("reserved", (tag->flags & kAccountReserved) != 0)
            .num("inUse", !(tag->flags & kAccountNotInUse));
        return out.record;
    }
    if (kind == kKindAccountItem && tag->key == fixedKey(kind))
        return Builder("account item")
            .num("account", itemAccountSlot(b))
            .num("source", itemSourceSlot(b))
            .record;
    // Shop and tag records are the ones whose key equals their kind, and only shops carry a group
    // number.
    if ((kind == kKindShop || kind == kKindTag) && tag->key == kind) {
        Builder out(kind == kKindTag ? "tag" : listItemIsGroup(b) ? "shop group" : "shop");
        out.text("name", listItemName(b));
        if (kind == kKindShop) out.num("group", listItemGroupNumber(b));
        return out.record;
    }
    // Private goods match on kind alone, with no key check.
    if (kind == kKindPrivateGoods) {
        const PrivateGoodsRecord r = decodePrivateGoods(b);
        Builder out("private goods");
        out.num("id", r.id).num("parent", r.parentId).num("after", r.siblingId).text("name", r.name);
        out.num("flags", r.flags).num("display", r.display);
        return out.record;
    }
    if (kind == kKindUseMarks && tag->key == fixedKey(kind)) {
        std::string marks;
        // Marks are joined by single spaces as id:useBits:display, for example "3:1:0 7:2:1".
        for (const GoodsUseMark& m : decodeUseMarks(b)) {
            char one[64];
            std::snprintf(one, sizeof one, "%s%d:%d:%u", marks.empty() ? "" : " ", m.id, m.useBits,
                          m.display);
            marks += one;
        }
        return Builder("use marks").text("marks", marks).record;
    }
    // Two settings records share a kind and differ by key and value. The book settings print part
    // of their body in hex, while the display settings print a data chain read from the slot.
    if (kind == kKindSettings && tag->key == kKindSettings && tag->value == kSettingsValue)
        return Builder("book settings").text("bytes", hex(b + 4, 52)).record;
    if (kind == kKindSettings && tag->key == fixedKey(kind) && tag->value == kDisplaySettingsValue) {
        const std::vector<uint8_t> bytes = book.readDataChain(tag->slot, 228);
        return Builder("display settings").text("bytes", hex(bytes.data(), bytes.size())).record;
    }
    // A text head is matched by its kind masked with kHeadKindMask. Its text is read across its
    // chain, and next is the link stored in its body.
    if (tag->key == kTextKind && (kind & kHeadKindMask) == kTextKind)
        return Builder("text").text("text", book.readTextChain(tag->slot)).num("next", getI32(b + 56)).record;
    if (kind == kTextContinuationKind) return Builder("text continuation").num("next", getI32(b + 56)).record;
    if (kind == kDataContinuationKind) return Builder("data continuation").num("next", getI32(b + 56)).record;
    const char* named = kind == kKindMailTitle      ? "mail title"
                        : kind == kKindMailAddress  ? "mail address"
                        : kind == kKindShoppingMemo ? "shopping memo"
                        : kind == kKindTextMarker   ? "text marker"
                        : kind == kKindEntryMarker  ? "entry marker"
                                                    : nullptr;
    // These named kinds decode only when the key equals the kind.
    if (named && tag->key == kind)
        return Builder(named).text("name", readUnits(b, 4, 25)).num("value", getI32(b + 60)).record;
    if (kind == kKindFixedCharge) {
        DecodedRecord out = entry(b, *tag);
        out.what = "fixed-charge template";
        // The recurrence rule is inserted as the first field, ahead of all the entry fields.
        out.fields.insert(out.fields.begin(), {"rule", recurrenceText(entryDate(b)).toUtf8()});
        return out;
    }
    // number is read as a signed 16-bit value, so 0xFFFF shows as -1.
    if (kind == kKindIndicator && tag->key == fixedKey(kind))
        return Builder("indicator")
            .num("number", static_cast<int16_t>(getU16(b + 8)))
            .num("goods", getI32(b + 4))
            .record;
    // An unmatched record gets an empty label, which RecordDecode.h documents as "not decoded".
    return {};
}

} // namespace tavimo::cli
