/*
 * Checks the byte layout of an event body and the codings built on it. Fields sit at fixed offsets
 * in little-endian order, and the title is cut at 20 UTF-16 units without splitting a surrogate
 * pair. The tag key mixes the date word, a high bit and the kind, so that events sort by day and
 * then by kind. The last test counts the built-in calendar rows by kind and spot-checks rows that
 * use rule codes, year 44 and day offsets.
 */
#include "ledger/EventRecord.h"
#include "ledger/BuiltinCalendar.h"
#include "store/LittleEndian.h"
#include "store/RecordTag.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavimo;

// Layout: date at 0, kind at 4, end date at 8, title from 12 with a terminator, flag bytes at 54
// and 55, note at 56–59, series at 60–63.
TEST(EventRecordTest, FieldsSitAtTheirOffsetsLittleEndian) {
    EventBody body = makeEventBody(MDate::make(2025, 3, 7).withTime(9, 30), kEventPlan,
                                   MDate::make(2025, 3, 9), u"歯医者");
    setEventFlagByte(body.data(), 0, 1);
    setEventFlagByte(body.data(), 1, 0xAB);
    setEventNote(body.data(), 0x01020304);
    setEventSeries(body.data(), 77);

    EXPECT_EQ(getU32(body.data()), MDate::make(2025, 3, 7).withTime(9, 30).word());
    EXPECT_EQ(body[4], kEventPlan);
    EXPECT_EQ(getU32(body.data() + 8), MDate::make(2025, 3, 9).word());
    EXPECT_EQ(getU16(body.data() + 12), u'歯');
    EXPECT_EQ(getU16(body.data() + 16), u'者');
    EXPECT_EQ(getU16(body.data() + 18), 0);
    EXPECT_EQ(body[54], 1);
    EXPECT_EQ(body[55], 0xAB);
    // Little endian: 0x01020304 puts 0x04 at byte 56 and 0x01 at byte 59.
    EXPECT_EQ(body[56], 0x04);
    EXPECT_EQ(body[59], 0x01);
    EXPECT_EQ(getI32(body.data() + 60), 77);

    EXPECT_EQ(eventTitle(body.data()), u"歯医者");
    EXPECT_EQ(eventEndDate(body.data()), MDate::make(2025, 3, 9));
    EXPECT_EQ(eventNote(body.data()), 0x01020304);
    EXPECT_EQ(eventSeries(body.data()), 77);

    // Solar-term time shares the series field: hour, minute, signed correction.
    setSolarTermTime(body.data(), {6, 22, -24});
    EXPECT_EQ(body[60], 6);
    EXPECT_EQ(body[61], 22);
    // The correction is a signed byte: −24 is stored as 256 − 24 = 0xE8.
    EXPECT_EQ(body[62], 0xE8);
    const SolarTermTime time = solarTermTime(body.data());
    EXPECT_EQ(time.hour, 6);
    EXPECT_EQ(time.minute, 22);
    EXPECT_EQ(time.correction, -24);
}

TEST(EventRecordTest, TitleIsCutToTwentyUnitsWithoutSplittingAPair) {
    struct Case {
        std::u16string title;
        std::u16string stored;
    };
    const std::u16string twenty(20, u'あ');
    const std::u16string pair = u"\U00020BB7"; // 𠮷, two units
    const Case cases[] = {
        {twenty, twenty},
        {twenty + u"い", twenty},
        {std::u16string(19, u'あ') + pair, std::u16string(19, u'あ')}, // the pair straddles the cut
        {std::u16string(18, u'あ') + pair + u"い", std::u16string(18, u'あ') + pair},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EventBody body{};
        // Every unit from the end of the stored title through unit 20 must be zero, and byte 54
        // must keep the fill.
        body.fill(0x5A); // a longer old title must not show through
        setEventTitle(body.data(), c.title);
        EXPECT_EQ(eventTitle(body.data()).str(), c.stored);
        for (size_t unit = c.stored.size(); unit < 21; ++unit)
            EXPECT_EQ(getU16(body.data() + 12 + 2 * unit), 0) << "unit " << unit;
        EXPECT_EQ(body[54], 0x5A); // the flag bytes stay
    }
}

TEST(EventRecordTest, TagKeyCarriesTheKindOnlyForADateWithoutTime) {
    const MDate day = MDate::make(2025, 5, 3);
    RecordTag tag;
    EventBody body = makeEventBody(day, kEventPlan, MDate(), u"x");
    mirrorEventTag(body.data(), tag);
    EXPECT_EQ(tag.kind, kEventPlan);
    EXPECT_EQ(tag.value, 2025);
    // For a date without time, the key is the date word with the high bit set and the kind ORed
    // into the low bits; the high bit makes the signed key negative.
    EXPECT_EQ(static_cast<uint32_t>(tag.key), day.word() | 0x80000000u | 12u);
    EXPECT_LT(tag.key, 0);

    // A time of day or a rule code stays in the key as it is.
    const MDate timed = day.withTime(10, 0);
    // A time of day or a rule code in the time field stays as it is, with only the high bit added.
    EXPECT_EQ(static_cast<uint32_t>(eventTagKey(timed, kEventPlan)), timed.word() | 0x80000000u);
    const MDate rule = MDate::make(2000, 1, 0).withTimeField(20);
    EXPECT_EQ(static_cast<uint32_t>(eventTagKey(rule, kEventNationalHoliday)), rule.word() | 0x80000000u);

    // Events of one day sort by kind; a later day sorts after.
    EXPECT_LT(eventTagKey(day, kEventSeasonal), eventTagKey(day, kEventNote));
    EXPECT_LT(eventTagKey(day, kEventNote), eventTagKey(day.nextDay(), kEventMarkerKind));
}

TEST(BuiltinCalendarTest, RowsAreEncodedAsTheTableGivesThem) {
    const std::vector<EventBody> bodies = builtinCalendarBodies();
    // 85 = 32 + 11 + 19 + 23, so every row has one of the four kinds checked.
    ASSERT_EQ(bodies.size(), 85u);
    std::map<int32_t, int> kinds;
    for (const EventBody& body : bodies)
        ++kinds[eventKind(body.data())];
    EXPECT_EQ(kinds[kEventNationalHoliday], 32);
    EXPECT_EQ(kinds[kEventDayOff], 11);
    EXPECT_EQ(kinds[kEventSeasonal], 19);
    EXPECT_EQ(kinds[kEventSolarTerm], 23);

    EXPECT_EQ(eventTitle(bodies.front().data()), u"元日");
    EXPECT_EQ(eventTitle(bodies.back().data()), u"冬至");

    // Second Monday of January from 2000 on: the code in the time field, the end the same code in 4000.
    const uint8_t* adults = bodies[2].data();
    EXPECT_EQ(eventTitle(adults), u"成人の日");
    EXPECT_EQ(eventDate(adults), MDate::make(2000, 1, 0).withTimeField(20));
    EXPECT_EQ(eventEndDate(adults), MDate::make(4000, 1, 0).withTimeField(20));

    // A one-time day off has no end date.
    const uint8_t* enthronement = bodies[37].data();
    EXPECT_EQ(eventTitle(enthronement), u"休日(天皇の即位の日)");
    EXPECT_EQ(eventDate(enthronement), MDate::make(2019, 5, 1));
    EXPECT_EQ(eventEndDate(enthronement).word(), 0u);

    // "any" is year 44.
    const uint8_t* herbs = bodies[43].data();
    EXPECT_EQ(eventTitle(herbs), u"七草粥");
    EXPECT_EQ(eventDate(herbs), MDate::make(44, 1, 7));
    EXPECT_EQ(eventEndDate(herbs).year(), 4000);

    // 節分 is 立春 one day earlier: offset 499 in the time field.
    const uint8_t* setsubun = bodies[64].data();
    EXPECT_EQ(eventTitle(setsubun), u"節分");
    EXPECT_EQ(eventDate(setsubun), MDate::make(1989, 2, 4).withTimeField(499));
    EXPECT_EQ(solarTermTime(setsubun).hour, 5);
    EXPECT_EQ(solarTermTime(setsubun).minute, 27);
    // The row after 節分 has the plain date 1989-02-04 that 節分 refers to through its time-field
    // offset.
    EXPECT_EQ(eventDate(bodies[65].data()), MDate::make(1989, 2, 4));
    EXPECT_EQ(solarTermTime(bodies.back().data()).correction, -24);
}
