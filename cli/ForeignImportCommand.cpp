// tavimo-cli import-other: another household book's export (CSV through a profile, or QIF) read
// into lines with the account and goods each would be booked under, what is already in the book
// and the hand-typed entries a line may stand for; booked on request.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "foundation/TextHelpers.h"
#include "ledger/Ledger.h"
#include "statements/ForeignBooking.h"
#include "statements/ForeignReaders.h"
#include "statements/ImportProfile.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tavimo::cli {

namespace {

// Texts from other programs' files reach the terminal without control characters.
std::string printable(const MString& text) {
    // Each UTF-16 unit is checked on its own, so C0 controls, DEL and the C1 range become spaces,
    // and every other unit, surrogate halves included, passes unchanged.
    std::u16string units = text.str();
    for (char16_t& u : units)
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) u = u' ';
    return MString(units).toUtf8();
}

const char* stateKey(const ForeignLine& line) {
    // A skip reason comes before everything else, so a line already in the book reads "in-book"
    // even if a typed entry was also found for it. Only lines with no skip reason reach the typed
    // and selection checks below.
    switch (line.skip) {
    case ForeignSkip::NotCounted:
        return "not-counted";
    case ForeignSkip::InBook:
        return "in-book";
    case ForeignSkip::Unreadable:
        return "unreadable";
    case ForeignSkip::TransferPair:
        return "transfer-half";
    case ForeignSkip::None:
        break;
    }
    // A typed match outranks the selection flag, so a line chosen by --book-typed still reads
    // "typed".
    if (line.typedMatch) return "typed";
    return line.selected ? "ready" : "unselected";
}

// "date=日付,amount=金額" over the chosen profile.
bool applyMap(ImportProfile& profile, const std::string& map) {
    const MString text = MString::fromUtf8(map);
    size_t pos = 0;
    const std::u16string_view all = text.view();
    // `<=` lets an empty last pair be seen, so an empty map or a trailing comma fails on the
    // missing '='. Example: "date=日付,amount=金額" first cuts 7 units at the comma (key "date",
    // heading "日付"), then pos 8 finds no comma, takes the rest as "amount=金額", and pos becomes
    // size+1, ending the loop.
    while (pos <= all.size()) {
        size_t end = all.find(u',', pos);
        if (end == std::u16string_view::npos) end = all.size();
        const std::u16string_view pair = all.substr(pos, end - pos);
        // Only the first '=' splits the pair, so a heading may itself contain '='. A key given
        // twice keeps the later heading.
        const size_t eq = pair.find(u'=');
        if (eq == std::u16string_view::npos) return false;
        const auto column = profileColumnOfKey(pair.substr(0, eq));
        if (!column) return false;
        profile.heading(*column) = MString(pair.substr(eq + 1));
        pos = end + 1;
    }
    return true;
}

void printLines(Ledger& book, const std::vector<ForeignLine>& lines, bool json, int booked, int matched) {
    // An id of 0 is not looked up, and an id the tree does not hold gives an empty name as well.
    auto goodsName = [&](int32_t id) {
        const GoodsNode* node = id ? book.goods().find(id) : nullptr;
        return node ? node->name() : MString();
    };
    if (json) {
        JsonWriter out;
        out.beginObject().key("lines").beginArray();
        for (const ForeignLine& line : lines) {
            out.beginObject().key("line").value(line.lineNumber).key("date");
            // A day of 0 marks a date that was not understood, so the file's own text is shown
            // instead.
            if (line.date.day() != 0)
                out.value(formatDate(line.date));
            else
                out.value(line.dateText);
            out.key("amount").value(int64_t(line.amount)).key("text").value(line.description);
            out.key("category").value(line.categoryKey()).key("goods").value(goodsName(line.goods));
            out.key("account").value(line.account ? book.accountNameOf(line.account->slot) : MString());
            out.key("transferTo");
            if (line.transferAccount)
                out.value(book.accountNameOf(line.transferAccount->slot));
            else
                out.null();
            out.key("state").value(stateKey(line)).key("typedEntry");
            if (line.typedMatch)
                out.value(line.typedMatch->slot);
            else
                out.null();
            out.endObject();
        }
        out.endArray().key("booked").value(booked).key("matched").value(matched).endObject();
        std::fputs(out.text().c_str(), stdout);
        return;
    }
    // Tab-separated: line number, date, amount, description, goods, account, state, and a slot
    // note when a typed entry matches. Category and transfer account appear only in the JSON form.
    for (const ForeignLine& line : lines) {
        std::printf(
            "%d\t%s\t%d\t%s\t%s\t%s\t%s", line.lineNumber,
            line.date.day() ? formatDate(line.date).c_str() : printable(line.dateText).c_str(), line.amount,
            printable(line.description).c_str(), printable(goodsName(line.goods)).c_str(),
            line.account ? printable(book.accountNameOf(line.account->slot)).c_str() : "", stateKey(line));
        if (line.typedMatch) std::printf("\t入力済みの可能性 (slot %d)", line.typedMatch->slot);
        std::printf("\n");
    }
    std::printf("booked %d, matched %d\n", booked, matched);
}

} // namespace

int commandImportOther(Args& args) {
    // The book options are taken first, then every flag and value, and only then the positionals:
    // rest[0] is the book and each later word is a file to read.
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const bool doBook = args.flag("--book");
    const bool confirmMatches = args.flag("--match");
    const bool bookTyped = args.flag("--book-typed");
    const bool json = args.flag("--json");
    const std::optional<std::string> format = args.value("--format");
    const std::optional<std::string> profileName = args.value("--profile");
    const std::optional<std::string> profilesFile = args.value("--profiles");
    const std::optional<std::string> map = args.value("--map");
    const std::optional<std::string> saveAs = args.value("--save-profile");
    const std::optional<std::string> accountName = args.value("--account");
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() < 2) {
        std::fprintf(stderr, "tavimo-cli import-other: %s\n",
                     !error.empty() ? error.c_str() : "give a book and one or more files");
        return kExitUsage;
    }
    if (format && *format != "csv" && *format != "qif") {
        std::fprintf(stderr, "tavimo-cli import-other: --format is csv or qif\n");
        return kExitUsage;
    }
    // Without --profile or --profiles the built-in profile is used as it is. With only --profiles,
    // the built-in profile's name is looked up in that file.
    ImportProfile profile = commonServiceProfile();
    if (profileName || profilesFile) {
        const std::vector<ImportProfile> known =
            loadProfiles(profilesFile ? absolutePath(*profilesFile) : MString());
        const MString wanted = profileName ? MString::fromUtf8(*profileName) : profile.name;
        bool found = false;
        // The loop does not stop at the first hit, so when several profiles share the name, the
        // last one wins.
        for (const ImportProfile& p : known)
            if (p.name == wanted) {
                profile = p;
                found = true;
            }
        if (!found) {
            std::fprintf(stderr, "tavimo-cli import-other: no profile named %s\n", wanted.toUtf8().c_str());
            return kExitFailed;
        }
    }
    // The map is applied after the profile is chosen and before it is saved, so a saved profile
    // carries the --map headings.
    if (map && !applyMap(profile, *map)) {
        std::fprintf(stderr, "tavimo-cli import-other: --map takes key=heading pairs (date, amount, in, out, "
                             "description, category, subcategory, account, memo, transfer, counted, id)\n");
        return kExitUsage;
    }
    // Saving happens before the book is opened, so the profile is written even if the book later
    // cannot be opened or a file cannot be read.
    if (saveAs) {
        if (!profilesFile) {
            std::fprintf(stderr, "tavimo-cli import-other: --save-profile needs --profiles FILE\n");
            return kExitUsage;
        }
        profile.name = MString::fromUtf8(*saveAs);
        if (!saveProfile(absolutePath(*profilesFile), profile)) {
            std::fprintf(stderr, "tavimo-cli import-other: the profile could not be saved\n");
            return kExitFailed;
        }
    }
    // The book is opened for change only for --book or --match. --book-typed alone marks lines as
    // selected, but nothing is booked without --book.
    return withLedger(
        options, rest[0], doBook || confirmMatches ? LedgerMode::Change : LedgerMode::Read,
        [&](Ledger& book) -> Outcome {
            // Without --account, the first account in use is used, or none when the book has no
            // accounts.
            RecordTag* account = accountName ? book.accountByName(MString::fromUtf8(*accountName).view())
                                 : book.accountsInUse().empty() ? nullptr
                                                                : book.accountsInUse().front();
            if (accountName && !account) {
                std::fprintf(stderr, "tavimo-cli import-other: no account named %s\n", accountName->c_str());
                return kExitFailed;
            }
            std::vector<ForeignLine> lines;
            for (size_t i = 1; i < rest.size(); ++i) {
                const MString path = absolutePath(rest[i]);
                // --format decides for every file. Otherwise an extension of QIF in any case reads
                // as QIF, and anything else is read as CSV through the profile.
                const bool qif = format ? *format == "qif" : pathExtensionUpper(path.view()) == u"QIF";
                ForeignRead read = qif ? readQif(path) : readMappedCsv(path, profile);
                // One unreadable file stops the whole command before prepareForeignLines or any
                // booking, so nothing is half imported.
                if (!read.error.empty()) {
                    std::fprintf(stderr, "tavimo-cli import-other: %s: %s\n", rest[i].c_str(),
                                 read.error.toUtf8().c_str());
                    return kExitFailed;
                }
                // Lines from all files are gathered in the order given and prepared together in
                // one call.
                lines.insert(lines.end(), read.lines.begin(), read.lines.end());
            }
            prepareForeignLines(book, lines, account);
            int matched = 0;
            for (ForeignLine& line : lines) {
                // Only bookable lines that have a typed match are handled here. When --match fails
                // to confirm a line, --book-typed may still select it.
                if (!line.typedMatch || !line.bookable()) continue;
                if (confirmMatches && confirmTypedMatch(book, line))
                    ++matched;
                else if (bookTyped)
                    line.selected = true;
            }
            int booked = 0;
            // Booking runs after the matches are confirmed and the typed lines selected, so lines
            // chosen by --book-typed are included.
            if (doBook) booked = bookForeignLines(book, lines).booked;
            printLines(book, lines, json, booked, matched);
            return kExitOk;
        });
}

} // namespace tavimo::cli
