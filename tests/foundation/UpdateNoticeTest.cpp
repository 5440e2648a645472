// The update notice file: enciphered and read back, foreign and damaged files refused, when it is
// fetched again and which notice numbers are shown.
#include "foundation/UpdateNotice.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

TEST(UpdateNotice, ANoticeReadsBackAndForeignFilesAreRefused) {
    Notice n;
    n.number = 401;
    n.caption = u"新しい版があります";
    n.target = u"https://example.org/tavimo/";
    const std::string file = encipherNotice(n);
    ASSERT_EQ(file.size(), kNoticeSize);
    EXPECT_EQ(file.find("https"), std::string::npos); // not readable as it stands
    const std::optional<Notice> back = decipherNotice(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number, 401);
    EXPECT_EQ(back->caption, n.caption);
    EXPECT_EQ(back->target, n.target);

    // Cut to their lengths: 39 and 29 units.
    n.caption = MString(std::u16string(60, u'あ'));
    n.target = MString(std::u16string(40, u'x'));
    const std::optional<Notice> cut = decipherNotice(encipherNotice(n));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->caption.view().size(), kNoticeCaptionUnits);
    EXPECT_EQ(cut->target.view().size(), kNoticeTargetUnits);

    EXPECT_FALSE(decipherNotice(file.substr(0, 143)));
    EXPECT_FALSE(decipherNotice(file + '\0'));
    EXPECT_FALSE(decipherNotice(std::string(kNoticeSize, '\x5A')));
    std::string damaged = file;
    damaged[0] = char(damaged[0] ^ 0x40); // the first block, which holds the date
    EXPECT_FALSE(decipherNotice(damaged));
}

TEST(UpdateNotice, FetchedOnlyWhenMissingOrForcedAndTheIntervalHasPassed) {
    const MDate today = MDate::make(2026, 5, 20);
    const uint32_t sixDaysAgo = MDate::make(2026, 5, 14).word() | 401;
    const uint32_t sevenDaysAgo = MDate::make(2026, 5, 13).word();
    struct Case {
        uint32_t update;
        int interval;
        bool missing, forced, due;
    } cases[] = {
        {sixDaysAgo, 7, true, false, false},
        {sevenDaysAgo, 7, true, false, true},
        {sevenDaysAgo, 7, false, false, false}, // the copy is there: shown without a request
        {sixDaysAgo, 0, false, true, true},
        {today.word(), 0, false, true, true},
        {0, 7, true, false, true},                              // never checked
        {MDate::make(2026, 6, 1).word(), 7, true, false, true}, // a date ahead of the clock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.update << " " << c.interval << c.missing << c.forced);
        EXPECT_EQ(noticeFetchDue(c.update, today, c.interval, c.missing, c.forced), c.due);
    }
}

TEST(UpdateNotice, NumbersAbove400AreShownOnceTheOthersByTheirRange) {
    int recorded = 0;
    EXPECT_TRUE(noticeShown(401, recorded));
    EXPECT_EQ(recorded, 401);
    EXPECT_FALSE(noticeShown(401, recorded));
    EXPECT_TRUE(noticeShown(402, recorded));
    EXPECT_EQ(recorded, 402);
    for (int n : {0, 396, 398, 400})
        EXPECT_TRUE(noticeShown(n, recorded)) << n;
    for (int n : {1, 200, 395})
        EXPECT_FALSE(noticeShown(n, recorded)) << n;
    EXPECT_EQ(recorded, 402);
}

} // namespace
} // namespace tavimo
