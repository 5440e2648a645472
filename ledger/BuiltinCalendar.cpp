/*
 * Holds the calendar a new book is seeded with as a compile-time table and turns each row into an
 * event body. Three constexpr helpers build the rows: fixed-day entries, entries found by a rule
 * code, and solar terms with their time of day. Because kRows is a std::array of
 * kBuiltinCalendarRowCount elements, adding or removing a row needs that constant changed too:
 * extra initializers fail to compile and missing ones leave default rows. builtinCalendarBody
 * packs a row's first year, month, day and code into the event date and its last year into the end
 * date, and builtinCalendarBodies does so for the table in order.
 */
#include "ledger/BuiltinCalendar.h"

#include <array>

namespace tavimo {

namespace {

// As a `from` year, marks a row with no starting year.
constexpr int kAny = MDate::kNoYear;
// As a `to` year, makes builtinCalendarBody leave the end date empty.
constexpr int kOnce = 0;
constexpr int kDayEarlier = 499;

// Day given, code 0.
constexpr BuiltinCalendarRow fixed(int month, int day, int from, int to, int32_t kind, const char16_t* name) {
    return {month, day, 0, from, to, kind, name, {}};
}
// Day 0, so the date comes from `code`.
constexpr BuiltinCalendarRow rule(int month, int code, int from, int to, int32_t kind, const char16_t* name) {
    return {month, 0, code, from, to, kind, name, {}};
}
// Every term row is valid from 1989 to 4000 with the solar-term kind; `offset` goes into the code
// field, so two terms can share a date and differ only there.
constexpr BuiltinCalendarRow term(int month, int day, int hour, int minute, int correction,
                                  const char16_t* name, int offset = 0) {
    return {month, day, offset, 1989, 4000, kEventSolarTerm, name, {hour, minute, correction}};
}

// Short aliases keep each table row on one line.
constexpr int H = kEventNationalHoliday;
constexpr int O = kEventDayOff;
constexpr int S = kEventSeasonal;

// Table order is the order the events are written into a new book. A holiday whose date changed
// over the years has one row per year range rather than one edited row.
constexpr std::array<BuiltinCalendarRow, kBuiltinCalendarRowCount> kRows = {{
    fixed(1, 1, 1949, 4000, H, u"元日"),
    fixed(1, 15, 1949, 1999, H, u"成人の日"),
    rule(1, 20, 2000, 4000, H, u"成人の日"),
    fixed(2, 11, 1967, 4000, H, u"建国記念の日"),
    fixed(2, 23, 2020, 4000, H, u"天皇誕生日"),
    rule(3, 38, 1949, 4000, H, u"春分の日"),
    fixed(4, 29, 1949, 1988, H, u"天皇誕生日"),
    fixed(4, 29, 1989, 2006, H, u"みどりの日"),
    fixed(4, 29, 2007, 4000, H, u"昭和の日"),
    fixed(5, 3, 1949, 4000, H, u"憲法記念日"),
    fixed(5, 4, 2007, 4000, H, u"みどりの日"),
    fixed(5, 5, 1949, 4000, H, u"こどもの日"),
    fixed(7, 20, 1996, 2002, H, u"海の日"),
    rule(7, 30, 2003, 2019, H, u"海の日"),
    fixed(7, 23, 2020, 2020, H, u"海の日"),
    fixed(7, 22, 2021, 2021, H, u"海の日"),
    rule(7, 30, 2022, 4000, H, u"海の日"),
    fixed(7, 24, 2020, 2020, H, u"スポーツの日"),
    fixed(7, 23, 2021, 2021, H, u"スポーツの日"),
    fixed(8, 11, 2016, 2019, H, u"山の日"),
    fixed(8, 10, 2020, 2020, H, u"山の日"),
    fixed(8, 8, 2021, 2021, H, u"山の日"),
    fixed(8, 11, 2022, 4000, H, u"山の日"),
    fixed(9, 15, 1966, 2002, H, u"敬老の日"),
    rule(9, 30, 2003, 4000, H, u"敬老の日"),
    rule(9, 48, 1948, 4000, H, u"秋分の日"),
    fixed(10, 10, 1966, 1999, H, u"体育の日"),
    rule(10, 20, 2000, 2019, H, u"体育の日"),
    rule(10, 20, 2022, 4000, H, u"スポーツの日"),
    fixed(11, 3, 1948, 4000, H, u"文化の日"),
    fixed(11, 23, 1948, 4000, H, u"勤労感謝の日"),
    fixed(12, 23, 1989, 2018, H, u"天皇誕生日"),
    fixed(4, 10, 1959, kOnce, O, u"休日(皇太子明仁親王の結婚の儀)"),
    fixed(2, 24, 1989, kOnce, O, u"休日(昭和天皇の大喪の礼)"),
    fixed(11, 12, 1990, kOnce, O, u"休日(即位礼正殿の儀)"),
    fixed(6, 9, 1993, kOnce, O, u"休日(皇太子徳仁親王の結婚の儀)"),
    fixed(4, 30, 2019, kOnce, O, u"国民の休日"),
    fixed(5, 1, 2019, kOnce, O, u"休日(天皇の即位の日)"),
    fixed(5, 2, 2019, kOnce, O, u"国民の休日"),
    fixed(10, 22, 2019, kOnce, O, u"休日(即位礼正殿の儀の行われる日)"),
    fixed(1, 2, 1900, 4000, O, u"年末年始"),
    fixed(1, 3, 1900, 4000, O, u"年末年始"),
    fixed(12, 31, 1900, 4000, O, u"年末年始"),
    fixed(1, 7, kAny, 4000, S, u"七草粥"),
    fixed(1, 11, kAny, 4000, S, u"鏡開き"),
    fixed(2, 14, kAny, 4000, S, u"バレンタインデー"),
    fixed(3, 3, kAny, 4000, S, u"ひな祭り"),
    fixed(3, 14, 1980, 4000, S, u"ホワイトデー"),
    fixed(4, 1, kAny, 4000, S, u"エイプリル・フール"),
    rule(5, 26, 1914, 4000, S, u"母の日"),
    fixed(6, 1, kAny, 4000, S, u"衣替え"),
    fixed(6, 5, 1994, 4000, S, u"環境の日"),
    rule(6, 36, 1916, 4000, S, u"父の日"),
    fixed(7, 7, kAny, 4000, S, u"七夕"),
    fixed(7, 15, 1873, 4000, S, u"お盆"),
    fixed(8, 15, 1873, 4000, S, u"旧盆"),
    fixed(9, 15, 2003, 4000, S, u"老人の日"),
    fixed(10, 1, kAny, 4000, S, u"衣替え"),
    fixed(10, 31, kAny, 4000, S, u"ハロウィン"),
    fixed(11, 15, kAny, 4000, S, u"七五三"),
    fixed(12, 25, kAny, 4000, S, u"クリスマス"),
    fixed(12, 31, kAny, 4000, S, u"大晦日"),
    term(1, 5, 17, 46, 38, u"小寒"),
    term(1, 20, 11, 7, 0, u"大寒"),
    term(2, 4, 5, 27, 0, u"節分", kDayEarlier),
    term(2, 4, 5, 27, 0, u"立春"),
    term(2, 19, 1, 21, 0, u"雨水"),
    term(3, 5, 23, 34, 0, u"啓蟄"),
    term(4, 5, 4, 30, 0, u"清明"),
    term(4, 20, 11, 39, 0, u"穀雨"),
    term(5, 5, 21, 54, 0, u"立夏"),
    term(5, 21, 10, 54, 0, u"小満"),
    term(6, 6, 2, 5, 0, u"芒種"),
    term(6, 21, 18, 53, 60, u"夏至"),
    term(7, 7, 12, 19, 0, u"小暑"),
    term(7, 23, 5, 45, 0, u"大暑"),
    term(8, 7, 22, 4, 0, u"立秋"),
    term(8, 23, 12, 46, 20, u"処暑"),
    term(9, 8, 0, 28, 16, u"白露"),
    term(10, 8, 16, 27, 0, u"寒露"),
    term(10, 23, 19, 35, 0, u"霜降"),
    term(11, 7, 19, 34, 0, u"立冬"),
    term(11, 22, 17, 5, 0, u"小雪"),
    term(12, 7, 12, 21, 15, u"大雪"),
    term(12, 22, 6, 22, -24, u"冬至"),
}};

} // namespace

std::span<const BuiltinCalendarRow> builtinCalendarRows() {
    return kRows;
}

EventBody builtinCalendarBody(const BuiltinCalendarRow& row) {
    // The code rides in the date's time field.
    const MDate date = MDate::make(row.from, row.month, row.day).withTimeField(row.code);
    // A kOnce row ends with an empty date; any other ends on the same month and day in its last
    // year.
    const MDate end = row.to == kOnce ? MDate() : date.withYear(row.to);
    EventBody body = makeEventBody(date, row.kind, end, row.name);
    // Only solar terms carry a time; other kinds keep the body as makeEventBody made it.
    if (row.kind == kEventSolarTerm) setSolarTermTime(body.data(), row.termTime);
    return body;
}

std::vector<EventBody> builtinCalendarBodies() {
    std::vector<EventBody> bodies;
    // One body per row, so the size is known in advance.
    bodies.reserve(kRows.size());
    for (const BuiltinCalendarRow& row : kRows)
        bodies.push_back(builtinCalendarBody(row));
    return bodies;
}

} // namespace tavimo
