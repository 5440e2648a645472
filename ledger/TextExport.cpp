/*
 * Writes a book's data as tab-separated UTF-8 text for the four export kinds. TextOut gathers one
 * file's bytes: every field but a line's first gets a tab before it, endLine closes the line with
 * CR LF, and take hands over the finished string. The household file is built by the line writers
 * in a fixed order: goods file, private goods, accounts, shops, conversion rules, fixed charges,
 * budgets, entries. That order means a name a later line refers to is already defined when the
 * file is read back. exportTextFile picks the writer for a kind, checks the target path and writes
 * the bytes.
 */
#include "ledger/TextExport.h"

#include "foundation/DateFormat.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "ledger/AccountRecord.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/EventOps.h"
#include "ledger/EventRecord.h"
#include "ledger/ExportTarget.h"
#include "ledger/FixedCharges.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerKinds.h"
#include "ledger/ListItemRecord.h"
#include "store/LittleEndian.h"

#include <cstdio>

namespace tavimo {

namespace {

// Each text field goes through a buffer of this many bytes; longer texts are cut.
constexpr size_t kFieldBytes = 8192;

// Collects the lines of one file as UTF-8.
class TextOut {
public:
    // The buffer starts with the three bytes of the UTF-8 byte-order mark, so take() returns them
    // even for a file without a single line.
    TextOut() { bytes_ = "\xEF\xBB\xBF"; }
    TextOut& field(std::u16string_view text) {
        separate();
        std::string utf8 = MString(text).toUtf8();
        // A text of kFieldBytes bytes or more is cut to at most kFieldBytes - 1 bytes. The cut
        // point steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the
        // character it falls in, and resize drops that lead byte too, so no partial character is
        // left. If bytes 8190 and 8191 are the first two of a three-byte character, cut moves from
        // 8191 to 8190 and the text keeps 8190 bytes.
        if (utf8.size() >= kFieldBytes) {
            size_t cut = kFieldBytes - 1;
            while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80)
                --cut;
            utf8.resize(cut);
        }
        bytes_ += utf8;
        return *this;
    }
    // Names and titles: a tab inside would split the line.
    TextOut& name(std::u16string_view text) {
        // The tabs are turned into blanks before the text goes through field, so names still get
        // the length cut.
        MString t(text);
        t.tabsToBlanks();
        return field(t.view());
    }
    // Decimal digits with a leading minus for negatives; numbers are never cut.
    TextOut& number(long long value) {
        separate();
        bytes_ += std::to_string(value);
        return *this;
    }
    // Appends to the last field without a separator.
    TextOut& append(std::u16string_view text) {
        // No separator, no length cut and no tab replacement. This is used for the bracketed tax
        // and statement suffixes an entry adds to its amount field.
        bytes_ += MString(text).toUtf8();
        return *this;
    }
    void endLine() {
        bytes_ += "\r\n";
        // Resetting atStart_ keeps the next line's first field free of a leading tab.
        atStart_ = true;
    }
    std::string take() { return std::move(bytes_); }

private:
    void separate() {
        // Every field after a line's first is preceded by exactly one tab, so an empty field still
        // holds its place between two tabs.
        if (!atStart_) bytes_ += '\t';
        atStart_ = false;
    }
    std::string bytes_;
    bool atStart_ = true;
};

void header(TextOut& out, std::initializer_list<std::u16string_view> titles) {
    for (std::u16string_view t : titles)
        out.field(t);
    out.endLine();
}

MString nodeName(const GoodsNode* node, std::u16string_view none) {
    // Falls back to `none` for a missing parent or for a goods id the tree no longer finds.
    return node ? node->name() : MString(none);
}

// Accounts whose goods the account lines make again; their private goods are left out so that an
// import does not meet them twice.
bool goodsOfAnAccount(Ledger& book, const GoodsNode* node) {
    // A node counts only when it is marked as account goods and the book still has an account for
    // its id. Account goods whose account is gone are written like any other private goods.
    return node->isAccountGoods() && book.accountOfGoods(node->id()) != nullptr;
}

void privateGoodsLines(Ledger& book, TextOut& out) {
    // Writes one line per private-goods record: "個人品名", the goods name, and its parent's name
    // (empty for a node without a parent). Records with another key, with a goods id not in the
    // tree, or with goods that belong to an account are skipped.
    for (RecordTag* tag : book.recordsOfKind(kKindPrivateGoods)) {
        if (tag->key != kPrivateGoodsKey) continue;
        const GoodsNode* node = book.goods().find(tag->value);
        if (!node || goodsOfAnAccount(book, node)) continue;
        out.field(u"個人品名").name(node->name().view()).name(nodeName(node->parent(), u"").view());
        out.endLine();
    }
}

void accountLines(Ledger& book, TextOut& out) {
    // The same account list is walked three times, so cash and bank accounts come before cards and
    // cards before savings. A card names its paying account, and importAccountLine looks that
    // account up by name while reading the card line.
    const std::vector<RecordTag*>& accounts = book.accounts();
    for (RecordTag* a : accounts) {
        const uint8_t* b = book.record(a);
        if (!b || a->kind > kKindBank) continue;
        // Kinds up to kKindBank. Cash gets "現金口座" and every other kind in this range gets "預金口座";
        // the fields are the name and the initial balance.
        out.field(a->kind == kKindCash ? u"現金口座" : u"預金口座").name(accountName(b).view());
        out.number(accountInitialBalance(b));
        out.endLine();
    }
    for (RecordTag* a : accounts) {
        const uint8_t* b = book.record(a);
        if (!b || a->kind != kKindCard) continue;
        const int32_t payer = accountGroupOrPayer(b);
        // A payer slot of 0 means no paying account. A slot with no account or no record also
        // falls back to the "引落口座不明" placeholder.
        RecordTag* paying = payer ? book.accountBySlot(payer) : nullptr;
        const uint8_t* pb = paying ? book.record(paying) : nullptr;
        const uint16_t bits = accountSettlementBits(b);
        const CardSettlement s = CardSettlement::fromBits(bits);
        out.field(u"信販口座").name(accountName(b).view());
        out.name(pb ? accountName(pb).view() : u"引落口座不明");
        // Card fields 3 to 6 are payment day, month offset, holiday move and closing day. Field 7
        // is bit 14 of the settlement bits and field 8 the initial balance; importAccountLine
        // reads the same positions.
        out.number(s.paymentDay).number(s.monthOffset).number(s.holidayMove).number(s.closingDay);
        out.number((bits >> 14) & 1).number(accountInitialBalance(b));
        out.endLine();
    }
    for (RecordTag* a : accounts) {
        const uint8_t* b = book.record(a);
        if (!b || a->kind < kKindSavingsAccount) continue;
        // The category is a group node above the account's goods; a goods placed directly under
        // the savings section stands at that level itself and has none.
        const GoodsNode* goods = book.goods().find(accountGoods(b));
        const GoodsNode* category =
            goods && goods->depth() > 4 ? GoodsTree::ancestorAtDepth(goods, 4) : nullptr;
        // The first field is the category name, or kNameSavings when there is none. On import, a
        // first field naming a savings category sends the line to the account reader through
        // isSavingsCategory.
        out.name(category ? category->name().view() : kNameSavings).name(accountName(b).view());
        out.number(accountInitialBalance(b));
        out.endLine();
    }
}

void shopLines(Ledger& book, TextOut& out) {
    // Shops are written in three groups. Shop groups come first, each with its own name twice,
    // which the import reads as a group. Next come shops whose group number matches a group
    // record, with that group's name. Last come shops without a group and those whose number
    // matches no group, with the name alone. Groups go first so the import can attach each member
    // to a group it has already made.
    std::vector<RecordTag*> withGroup, alone;
    for (RecordTag* s : book.shops()) {
        const uint8_t* b = book.record(s);
        if (!b) continue;
        if (listItemIsGroup(b)) {
            const MString name = listItemName(b);
            out.field(u"お店").name(name.view()).name(name.view());
            out.endLine();
        } else {
            (listItemGroupNumber(b) != 0 ? withGroup : alone).push_back(s);
        }
    }
    const std::vector<RecordTag*> groups = book.groups();
    for (RecordTag* s : withGroup) {
        const uint8_t* b = book.record(s);
        const int number = listItemGroupNumber(b);
        MString groupName;
        for (RecordTag* g : groups)
            if (const uint8_t* gb = book.record(g); gb && listItemGroupNumber(gb) == number) {
                groupName = listItemName(gb);
                break;
            }
        // No group record carries this number, so the shop is written with the ungrouped ones.
        if (groupName.empty()) {
            alone.push_back(s);
            continue;
        }
        out.field(u"お店").name(listItemName(b).view()).name(groupName.view());
        out.endLine();
    }
    for (RecordTag* s : alone) {
        out.field(u"お店").name(listItemName(book.record(s)).view());
        out.endLine();
    }
}

void conversionRuleLines(Ledger& book, TextOut& out) {
    // Rules whose goods the tree does not find are skipped. Field 2 is the amount when the rule
    // matches by amount, else its text; field 3 is 1 or 0 for that choice, and field 4 holds the
    // directions.
    for (RecordTag* tag : conversionRules(book)) {
        const ConversionRule rule = readConversionRule(book, tag);
        const GoodsNode* goods = book.goods().find(rule.goods);
        if (!goods) continue;
        out.field(u"品名変換").name(goods->name().view());
        if (rule.byAmount)
            out.number(rule.amount);
        else
            out.name(rule.text.view());
        out.number(rule.byAmount ? 1 : 0).number(rule.directions);
        out.endLine();
    }
}

void fixedChargeLines(Ledger& book, TextOut& out) {
    // Writes each fixed-charge template: date as recurrence text, goods, amount, quantity, account
    // or kUnknownAccount, and shop. An empty field follows where data lines put their memo. That
    // places holiday move, applied and auto entry in fields 8 to 10, where storeFixedCharge reads
    // them.
    for (RecordTag* tag : book.recordsOfKind(kKindFixedCharge)) {
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const EntryFields f = readEntry(b);
        out.field(u"固定費").field(templateDateText(f.date).view());
        out.name(nodeName(book.goods().find(f.goods), kNameUnknownGoods).view());
        out.number(f.amount).number(f.quantity);
        out.name(f.account ? book.accountNameOf(f.account).view() : kUnknownAccount);
        out.name(book.shopName(f.shop).view()).field(u"");
        out.number(b[fixedcharge::kHolidayMove])
            .number(b[fixedcharge::kApplied])
            .number(b[fixedcharge::kAutoEntry]);
        out.endLine();
    }
}

// Budgets and entries in list order (the order of their dates).
void entryLines(Ledger& book, TextOut& out) {
    std::vector<RecordTag*> budgets, entries;
    // The tags are walked once from the first in use. Budgets and dated entries go into separate
    // lists, so every budget line is written before the first entry line and each group keeps the
    // walk's order. Entry-kind tags that are neither budgets nor dated entries are not written.
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t)) {
        if (!isEntryKind(t->kind)) continue;
        if (isBudget(*t))
            budgets.push_back(t);
        else if (isDatedEntry(*t))
            entries.push_back(t);
    }
    for (RecordTag* t : budgets) {
        const uint8_t* b = book.record(t);
        if (!b) continue;
        const EntryFields f = readEntry(b);
        // A budget carries only date, goods, amount and quantity. Its first field "予算" sends the
        // line to the budget reader on import.
        out.field(u"予算").field(formatDate(f.date.dateOnly(), u"/L").view());
        out.name(nodeName(book.goods().find(f.goods), kNameUnknownGoods).view());
        out.number(f.amount).number(f.quantity);
        out.endLine();
    }
    for (RecordTag* t : entries) {
        const uint8_t* b = book.record(t);
        if (!b) continue;
        const EntryFields f = readEntry(b);
        // Entries dated in year 1752 or earlier are not written.
        if (f.date.year() <= 1752) continue;
        // An entry line starts with its receipt number, 0 for none. Its first field therefore
        // begins with a digit or a minus, which is how HouseholdImport::run tells an entry line
        // from the others.
        out.number(f.receipt).field(formatDate(f.date.dateOnly(), u"/L").view());
        out.name(nodeName(book.goods().find(f.goods), kNameUnknownGoods).view());
        out.number(f.amount);
        // The outside tax and the statement number go into the amount field itself. An amount of
        // 1000 with tax 80, as statement 12, becomes "1000[80](12)"; the import reads the amount
        // up to '[' and finds both suffixes by their opening brackets.
        if (f.outsideTax != 0) out.append(u"[").append(MString::fromInt(f.outsideTax).view()).append(u"]");
        if (f.kindCode == kCodeStatement)
            out.append(u"(").append(MString::fromInt(f.statementNumber).view()).append(u")");
        out.number(f.quantity);
        // An entry without an account is written under kAccountCash.
        out.name(f.account ? book.accountNameOf(f.account).view() : kAccountCash);
        out.name(book.shopName(f.shop).view());
        const MString tagName = f.tag ? book.tagName(f.tag) : MString();
        const MString memo = f.memo ? book.text(f.memo) : MString();
        // The last field is written only when there is a tag or a memo. Tag "food" with memo "x"
        // gives "//food//x".
        if (!tagName.empty() || !memo.empty()) {
            MString last;
            // A memo of its own that begins with "//" gets an empty tag in front, or the import
            // would take its start for a tag.
            if (!tagName.empty() || memo.view().starts_with(u"//"))
                last.append(u"//").append(tagName).append(u"//");
            // The memo "//abc" without a tag becomes "//////abc". The import takes the empty text
            // between the first two markers as the tag and keeps "//abc" as the memo.
            last.append(memo);
            out.field(exportedMemo(last.view()).view());
        }
        out.endLine();
    }
}

} // namespace

MString exportedMemo(std::u16string_view text) {
    MString out;
    // Walks the text one UTF-16 unit at a time. "a", CR LF, "b", CR, "c" gives a, two backslashes,
    // b, two backslashes, c, because CR LF is consumed as a single break.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF, a lone CR and a lone LF are all one line break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\\\\";
        } else {
            out += c == u'\t' ? u' ' : c;
        }
    }
    return out;
}

MString templateDateText(MDate date) {
    // readDate in the import parses these texts back.
    return recurrenceText(date);
}

std::u16string_view weatherName(int code) {
    // These are the codes weatherCode in the import maps back. Any other code, 0 included, gives
    // an empty field.
    switch (code) {
    case 1:
        return u"快晴";
    case 2:
        return u"晴れ";
    case 4:
        return u"曇り";
    case 7:
        return u"地ふぶき";
    case 10:
        return u"雨";
    case 11:
        return u"みぞれ";
    case 12:
        return u"雪";
    default:
        return u"";
    }
}

std::string householdDataText(Ledger& book) {
    TextOut out;
    // The header line comes first, and the "品名ファイル" line second when the book names a goods file.
    // importIntoNewBook looks for that name on the second line only.
    header(out, {u"区分", u"日付", u"品名", u"金額", u"数量", u"口座", u"お店", u"メモ"});
    if (const std::optional<MString> goodsFile = book.goodsFilePath(); goodsFile && !goodsFile->empty()) {
        out.field(u"品名ファイル").field(goodsFile->view());
        out.endLine();
    }
    privateGoodsLines(book, out);
    accountLines(book, out);
    shopLines(book, out);
    conversionRuleLines(book, out);
    fixedChargeLines(book, out);
    entryLines(book, out);
    return out.take();
}

std::string privateGoodsText(Ledger& book) {
    TextOut out;
    privateGoodsLines(book, out);
    return out.take();
}

std::string eventsText(Ledger& book) {
    TextOut out;
    header(out, {u"種別", u"開始日", u"開始時刻", u"終了日", u"終了時刻", u"件名", u"メモ"});
    for (RecordTag* tag : eventRecords(book)) {
        // Only event kinds from kEventSeasonal to kEventPlan are written, and kinds other than the
        // three named ones get "予約", a label importEvents skips. Each line holds start and end as
        // template date plus a "T" time, then the title and the note.
        if (tag->kind < kEventSeasonal || tag->kind > kEventPlan) continue;
        uint8_t* b = book.record(tag);
        if (!b) continue;
        const std::u16string_view label = tag->kind == kEventAnniversary   ? u"記念"
                                          : tag->kind == kEventHolidayPlan ? u"休日"
                                          : tag->kind == kEventPlan        ? u"予定"
                                                                           : u"予約";
        const MDate start = eventDate(b), end = eventEndDate(b);
        out.field(label).field(templateDateText(start).view()).field(formatDate(start, u"T").view());
        out.field(templateDateText(end).view()).field(formatDate(end, u"T").view());
        out.name(eventTitle(b).view());
        // A note reference whose text is empty is set to 0 in the record, the tag is marked
        // changed, and the line ends without a note field.
        if (const int32_t note = eventNote(b)) {
            const MString text = book.text(note);
            if (text.empty()) {
                setEventNote(b, 0);
                book.markChanged(tag);
            } else {
                out.field(exportedMemo(text.view()).view());
            }
        }
        out.endLine();
    }
    return out.take();
}

std::string diaryText(Ledger& book) {
    TextOut out;
    header(out, {u"種別", u"日付", u"天気", u"日記・メモ"});
    for (RecordTag* tag : eventRecords(book)) {
        // Writes one line per note-kind event: the date, the weather name from the 32-bit value at
        // byte 8 of the record, and the note text, or the title when the note is empty or missing.
        if (tag->kind != kEventNote) continue;
        const uint8_t* b = book.record(tag);
        if (!b) continue;
        const int32_t note = eventNote(b);
        const MString text = note ? book.text(note) : MString();
        out.field(u"日記").field(templateDateText(eventDate(b)).view());
        out.field(weatherName(getI32(b + 8)));
        out.field(exportedMemo(text.empty() ? eventTitle(b).view() : text.view()).view());
        out.endLine();
    }
    return out.take();
}

bool exportTextFile(Ledger& book, TextFileKind kind, const MString& path) {
    // If mayExportTo refuses the path, a message naming it is shown and nothing is written.
    if (!mayExportTo(book, path)) {
        MsgBox(MString(kExportTargetRefused).append(path));
        return false;
    }
    std::string bytes;
    // Each kind builds its whole text in memory, and writeWholeFile gets it in one call.
    switch (kind) {
    case TextFileKind::HouseholdData:
        bytes = householdDataText(book);
        break;
    case TextFileKind::Goods:
        bytes = privateGoodsText(book);
        break;
    case TextFileKind::Events:
        bytes = eventsText(book);
        break;
    case TextFileKind::Diary:
        bytes = diaryText(book);
        break;
    }
    if (writeWholeFile(path, bytes)) return true;
    if (kind == TextFileKind::Events || kind == TextFileKind::Diary)
        MsgBox(u"指定したファイルに書き込めませんでした。");
    return false;
}

MString proposedExportName(TextFileKind kind, MDate today) {
    char digits[16];
    // Each of year modulo 100, month and day is written as two digits: year 2031, month 4, day 9
    // gives "tvDiary310409.txt".
    std::snprintf(digits, sizeof digits, "%02d%02d%02d", today.year() % 100, today.month(), today.day());
    const std::u16string_view stem = kind == TextFileKind::HouseholdData ? u"tvBackup"
                                     : kind == TextFileKind::Goods       ? u"tv登録品名"
                                     : kind == TextFileKind::Events      ? u"tvSchedule"
                                                                         : u"tvDiary";
    MString name(stem);
    name.append(MString::fromUtf8(digits));
    name.append(u".txt");
    return name;
}

} // namespace tavimo
