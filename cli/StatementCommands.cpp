// tavimo-cli statement, definitions and rules: statement files read into lines with the goods
// they would be booked under and booked on request; the source definitions and the goods
// conversion rules of a book. Each lists as text for people or with --json for scripts.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/LedgerArguments.h"
#include "foundation/DateParse.h"
#include "foundation/MsgBox.h"
#include "foundation/WordReader.h"
#include "ledger/ConversionRuleRecord.h"
#include "ledger/LedgerKinds.h"
#include "statements/BankData.h"
#include "statements/StatementBooking.h"
#include "statements/StatementErrors.h"
#include "statements/StatementSource.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tavimo::cli {

namespace {

// Texts from statement files and books go to the terminal without control characters, so that
// a file cannot send escape sequences or break the columns.
std::string printable(const MString& text) {
    // Works on UTF-16 units: the C0 controls below 0x20, DEL and the C1 range 0x7F to 0x9F each
    // become one space, so the unit count is unchanged. Tabs and newlines are replaced as well,
    // which keeps every printed record on one tab-separated line.
    std::u16string units = text.str();
    for (char16_t& u : units)
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) u = u' ';
    return MString(units).toUtf8();
}

// A day of 0 marks a date that did not parse. The file's own date text is shown instead, passed
// through printable because it comes straight from the file.
std::string dateText(const BankData& line) {
    if (line.date.day() == 0) return printable(line.dateText);
    char text[16];
    // Zero-padded year, month and day joined by hyphens; snprintf truncates rather than overruns
    // the 16-byte buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", line.date.year(), line.date.month(), line.date.day());
    return text;
}

// Any value other than exactly DirectionOut or DirectionIn, including both bits together, gets the
// third label.
const char* directionName(int direction) {
    return direction == DirectionOut ? "出金" : direction == DirectionIn ? "入金" : "不明";
}

// Every state other than LineReady and LineDone prints as skip, LineNotBookable among them. Unlike
// the JSON output, this text view does not separate skip from error.
const char* stateName(int state) {
    return state == LineReady ? "ready" : state == LineDone ? "done" : "skip";
}

const GoodsNode* goodsOf(Ledger& book, int32_t id) {
    // Goods id 0 stands for no goods and returns nullptr without a lookup.
    return id ? book.goods().find(id) : nullptr;
}

std::string goodsName(Ledger& book, int32_t id) {
    const GoodsNode* node = goodsOf(book, id);
    // An empty string when there is no goods, so the text column is still printed but left blank.
    return node ? printable(node->name()) : std::string();
}

// {"id": ..., "name": ...}, or null without a goods.
void writeGoods(JsonWriter& json, Ledger& book, int32_t id) {
    const GoodsNode* node = goodsOf(book, id);
    if (!node) {
        json.null();
        return;
    }
    json.beginObject().key("id").value(node->id()).key("name").value(node->name()).endObject();
}

const char* directionKey(int directions) {
    return directions == DirectionOut ? "out" : directions == DirectionIn ? "in" : "unknown";
}

// A linear scan in book order that reads each definition in full. The first exact name match wins,
// so with duplicate names the later ones cannot be reached by name.
RecordTag* sourceNamed(Ledger& book, const std::string& name) {
    const MString wanted = MString::fromUtf8(name);
    for (RecordTag* tag : statementSources(book))
        if (readStatementSource(book, tag).name == wanted) return tag;
    return nullptr;
}

bool takeColumn(Args& args, const char* option, int& column, const char* command) {
    // An absent option leaves the column unchanged and succeeds. An empty value, trailing
    // characters or a number outside 0 to 14 prints an error and fails; for "3x", strtol stops at
    // x, *end is nonzero and the value is refused.
    const std::optional<std::string> value = args.value(option);
    if (!value) return true;
    char* end = nullptr;
    const long n = std::strtol(value->c_str(), &end, 10);
    if (value->empty() || *end != 0 || n < 0 || n > 14) {
        std::fprintf(stderr, "tavimo-cli %s: %s takes a column from 0 to 14\n", command, option);
        return false;
    }
    column = int(n);
    return true;
}

bool wholeNumber(const std::string& text, long& out) {
    char* end = nullptr;
    // The whole text must be taken by strtol; out is written even on failure, so callers test the
    // result before trusting it. strtol clamps overflow to LONG_MAX or LONG_MIN, which the
    // callers' range checks then refuse.
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == 0;
}

// Splits "[VERB] BOOK ARGS...": the verb when the first word is one of `verbs` and more follow.
std::string takeVerb(std::vector<std::string>& rest, std::initializer_list<const char*> verbs) {
    // With fewer than two words there cannot be a verb and a book, so a lone word is always the
    // book, even when it is spelled like a verb: "add" alone is taken as a book name.
    if (rest.size() < 2) return std::string();
    for (const char* verb : verbs)
        if (rest[0] == verb) {
            std::string v = rest[0];
            rest.erase(rest.begin());
            return v;
        }
    return std::string();
}

// Why a line cannot be booked, in the words of the file's message (its first line); empty for a
// line left out only because its amount is 0.
MString lineProblem(const BankData& line, StatementFormat format) {
    // A bank CSV line keeps its own faults; in the other files only a date can fail.
    const int faults = format == StatementFormat::BankCsv ? line.errors
                       : line.date.isNull()               ? int(StatementDateError)
                                                          : 0;
    // No faults gives the empty message, which callers read as the zero-amount skip case.
    if (faults == 0) return MString();
    MString message = statementErrorMessage(faults, format);
    // Only the first line of the message is kept, so it fits one JSON field or one output column.
    message.cutAt(u"\n");
    return message;
}

const char* formatKey(StatementFormat format) {
    return format == StatementFormat::Ofx ? "ofx" : format == StatementFormat::BankCsv ? "csv" : "emoney";
}

// The whole outcome of one statement command as one document: the file's lines with their
// state, the file's error, and with --book the lines booked now (empty when none were).
void printStatementJson(Ledger& book, const StatementOpen& file, bool doBook, const BookingResult* booking) {
    // The document holds format, source, error, lines and, with --book, booked, all written
    // through one JsonWriter.
    JsonWriter json;
    json.beginObject();
    // When the file was not read, format and source carry no value, and the error object has a
    // null code with the open message.
    const bool wasRead = file.outcome == StatementOpenOutcome::Read;
    const StatementRead& read = file.read;
    json.key("format").value(wasRead ? formatKey(read.format) : nullptr);
    json.key("source").value(wasRead ? read.sourceText : MString());
    json.key("error");
    if (wasRead && read.error == StatementOk) {
        json.null();
    } else {
        json.beginObject().key("code");
        if (wasRead)
            json.value(read.error);
        else
            json.null();
        json.key("message").value(wasRead ? statementErrorMessage(read) : file.message).endObject();
    }
    json.key("lines").beginArray();
    // The condition also tests wasRead, so a file that was not read gives an empty lines array.
    for (size_t i = 0; wasRead && i < read.lines.size(); ++i) {
        const BankData& line = read.lines[i];
        // Line numbers count from 1; the booked array below uses the same numbering.
        json.beginObject().key("line").value(int64_t(i + 1)).key("date");
        // An unparsed date is written as null with the raw text beside it under dateText, so a
        // script sees both that it failed and what the file held.
        if (line.date.day() != 0) {
            json.value(dateText(line));
        } else {
            json.null().key("dateText").value(line.dateText);
        }
        json.key("direction").value(directionKey(line.direction)).key("amount").value(line.amount);
        json.key("balance");
        if (line.hasBalance)
            json.value(line.balance);
        else
            json.null();
        json.key("text").value(line.description).key("goods");
        writeGoods(json, book, line.goods);
        // Only not-bookable lines are asked for a problem. For such a line an empty problem means
        // the amount was 0 and the state is skip; a non-empty one makes the state error and adds
        // the message.
        const MString problem = line.state == LineNotBookable ? lineProblem(line, read.format) : MString();
        json.key("state").value(line.state == LineReady  ? "ready"
                                : line.state == LineDone ? "booked"
                                : problem.empty()        ? "skip"
                                                         : "error");
        if (!problem.empty()) json.key("message").value(problem);
        json.endObject();
    }
    json.endArray();
    // booked is present whenever --book was given. It is an empty array when no booking ran, for
    // example with no ready line or after a file error.
    if (doBook) {
        json.key("booked").beginArray();
        for (size_t i = 0; booking && i < booking->booked.size(); ++i) {
            const BookedLine& booked = booking->booked[i];
            json.beginObject().key("line").value(int64_t(booked.line + 1));
            // Slot 0 when the booked line has no entry.
            json.key("slot").value(booked.entry ? booked.entry->slot : 0);
            json.key("settled").value(booked.settled).key("transfer").value(booked.transfer).endObject();
        }
        json.endArray();
    }
    json.endObject();
    // The document goes to stdout in one write, after it is complete.
    std::fputs(json.text().c_str(), stdout);
}

// "bank" or "card" for a definition made for one kind of account, else null.
const char* sourceAccountKind(const StatementSource& d) {
    return d.accountKind == kKindBank ? "bank" : d.accountKind == kKindCard ? "card" : nullptr;
}

void printDefinitionsJson(Ledger& book) {
    JsonWriter json;
    json.beginArray();
    for (RecordTag* tag : statementSources(book)) {
        const StatementSource d = readStatementSource(book, tag);
        // Any file type other than OFX is treated as CSV here, so only OFX definitions leave out
        // the header, layout and column fields.
        const bool csv = d.fileType != kSourceFileOfx;
        json.beginObject().key("name").value(d.name).key("accountKind").value(sourceAccountKind(d));
        json.key("fileType").value(csv ? "csv" : "ofx");
        if (csv) {
            json.key("headerLine").value(d.headerLine).key("dateLayout").value(d.dateLayout);
            json.key("columns").beginObject();
            const std::pair<const char*, int> columns[] = {
                {"date", d.dateColumn},     {"description", d.descriptionColumn},
                {"detail", d.detailColumn}, {"in", d.inColumn},
                {"out", d.outColumn},       {"balance", d.balanceColumn}};
            for (const auto& [name, column] : columns) {
                json.key(name);
                // Only columns from 0 up to kNoColumn minus one are set; kNoColumn itself, or any
                // negative value, is written as null.
                if (column >= 0 && column < kNoColumn)
                    json.value(column);
                else
                    json.null();
            }
            json.endObject();
        }
        // Only the home address is listed; the add command sets the connect address to the same
        // text.
        json.key("url").value(d.homeAddress).endObject();
    }
    json.endArray();
    std::fputs(json.text().c_str(), stdout);
}

void printRulesJson(Ledger& book, const std::vector<RecordTag*>& rules) {
    JsonWriter json;
    json.beginArray();
    // Rules are numbered from 1 in the order conversionRules returns them. These are the numbers
    // that rules rm accepts, so the list and the removal must read the rules in the same order.
    for (size_t i = 0; i < rules.size(); ++i) {
        const ConversionRule r = readConversionRule(book, rules[i]);
        json.beginObject().key("number").value(int64_t(i + 1));
        // A rule matches either by amount or by text, and only the matching field is written.
        if (r.byAmount)
            json.key("amount").value(r.amount);
        else
            json.key("text").value(r.text);
        json.key("directions")
            .value(r.directions == (DirectionOut | DirectionIn) ? "both" : directionKey(r.directions));
        json.key("settles").value(r.settles).key("goods");
        writeGoods(json, book, r.goods);
        json.endObject();
    }
    json.endArray();
    std::fputs(json.text().c_str(), stdout);
}

void printLines(Ledger& book, const StatementRead& read) {
    // The source text line is printed only when the file gave one, ahead of the column headings.
    if (!read.sourceText.empty()) std::printf("%s\n", printable(read.sourceText).c_str());
    std::printf("番号\t状態\t日付\t入出金\t金額\t内容・摘要\t記帳する品名\n");
    for (size_t i = 0; i < read.lines.size(); ++i) {
        const BankData& line = read.lines[i];
        // A not-bookable line shows a fixed note in place of a goods name.
        const std::string goods = line.state == LineNotBookable ? std::string("(このデータは取込みません)")
                                                                : goodsName(book, line.goods);
        std::printf("%zu\t%s\t%s\t%s\t%d\t%s\t%s\n", i + 1, stateName(line.state), dateText(line).c_str(),
                    directionName(line.direction), line.amount, printable(line.description).c_str(),
                    goods.c_str());
    }
}

// One statement command: what it was asked, and what came of the file.
struct StatementRun {
    std::string account;
    std::optional<std::string> definition;
    // Stays EncodingAnsi unless --encoding is utf-8 or utf8; cp932 keeps this default.
    int encoding = EncodingAnsi;
    std::string path;
    bool doBook = false;
    bool json = false;
    // Filled by readStatement; it has meaning only once fileLookedAt is set.
    StatementOpen file;
    // Set as soon as the file was opened, successfully or not. JSON is therefore written for an
    // open failure, but not when the account or the definition was not found.
    bool fileLookedAt = false;
    // Set only when bookStatementLines ran.
    std::optional<BookingResult> booking;
};

// Reads the statement file into lines with the goods they would be booked under and, with
// --book, books the ready ones. The exit code.
int readStatement(Ledger& book, StatementRun& run) {
    // Called before any definition is looked up by name or through the account.
    ensureStatementSources(book);
    RecordTag* account = accountNamed(book, run.account);
    // An unknown account ends the command before the file is opened, so no JSON is written.
    if (!account) return kExitFailed;
    RecordTag* sourceTag =
        run.definition ? sourceNamed(book, *run.definition) : statementSourceOf(book, account);
    if (run.definition && !sourceTag) {
        std::fprintf(stderr, "tavimo-cli statement: no definition named %s\n", run.definition->c_str());
        return kExitFailed;
    }
    std::optional<StatementSource> definition;
    // The definition is copied into a local so the pointers given to openStatementFile and, later,
    // statementSourceLabel refer to one object that lives through booking.
    if (sourceTag) definition = readStatementSource(book, sourceTag);

    const MString path = absolutePath(run.path);
    run.file = openStatementFile(path, definition ? &*definition : nullptr, run.encoding);
    run.fileLookedAt = true;
    // An open failure shows a message box and fails; run.file still holds the message for the JSON
    // error object.
    if (run.file.outcome != StatementOpenOutcome::Read) {
        MsgBox(run.file.message);
        return kExitFailed;
    }
    // Only when booking is the file copied beside the book. A failed copy only prints a warning,
    // and booking goes on.
    if (run.doBook && keepStatementCopy(book.path(), path).empty())
        std::fprintf(stderr, "tavimo-cli statement: no copy of the file could be kept beside the book\n");
    StatementRead& read = run.file.read;
    // Sets each line's state and goods for the account. This must come before the listing and
    // before the ready check, which both read those fields.
    prepareStatementLines(book, read.lines, account);
    // The text listing comes before the file-error check, so a partly read file still shows its
    // lines.
    if (!run.json) printLines(book, read);
    // A file-level error fails the command even without --book, after the lines were listed.
    if (read.error != StatementOk) {
        MsgBox(statementErrorMessage(read), MString(u"タビモ家計簿"));
        return kExitFailed;
    }
    if (!run.doBook) return kExitOk;

    bool anyReady = false;
    for (const BankData& line : read.lines)
        anyReady = anyReady || (line.state == LineReady && line.goods != 0);
    if (!anyReady) {
        if (!run.json) std::printf("nothing to book\n");
        return kExitOk;
    }
    // The definition names the source when the file was of its type.
    const bool byDefinition =
        definition && read.format != StatementFormat::Emoney &&
        (read.format == StatementFormat::BankCsv) == (definition->fileType == kSourceFileCsv);
    const MString label = statementSourceLabel(byDefinition ? &*definition : nullptr, read.format);
    run.booking =
        bookStatementLines(book, read.lines, account, read.format == StatementFormat::Emoney, &label);
    const BookingResult& result = *run.booking;
    // A refused booking fails, but run.booking is set, so the JSON still lists what was booked.
    if (result.refused) return kExitFailed;
    // In JSON mode nothing more is printed here; the caller writes the document after this
    // returns.
    if (run.json) return kExitOk;
    for (const BookedLine& booked : result.booked) {
        const BankData& line = read.lines[booked.line];
        // One row per booked line: the line number from 1, date, direction, amount, goods and
        // entry slot, with settled and transfer added as extra columns when set.
        std::printf("booked\t%zu\t%s\t%s\t%d\t%s\t%d", booked.line + 1, dateText(line).c_str(),
                    directionName(line.direction), line.amount, goodsName(book, line.goods).c_str(),
                    booked.entry ? booked.entry->slot : 0);
        if (booked.settled) std::printf("\tsettled");
        if (booked.transfer) std::printf("\ttransfer");
        std::printf("\n");
    }
    std::printf("%zu booked\n", result.booked.size());
    return kExitOk;
}

} // namespace

int commandStatement(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    StatementRun run;
    run.doBook = args.flag("--book");
    run.json = args.flag("--json");
    const std::optional<std::string> accountName = args.value("--account");
    run.definition = args.value("--definition");
    const std::optional<std::string> encodingName = args.value("--encoding");
    std::vector<std::string> rest;
    std::string error;
    // Exactly two positionals, the book and the statement file, plus --account are needed. An
    // error from positionals is reported in place of the usage text.
    if (!args.positionals(rest, error) || rest.size() != 2 || !accountName) {
        std::fprintf(stderr, "tavimo-cli statement: %s\n",
                     !error.empty() ? error.c_str() : "give a book, a statement file and --account NAME");
        return kExitUsage;
    }
    run.account = *accountName;
    run.path = rest[1];
    if (encodingName) {
        // Only utf-8, utf8 and cp932 are accepted; cp932 keeps the default encoding.
        if (*encodingName == "utf-8" || *encodingName == "utf8")
            run.encoding = EncodingUtf8;
        else if (*encodingName != "cp932") {
            std::fprintf(stderr, "tavimo-cli statement: --encoding is cp932 or utf-8\n");
            return kExitUsage;
        }
    }
    return withLedger(
        options, rest[0], run.doBook ? LedgerMode::Change : LedgerMode::Read, [&](Ledger& book) {
            // readStatement runs first, and the JSON that follows depends on the state it left in
            // run.
            const int exitCode = readStatement(book, run);
            // After a booking, so that the lines booked now read as booked.
            if (run.json && run.fileLookedAt)
                printStatementJson(book, run.file, run.doBook, run.booking ? &*run.booking : nullptr);
            return exitCode;
        });
}

int commandDefinitions(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const bool json = args.flag("--json");
    StatementSource s;
    // CSV unless --ofx is given. The column options are still parsed and checked for an OFX
    // definition.
    s.fileType = args.flag("--ofx") ? kSourceFileOfx : kSourceFileCsv;
    const std::optional<std::string> header = args.value("--header");
    const std::optional<std::string> layout = args.value("--date-layout");
    const std::optional<std::string> url = args.value("--url");
    const std::optional<std::string> kind = args.value("--kind");
    // The column options are checked in this order, and the first bad one ends the command; absent
    // ones keep the StatementSource defaults.
    if (!takeColumn(args, "--date", s.dateColumn, "definitions") ||
        !takeColumn(args, "--description", s.descriptionColumn, "definitions") ||
        !takeColumn(args, "--detail", s.detailColumn, "definitions") ||
        !takeColumn(args, "--in", s.inColumn, "definitions") ||
        !takeColumn(args, "--out", s.outColumn, "definitions") ||
        !takeColumn(args, "--balance", s.balanceColumn, "definitions"))
        return kExitUsage;
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error)) {
        std::fprintf(stderr, "tavimo-cli definitions: %s\n", error.c_str());
        return kExitUsage;
    }
    const std::string verb = takeVerb(rest, {"add", "rm", "up", "down", "recreate", "link"});
    // link takes BOOK ACCOUNT with an optional NAME; the plain list and recreate take only BOOK;
    // add, rm, up and down take BOOK NAME.
    const bool sized = verb == "link" ? rest.size() == 2 || rest.size() == 3
                                      : rest.size() == (verb.empty() || verb == "recreate" ? 1u : 2u);
    if (!sized) {
        std::fprintf(
            stderr, "tavimo-cli definitions: give BOOK, add|rm|up|down BOOK NAME, recreate BOOK or link BOOK "
                    "ACCOUNT [NAME]\n");
        return kExitUsage;
    }
    // JSON output exists only for the list, so any verb with --json is a usage error.
    if (json && !verb.empty()) {
        std::fprintf(stderr, "tavimo-cli definitions: --json is for the list only\n");
        return kExitUsage;
    }
    long number = 0;
    // number stays 0 when --header is absent, which passes the range test. The header index runs
    // from -1, meaning no header line, to 127.
    if ((header && !wholeNumber(*header, number)) || number < -1 || number > 127) {
        std::fprintf(stderr, "tavimo-cli definitions: --header takes a line index (-1 for none)\n");
        return kExitUsage;
    }
    s.headerLine = header ? int(number) : 0;
    if ((layout && !wholeNumber(*layout, number)) || number < 0 || number > 15) {
        std::fprintf(stderr, "tavimo-cli definitions: --date-layout takes 0 to 15\n");
        return kExitUsage;
    }
    // Layout numbers run from 0 to 15; without --date-layout the layout is 0.
    s.dateLayout = layout ? int(number) : 0;
    if (kind && *kind != "bank" && *kind != "card") {
        std::fprintf(stderr, "tavimo-cli definitions: --kind is bank or card\n");
        return kExitUsage;
    }
    // Without --kind the definition is marked as made by the user; bank and card select that
    // account kind.
    s.accountKind = !kind ? kSourceMadeByUser : *kind == "bank" ? kKindBank : kKindCard;

    const bool looking = verb.empty();
    // Only the plain list opens the book for reading; every verb opens it for change.
    return withLedger(options, rest[0], looking ? LedgerMode::Read : LedgerMode::Change, [&](Ledger& book) {
        // Runs for the list and for every verb, before any definition is read or changed.
        ensureStatementSources(book);
        if (looking && json) {
            printDefinitionsJson(book);
            return kExitOk;
        }
        if (looking) {
            std::printf("名前\t口座\t形式\t見出し行\t日付\t内容\t詳細\t入金\t出金\t残高\n");
            for (RecordTag* tag : statementSources(book)) {
                const StatementSource d = readStatementSource(book, tag);
                const char* accountKind = sourceAccountKind(d);
                if (accountKind == nullptr) accountKind = "-";
                // OFX definitions have no layout or columns, so their row ends after the type.
                if (d.fileType == kSourceFileOfx) {
                    std::printf("%s\t%s\tOFX\n", printable(d.name).c_str(), accountKind);
                    continue;
                }
                // CSV rows give the layout after CSV/ and the column numbers as stored, unset ones
                // included.
                std::printf("%s\t%s\tCSV/%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", printable(d.name).c_str(),
                            accountKind, d.dateLayout, d.headerLine, d.dateColumn, d.descriptionColumn,
                            d.detailColumn, d.inColumn, d.outColumn, d.balanceColumn);
            }
            return kExitOk;
        }
        if (verb == "recreate") {
            return recreateStatementSourcesAsked(book) ? kExitOk : kExitFailed;
        }
        if (verb == "link") {
            // definitions link BOOK ACCOUNT [NAME]: without a name the account is unlinked.
            RecordTag* account = rest.size() >= 2 ? accountNamed(book, rest[1]) : nullptr;
            if (!account) return kExitFailed;
            // A name that matches no definition fails instead of unlinking the account.
            RecordTag* source = rest.size() == 3 ? sourceNamed(book, rest[2]) : nullptr;
            if (rest.size() == 3 && !source) {
                std::fprintf(stderr, "tavimo-cli definitions: no definition named %s\n", rest[2].c_str());
                return kExitFailed;
            }
            return linkStatementSource(book, account, source) ? kExitOk : kExitFailed;
        }
        // For add, rm, up and down, rest[1] is the definition name.
        s.name = MString::fromUtf8(rest[1]);
        RecordTag* existing = sourceNamed(book, rest[1]);
        // rm, up and down need an existing definition; up moves it by -1 in the list order and
        // down by +1.
        if (verb == "rm" || verb == "up" || verb == "down") {
            if (!existing) {
                std::fprintf(stderr, "tavimo-cli definitions: no definition named %s\n", rest[1].c_str());
                return kExitFailed;
            }
            const bool done = verb == "rm" ? removeStatementSourceAsked(book, existing)
                                           : moveStatementSource(book, existing, verb == "up" ? -1 : 1);
            return done ? kExitOk : kExitFailed;
        }
        // Only add reaches this point. The length is counted in UTF-16 units and limited by
        // source::kNameUnits.
        if (s.name.empty() || s.name.length() > source::kNameUnits) {
            std::fprintf(stderr, "tavimo-cli definitions: a name of 1 to 20 units is needed\n");
            return kExitFailed;
        }
        // Names must stay unique for add, since a lookup by name takes the first match.
        if (existing) {
            std::fprintf(stderr, "tavimo-cli definitions: a definition named %s exists\n", rest[1].c_str());
            return kExitFailed;
        }
        // --url sets the home address and the connect address to the same text.
        if (url) s.homeAddress = s.connectAddress = MString::fromUtf8(*url);
        return addStatementSource(book, s, true) ? kExitOk : kExitFailed;
    });
}

int commandRules(Args& args) {
    const BookOptions options = takeLedgerOptions(args, Answers::FromOptions);
    const std::optional<std::string> text = args.value("--text");
    const std::optional<std::string> amount = args.value("--amount");
    const std::optional<std::string> goods = args.value("--goods");
    const bool in = args.flag("--in");
    const bool out = args.flag("--out");
    const bool settles = args.flag("--settle");
    const bool json = args.flag("--json");
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error)) {
        std::fprintf(stderr, "tavimo-cli rules: %s\n", error.c_str());
        return kExitUsage;
    }
    // Only add and rm are verbs for rules.
    const std::string verb = takeVerb(rest, {"add", "rm"});
    // rm takes BOOK N, the list and add take BOOK alone, and add also needs --goods and exactly
    // one of --text or --amount.
    if (rest.size() != (verb == "rm" ? 2u : 1u) ||
        (verb == "add" && (!goods || text.has_value() == amount.has_value()))) {
        std::fprintf(
            stderr, "tavimo-cli rules: give BOOK, add BOOK --text T|--amount N --goods NAME, or rm BOOK N\n");
        return kExitUsage;
    }
    if (json && !verb.empty()) {
        std::fprintf(stderr, "tavimo-cli rules: --json is for the list only\n");
        return kExitUsage;
    }
    ConversionRule rule;
    // Neither or both of --in and --out give both directions, and one alone gives that one: with
    // --in only, in != out and in is true, so the result is DirectionIn.
    rule.directions = in == out ? DirectionOut | DirectionIn : in ? DirectionIn : DirectionOut;
    rule.settles = settles;
    if (text) rule.text = MString::fromUtf8(*text);
    // Only add checks the text, counting UTF-16 units against rule::kTextUnits.
    if (verb == "add" && text && (rule.text.empty() || rule.text.length() > rule::kTextUnits)) {
        std::fprintf(stderr, "tavimo-cli rules: the text takes 1 to 25 units\n");
        return kExitUsage;
    }
    if (amount) {
        // The amount may have either sign. A refused amount ends with the usage code and prints no
        // message here.
        const AmountInput read = parseAmount(MString::fromUtf8(*amount).view(), AmountAnySign);
        if (read.refused) return kExitUsage;
        rule.byAmount = true;
        rule.amount = read.value;
    }
    long index = 0;
    // Rule numbers count from 1 as the list prints them; the upper bound is checked once the rules
    // are read.
    if (verb == "rm" && (!wholeNumber(rest[1], index) || index < 1)) {
        std::fprintf(stderr, "tavimo-cli rules: rm takes the number of a rule from the list\n");
        return kExitUsage;
    }

    const bool looking = verb.empty();
    return withLedger(options, rest[0], looking ? LedgerMode::Read : LedgerMode::Change, [&](Ledger& book) {
        // The rules are read once; the list numbers and the rm index both refer to this vector.
        const std::vector<RecordTag*> rules = conversionRules(book);
        if (looking && json) {
            printRulesJson(book, rules);
            return kExitOk;
        }
        if (looking) {
            std::printf("番号\t条件\t入出金\t自動入力の確定\t品名\n");
            for (size_t i = 0; i < rules.size(); ++i) {
                const ConversionRule r = readConversionRule(book, rules[i]);
                // Amount rules show their amount after a prefix, and text rules show their text.
                const std::string match = r.byAmount ? "金額=" + std::to_string(r.amount) : printable(r.text);
                // Both directions, or any value other than a single direction, show the third
                // label.
                const char* directions = r.directions == DirectionOut  ? "出金"
                                         : r.directions == DirectionIn ? "入金"
                                                                       : "入出金";
                std::printf("%zu\t%s\t%s\t%s\t%s\n", i + 1, match.c_str(), directions,
                            r.settles ? "yes" : "no", goodsName(book, r.goods).c_str());
            }
            return kExitOk;
        }
        if (verb == "rm") {
            // index is at least 1 from the earlier check. With 3 rules, rm 3 removes rules[2] and
            // rm 4 is refused.
            if (size_t(index) > rules.size()) {
                std::fprintf(stderr, "tavimo-cli rules: there is no rule %ld\n", index);
                return kExitFailed;
            }
            removeConversionRule(book, rules[size_t(index) - 1]);
            return kExitOk;
        }
        // --goods is resolved only now, inside the opened book, after every argument check has
        // passed.
        GoodsNode* node = goodsByName(book, *goods);
        if (!node) return kExitFailed;
        rule.goods = node->id();
        return addConversionRule(book, rule) ? kExitOk : kExitFailed;
    });
}

} // namespace tavimo::cli
