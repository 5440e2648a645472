// The household indicator setting (kind 48, two of them):
//   4 int32 goods id monitored (40000002 monthly spending, 40000032 savings, 40000008 monthly
//     income, or the goods of one account); 8 int16 number (0 first, 1 second); 10 byte enabled;
//   11 byte 1 as of the shown day, 0 as of the month's closing day; 12 byte 1 for the three
//   totals, 0 for an account; 13 byte 1 for savings or an account; 16 double target amount;
//   24 eight zero bytes.
#pragma once

#include <array>
#include <cstdint>

namespace tavimo {

struct IndicatorSetting {
    int number = 0;
    int32_t goods = 0;
    bool enabled = false;
    bool asOfShownDay = false;
    bool total = true;
    bool savings = false;
    double target = 0;
};

IndicatorSetting readIndicator(const uint8_t* body);
std::array<uint8_t, 64> makeIndicatorBody(const IndicatorSetting& setting);

} // namespace tavimo
