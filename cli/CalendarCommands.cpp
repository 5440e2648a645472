// tavimo-cli calendar, holidays and event: the book's calendar day by day, the days off of a
// year, and adding, listing and deleting the user's events and plans.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "foundation/DateFormat.h"
#include "foundation/DateParse.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "ledger/EventOps.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavimo::cli {

namespace {

// The accepted year range for --month, --year and every date option.
constexpr int kFirstYear = 1753;
constexpr int kLastYear = 3999;
// The parts of an event's text the listings show: times, title, years counted, note, term.
constexpr int kShownParts =
    kEventTextStartTime | kEventTextEndTime | kEventTextYears | kEventTextNote | kEventTextTerm;

// One field of a line: no tabs or line breaks, and no blanks at its ends (the event text keeps a
// blank before the title and after a term for the calendar cells).
std::string oneLine(std::string text) {
    // Example: " a\tb " becomes "a b" after replacing the tab and trimming the ends.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    // find_last_not_of cannot fail here, because a non-blank character was found above.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string weekdayOf(MDate date) {
    return MString(weekdayName(date.weekday())).toUtf8();
}

// "2025" or "2025-03" as numbers; false when the text is no such thing or out of range.
bool parseYearMonth(const std::string& text, bool withMonth, int& year, int& month) {
    const size_t dash = text.find('-');
    const std::string yearText = withMonth ? text.substr(0, dash) : text;
    // Traces: "2025-03" has dash 4, year text "2025" and two characters after the dash, giving
    // year 2025 and month 3. "2025-" has zero characters after the dash, so atoi gives month 0,
    // which the range check rejects. Without a month, the whole text must be four characters.
    if (yearText.size() != 4 || (withMonth && (dash == std::string::npos || text.size() - dash - 1 > 2)))
        return false;
    for (char c : text.substr(0, withMonth ? std::string::npos : 4))
        if ((c < '0' || c > '9') && c != '-') return false;
    year = std::atoi(yearText.c_str());
    month = withMonth ? std::atoi(text.c_str() + dash + 1) : 1;
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
}

std::string eventLine(Ledger& book, const DayEvent& event, MDate day) {
    // A tagged event's text comes from its record; an untagged one, made by the calendar's rules,
    // uses its own body.
    if (event.tag) return oneLine(eventText(book, event.tag, day, kShownParts).toUtf8());
    return oneLine(eventText(event.body.data(), day, kShownParts).toUtf8());
}

// What kind of day off: a national holiday, the substitute and citizens' holidays the rules make,
// or another day off of the calendar.
const char* dayOffKind(const DayEvent& event) {
    if (event.kind() == kEventNationalHoliday) return "national";
    // An untagged day off is a substitute holiday only when its title matches that name; any other
    // untagged day off counts as a citizens' holiday.
    if (!event.tag) return event.title() == u"振替休日" ? "substitute" : "citizens";
    return "other";
}

std::string joinNames(const std::vector<std::string>& names, const char* separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

std::string jsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items)
        out += (out.size() > 1 ? ", " : "") + jsonString(item);
    return out + "]";
}

std::string jsonOrNull(const std::optional<std::string>& text) {
    return text ? jsonString(*text) : "null";
}

void printEvent(Ledger& book, RecordTag* event, bool json, bool last) {
    const uint8_t* b = book.record(event);
    const MDate start = eventDate(b);
    const MDate end = eventEndDate(b);
    const std::string title = eventTitle(b).toUtf8();
    const int32_t noteSlot = eventNote(b);
    const std::string note = noteSlot ? book.text(noteSlot).toUtf8() : std::string();
    const std::string label = MString(eventKindLabel(event->kind)).toUtf8();
    // A date key of 0 means no end date. It prints as null in JSON and as an empty field in the
    // tab output.
    const std::string endText = end.dateKey() != 0 ? formatDate(end) : std::string();
    if (json) {
        std::printf("  {\"slot\": %d, \"kind\": %d, \"label\": %s, \"date\": %s, \"end\": %s, \"title\": %s, "
                    "\"note\": %s, \"series\": %d, \"countYears\": %s}%s\n",
                    event->slot, event->kind, jsonString(label).c_str(),
                    jsonString(formatDate(start)).c_str(),
                    end.dateKey() != 0 ? jsonString(endText).c_str() : "null", jsonString(title).c_str(),
                    jsonString(note).c_str(), eventSeries(b), eventFlagByte(b, 0) ? "true" : "false",
                    last ? "" : ",");
        return;
    }
    // Tab columns: slot, kind, label, start, end, title, note, series.
    std::printf("%d\t%d\t%s\t%s\t%s\t%s\t%s\t%d\n", event->slot, event->kind, label.c_str(),
                formatDate(start).c_str(), endText.c_str(), oneLine(title).c_str(), oneLine(note).c_str(),
                eventSeries(b));
}

// The user's events: kinds 9-12 and 22 (the calendar's own holidays and terms are not listed).
bool isUserEvent(const RecordTag* tag) {
    // Kinds 9 to 12 are taken as one range from kEventSeasonal to kEventPlan.
    return (tag->kind >= kEventSeasonal && tag->kind <= kEventPlan) || tag->kind == kEventNote;
}

bool overlaps(const uint8_t* body, MDate from, MDate to) {
    const MDate start = eventDate(body);
    const MDate end = eventEndDate(body);
    const int32_t kind = eventKind(body);
    if (kind == kEventSeasonal || kind == kEventAnniversary) {
        // A yearly or monthly event counts in the years it is valid (year 44: every year).
        const int firstYear = start.year() == MDate::kNoYear ? 0 : start.year();
        const int lastYear = end.dateKey() == 0 ? start.year() : end.year();
        return (from.isNull() || lastYear >= from.year()) && (to.isNull() || firstYear <= to.year());
    }
    const uint32_t first = start.dateKey();
    // A missing or earlier end date makes the event a single day at its start. For example, start
    // 2025-03-10 with end key 0 gives first and last both 2025-03-10.
    const uint32_t last = std::max(first, end.dateKey());
    return (from.isNull() || last >= from.dateKey()) && (to.isNull() || first <= to.dateKey());
}

// Every option of the event commands, taken before the words are read.
struct EventOptions {
    // Options shared by add, list and rm. Each subcommand rejects the ones it does not use.
    BookOptions access;
    bool json = false;
    bool everyYear = false;
    bool countYears = false;
    bool wholeSeries = false;
    std::optional<std::string> date, to, from, title, kind, note;
};

EventOptions takeEventOptions(Args& args) {
    EventOptions o;
    // The event commands take no --yes/--no: a question is refused.
    o.access = takeLedgerOptions(args, Answers::Refused);
    o.json = args.flag("--json");
    o.everyYear = args.flag("--every-year");
    o.countYears = args.flag("--count-years");
    o.wholeSeries = args.flag("--all-of-series");
    // Every option is read before the words, so a word left for positionals is either a real
    // positional or an unknown option.
    o.date = args.value("--date");
    o.to = args.value("--to");
    o.from = args.value("--from");
    o.title = args.value("--title");
    o.kind = args.value("--kind");
    o.note = args.value("--note");
    return o;
}

// None after a usage message when the text is not a date; a null date when there is no text.
std::optional<MDate> dateOf(const std::optional<std::string>& text, const char* command, const char* name) {
    // No text gives a null date, meaning "not given". nullopt is kept for text that is not a date.
    if (!text) return MDate();
    const MDate date = parseDate(MString::fromUtf8(*text).view());
    if (date.isNull() || date.year() < kFirstYear || date.year() > kLastYear || date.month() == 0 ||
        date.day() == 0) {
        std::fprintf(stderr, "tavimo-cli %s: %s is not a date: %s\n", command, name, text->c_str());
        return std::nullopt;
    }
    return date;
}

int eventAdd(const EventOptions& o, const std::string& path) {
    const std::optional<MDate> date = dateOf(o.date, "event add", "--date");
    std::optional<MDate> to = dateOf(o.to, "event add", "--to");
    if (!date || !to) return kExitUsage;
    // A missing or non-numeric --kind gives 0, which fails the kind check below, so --kind is in
    // effect required.
    const int kind = o.kind ? std::atoi(o.kind->c_str()) : 0;
    const char* usage = nullptr;
    // Checks run in order and only the first failing one is reported. For example, with neither
    // --date nor --title, only "give --date" is printed.
    if (date->isNull())
        usage = "give --date";
    else if (!o.title)
        usage = "give --title";
    else if (kind != kEventSeasonal && kind != kEventAnniversary && kind != kEventHolidayPlan &&
             kind != kEventPlan && kind != kEventNote)
        usage = "--kind must be 9, 10, 11, 12 or 22";
    else if (!to->isNull() && kind != kEventHolidayPlan && kind != kEventPlan)
        usage = "--to is for plans (kinds 11 and 12)";
    else if (o.everyYear && kind != kEventSeasonal && kind != kEventAnniversary)
        usage = "--every-year is for yearly events (kinds 9 and 10)";
    else if (o.countYears && (kind != kEventAnniversary || !o.everyYear))
        usage = "--count-years needs --every-year and kind 10";
    else if (o.json || o.from || o.wholeSeries)
        usage = "--json, --from and --all-of-series are not for add";
    if (usage) {
        std::fprintf(stderr, "tavimo-cli event add: %s\n", usage);
        return kExitUsage;
    }
    const MString titleText = MString::fromUtf8(*o.title);
    // A blank title is refused before the book is opened, so nothing is touched.
    if (titleText.isBlank()) {
        MsgBox(u"「件名」が空欄です。");
        return kExitFailed;
    }
    return withLedger(o.access, path, LedgerMode::Change, [&](Ledger& book) -> Outcome {
        // A day may hold only one note. The book is closed unchanged when one already exists.
        if (kind == kEventNote)
            for (RecordTag* tag : eventRecords(book))
                if (tag->kind == kEventNote && eventDate(book.record(tag)).sameDay(*date)) {
                    std::fprintf(stderr, "tavimo-cli event add: %s already has a note (slot %d)\n",
                                 formatDate(*date).c_str(), tag->slot);
                    book.closeWithoutSaving();
                    return kExitFailed;
                }
        MDate first = *date, last = *to;
        // A span given backwards is meant forwards.
        if (!last.isNull() && last.before(first)) std::swap(first, last);
        const MString noteText = o.note ? MString::fromUtf8(*o.note) : MString();
        RecordTag* event = createEvent(book, first, titleText.view(), kind, noteText.view());
        if (!event) {
            std::fprintf(stderr, "tavimo-cli event add: the event was not made\n");
            book.closeWithoutSaving();
            return kExitFailed;
        }
        uint8_t* b = book.record(event);
        // A span ending on its start day gets no end date, so it is stored like a single-day
        // event.
        if (!last.isNull() && !last.sameDay(first)) setEventEndDate(b, last);
        // --to is allowed only for kinds 11 and 12 and --every-year only for 9 and 10, so at most
        // one of these two lines sets the end date.
        if (o.everyYear) setEventEndDate(b, first.withYear(4000));
        if (o.countYears) setEventFlagByte(b, 0, 1);
        // The event is marked changed before returning, so that withLedger's close writes it and
        // the calendar is recomputed.
        book.markChanged(event);
        book.calendarChanged();
        const std::string line = oneLine(eventText(book, event, first, kShownParts).toUtf8());
        return {kExitOk, std::to_string(event->slot) + "\t" + formatDate(first) + "\t" + line + "\n"};
    });
}

int eventList(const EventOptions& o, const std::string& path) {
    const std::optional<MDate> from = dateOf(o.from, "event list", "--from");
    const std::optional<MDate> to = dateOf(o.to, "event list", "--to");
    if (!from || !to) return kExitUsage;
    if (o.date || o.title || o.kind || o.note || o.everyYear || o.countYears || o.wholeSeries) {
        std::fprintf(stderr, "tavimo-cli event list: takes only --from, --to and --json\n");
        return kExitUsage;
    }
    return withLedger(o.access, path, LedgerMode::Read, [&](Ledger& book) {
        std::vector<RecordTag*> shown;
        for (RecordTag* tag : eventRecords(book))
            if (isUserEvent(tag) && overlaps(book.record(tag), *from, *to)) shown.push_back(tag);
        if (o.json) std::printf("[\n");
        for (size_t i = 0; i < shown.size(); ++i)
            printEvent(book, shown[i], o.json, i + 1 == shown.size());
        if (o.json) std::printf("]\n");
        return kExitOk;
    });
}

int eventRemove(const EventOptions& o, const std::string& path, const std::string& slotText) {
    if (o.date || o.to || o.from || o.title || o.kind || o.note || o.everyYear || o.countYears || o.json) {
        std::fprintf(stderr, "tavimo-cli event rm: takes only --all-of-series\n");
        return kExitUsage;
    }
    char* end = nullptr;
    const long slot = std::strtol(slotText.c_str(), &end, 10);
    // strtol's end pointer rejects trailing text such as "12a". Empty text, zero, negatives and
    // values beyond int32 are also refused.
    if (slotText.empty() || *end != '\0' || slot <= 0 || slot > INT32_MAX) {
        std::fprintf(stderr, "tavimo-cli event rm: %s is not a slot number\n", slotText.c_str());
        return kExitUsage;
    }
    return withLedger(o.access, path, LedgerMode::Change, [&](Ledger& book) {
        RecordTag* event = book.tags().findSlot(int32_t(slot));
        // Only the user's events can be removed. Any other slot closes the book unchanged.
        if (!isEventRecord(event) || !isUserEvent(event)) {
            std::fprintf(stderr, "tavimo-cli event rm: slot %ld holds no event of kind 9-12 or 22\n", slot);
            book.closeWithoutSaving();
            return kExitFailed;
        }
        const EventDeletion deletion = deleteEvent(
            book, event, o.wholeSeries ? EventDeleteMode::Silently : EventDeleteMode::ThisDayOnly);
        for (const RemovedEvent& removed : deletion.removed)
            std::printf("removed %d\t%s\t%s\n", removed.slot,
                        formatDate(eventDate(removed.body.data())).c_str(),
                        oneLine(eventTitle(removed.body.data()).toUtf8()).c_str());
        // When deletion is not done, the exit is 1, but withLedger still closes the book.
        return deletion.done ? kExitOk : kExitFailed;
    });
}

// Each day of a month: day type, days off, events, solar term, note.
void printCalendar(Ledger& book, int year, int month, bool json) {
    if (json) std::printf("[\n");
    // Day after day, so that a holiday carried over from the days before is seen.
    for (MDate day = MDate::make(year, month, 1); day.month() == month; day = day.nextDay()) {
        const DayInfo* info = book.dayInfo(day);
        if (!info) continue;
        std::vector<std::string> daysOff, further;
        for (const DayEvent& e : info->daysOff)
            daysOff.push_back(oneLine(e.title().toUtf8()));
        for (const DayEvent& e : info->furtherEvents)
            further.push_back(eventLine(book, e, day));
        std::optional<std::string> first, term, note;
        if (info->firstEvent) first = eventLine(book, *info->firstEvent, day);
        if (info->solarTerm) term = oneLine(info->solarTerm->title().toUtf8());
        if (info->note) note = eventLine(book, *info->note, day);
        // The last day is known when the next day leaves the month; it is used to drop JSON's
        // trailing comma.
        const bool lastDay = day.nextDay().month() != month;
        if (json) {
            std::printf(
                "  {\"date\": %s, \"weekday\": %s, \"dayType\": %d, \"colourType\": %d, \"daysOff\": %s, "
                "\"firstEvent\": %s, \"solarTerm\": %s, \"furtherEvents\": %s, \"note\": %s}%s\n",
                jsonString(formatDate(day)).c_str(), jsonString(weekdayOf(day)).c_str(), info->dayType,
                info->colourType, jsonList(daysOff).c_str(), jsonOrNull(first).c_str(),
                jsonOrNull(term).c_str(), jsonList(further).c_str(), jsonOrNull(note).c_str(),
                lastDay ? "" : ",");
            continue;
        }
        // Tab columns: date, weekday, day type, days off, first event, solar term, further events
        // and note. colourType is only in JSON.
        std::printf("%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\n", formatDate(day).c_str(), weekdayOf(day).c_str(),
                    info->dayType, joinNames(daysOff, "、").c_str(), first.value_or("").c_str(),
                    term.value_or("").c_str(), joinNames(further, " / ").c_str(), note.value_or("").c_str());
    }
    if (json) std::printf("]\n");
}

// The days off of a year with their names and kinds.
void printHolidays(Ledger& book, int year, bool json) {
    std::vector<std::string> lines;
    for (MDate day = MDate::make(year, 1, 1); day.year() == year; day = day.nextDay()) {
        const DayInfo* info = book.dayInfo(day);
        if (!info || info->daysOff.empty()) continue;
        std::vector<std::string> names, kinds;
        std::string entries;
        for (const DayEvent& e : info->daysOff) {
            const std::string name = oneLine(e.title().toUtf8());
            names.push_back(name);
            kinds.push_back(dayOffKind(e));
            // The JSON entries are built for every day off, even when plain text is printed.
            entries += std::string(entries.empty() ? "" : ", ") + "{\"name\": " + jsonString(name) +
                       ", \"kind\": " + jsonString(dayOffKind(e)) + "}";
        }
        if (json)
            lines.push_back("  {\"date\": " + jsonString(formatDate(day)) + ", \"weekday\": " +
                            jsonString(weekdayOf(day)) + ", \"daysOff\": [" + entries + "]}");
        else
            lines.push_back(formatDate(day) + "\t" + weekdayOf(day) + "\t" + joinNames(names, "、") + "\t" +
                            joinNames(kinds, ","));
        if (day.month() == 12 && day.day() == 31) break; // the last day stays in the year
    }
    if (json) std::printf("[\n");
    for (size_t i = 0; i < lines.size(); ++i)
        std::printf("%s%s\n", lines[i].c_str(), json && i + 1 < lines.size() ? "," : "");
    if (json) std::printf("]\n");
}

} // namespace

int commandCalendar(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    const std::optional<std::string> monthText = args.value("--month");
    // The book word is read only after every option, because takeWords fails on any option left.
    const auto words = takeWords(args, "calendar");
    if (!words) return kExitUsage;
    int year = 0, month = 0;
    // Example: "--month 2025-03" gives year 2025 and month 3. A missing or malformed value is a
    // usage error before the book is opened.
    if (!monthText || !parseYearMonth(*monthText, true, year, month)) {
        std::fprintf(stderr, "tavimo-cli calendar: give --month YYYY-MM (years %d-%d)\n", kFirstYear,
                     kLastYear);
        return kExitUsage;
    }
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        printCalendar(book, year, month, json);
        return kExitOk;
    });
}

int commandHolidays(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeLedgerOptions(args, Answers::Refused);
    const std::optional<std::string> yearText = args.value("--year");
    const auto words = takeWords(args, "holidays");
    if (!words) return kExitUsage;
    int year = 0, month = 0;
    if (!yearText || !parseYearMonth(*yearText, false, year, month)) {
        std::fprintf(stderr, "tavimo-cli holidays: give --year YYYY (%d-%d)\n", kFirstYear, kLastYear);
        return kExitUsage;
    }
    return withLedger(options, (*words)[0], LedgerMode::Read, [&](Ledger& book) {
        printHolidays(book, year, json);
        return kExitOk;
    });
}

int commandEvent(Args& args) {
    const EventOptions options = takeEventOptions(args);
    std::vector<std::string> words;
    std::string error;
    // Words are taken directly, not through takeWords, because rm needs three and the others need
    // two.
    if (!args.positionals(words, error)) {
        std::fprintf(stderr, "tavimo-cli event: %s\n", error.c_str());
        return kExitUsage;
    }
    const std::string what = words.empty() ? std::string() : words[0];
    // Words are the subcommand, the book and, for rm only, the slot. Any other count falls through
    // to the usage message.
    if (what == "add" && words.size() == 2) return eventAdd(options, words[1]);
    if (what == "list" && words.size() == 2) return eventList(options, words[1]);
    if (what == "rm" && words.size() == 3) return eventRemove(options, words[1], words[2]);
    std::fprintf(stderr, "tavimo-cli event: give add BOOK, list BOOK or rm BOOK SLOT\n");
    return kExitUsage;
}

} // namespace tavimo::cli
