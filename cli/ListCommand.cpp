// tavimo-cli list: the dated entries of a book in list order.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/DamagedRecords.h"
#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"
#include "ledger/EntryRecord.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

// False after a usage message when the text is not a date.
bool dateOption(Args& args, const char* name, MDate& date) {
    const std::optional<std::string> text = args.value(name);
    // An absent option leaves `date` as it was and counts as success. Only a null parse is
    // refused, so partial dates pass.
    if (!text) return true;
    date = parseDate(MString::fromUtf8(*text).view());
    if (date.isNull()) {
        std::fprintf(stderr, "tavimo-cli list: %s is not a date: %s\n", name, text->c_str());
        return false;
    }
    return true;
}

// One line per entry: texts lose their tabs and line breaks.
std::string field(std::string text) {
    // Byte-wise replacement is enough, because these ASCII bytes never occur inside a UTF-8
    // multibyte sequence.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// Damaged entries are named on standard error instead; false when there was one.
bool printEntries(Ledger& book, MDate from, MDate to, bool json) {
    bool sound = true;
    bool first = true;
    // Both bounds may be default dates when --from or --to was not given.
    const std::vector<RecordTag*> entries = book.entriesBetween(from, to);
    if (json) std::printf("[\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        RecordTag* entry = entries[i];
        const uint8_t* b = book.record(entry);
        // A slot whose record cannot be read is skipped without a message and does not change the
        // exit status.
        if (!b) continue;
        const EntryFields f = readEntry(b);
        // A damaged entry is reported and left out of the output, yet the rest are still printed.
        if (const std::string problem = entryDamage(book, *entry); !problem.empty()) {
            std::fprintf(stderr, "tavimo-cli list: damaged record: %s\n", problem.c_str());
            sound = false;
            continue;
        }
        const std::string date = formatDate(f.date, u"/L").toUtf8();
        const std::string goods = book.goodsNameOfEntry(entry).toUtf8();
        const std::string account = book.accountNameOf(f.account).toUtf8();
        const std::string shop = book.shopName(f.shop).toUtf8();
        const std::string tag = book.tagName(f.tag).toUtf8();
        const std::string memo = f.memo != 0 ? book.text(f.memo).toUtf8() : std::string();
        if (json) {
            // The comma goes before each row except the first, so the array stays valid however
            // many entries are skipped.
            std::printf("%s  {\"slot\": %d, \"date\": %s, \"goods\": %s, \"goodsId\": %d, \"amount\": %d, "
                        "\"quantity\": %d, \"account\": %s, \"shop\": %s, \"tag\": %s, \"memo\": %s, "
                        "\"receipt\": %d, \"kindCode\": %d}",
                        first ? "" : ",\n", entry->slot, jsonString(date).c_str(), jsonString(goods).c_str(),
                        f.goods, f.amount, f.quantity, jsonString(account).c_str(), jsonString(shop).c_str(),
                        jsonString(tag).c_str(), jsonString(memo).c_str(), f.receipt, f.kindCode);
            first = false;
            continue;
        }
        std::printf("%d\t%s\t%s\t%d\t%d\t%s\t%s\t%s\t%s\t%d\t%d\n", entry->slot, date.c_str(),
                    field(goods).c_str(), f.amount, f.quantity, field(account).c_str(), field(shop).c_str(),
                    field(tag).c_str(), field(memo).c_str(), f.receipt, f.kindCode);
    }
    // An empty list prints as "[" and "]" on separate lines.
    if (json) std::printf("%s]\n", first ? "" : "\n");
    return sound;
}

} // namespace

int commandList(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    MDate from, to;
    // Dates are read before the words, so a bad date fails with a usage code before the book is
    // opened.
    if (!dateOption(args, "--from", from) || !dateOption(args, "--to", to)) return kExitUsage;
    const auto words = takeWords(args, "list");
    if (!words) return kExitUsage;
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        // Any damaged entry makes the exit code kExitFailed, even though the sound entries were
        // printed.
        return printEntries(book, from, to, json) ? kExitOk : kExitFailed;
    });
}

} // namespace tavimo::cli
