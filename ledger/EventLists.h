// The rows of the plan, diary and event lists and of the count-down: which records a period
// shows and the texts of their columns.
#pragma once

#include "foundation/DateValue.h"
#include "foundation/MString.h"

#include <vector>

namespace tavimo {

class Ledger;
struct RecordTag;

// A month (the reference date's) or a year.
struct ListPeriod {
    bool wholeYear = false;
    int year = 0;
    int month = 0;
    MDate first() const;
    MDate last() const;
};

struct PlanRow {
    RecordTag* record = nullptr;
    bool shown = true; // the not-shown flag is clear
    MString date;      // "03月07日", "03月30日-04月02日", "25/12/28-26/01/03" ...
    MString title;
    MString time; // " 09:30-10:00"
    MString type; // "予定", "休日", "定期的な予定", "定期的な休日"
    MString memo;
};
struct DiaryRow {
    RecordTag* record = nullptr;
    bool shown = true;
    MString date; // "03月07日(金)"
    MString title;
    MString weather;
};
struct EventRow {
    RecordTag* record = nullptr;
    bool shown = true;
    MString date; // " 5月 3日", "毎月第2月曜日"
    MString title;
    MString firstYear; // "1990" or "--"
    MString lastYear;  // "->", "2030" or blank
    MString memo;
};

// The not-shown flag of a record (hidden from the calendar).
inline constexpr uint32_t kEventHiddenFlag = 0x04;

// Plans and the user's days off (kinds 11 and 12) in the period, in record order. A note that no
// longer exists is dropped from its plan.
std::vector<PlanRow> planRows(Ledger& book, const ListPeriod& period);
std::vector<DiaryRow> diaryRows(Ledger& book, const ListPeriod& period);
// Every event of kinds 9 and 10.
std::vector<EventRow> eventRows(Ledger& book);
// The date column of a plan: by its length in days and whether it crosses months or years.
MString planDateText(MDate first, MDate last);
// "快晴" .. "雪", "--" for another code.
MString weatherWord(int code);
// Switches the not-shown flag of an event; the calendar forgets what it carried over.
void toggleEventShown(Ledger& book, RecordTag* record);

// A plan marked for count-down (flag byte 54 of a plan).
inline constexpr int kCountdownFlagByte = 0;
struct CountdownRow {
    RecordTag* record = nullptr;
    int days = 0; // plan date - today
    MString date; // "2026/05/06", or "26/05/06" for today
    MString title;
    MString text;         // "今日です！", "あと   5日", "5日経過"
    bool checked = false; // passed plans start checked
};
// At most 10, in record order.
std::vector<CountdownRow> countdownRows(Ledger& book, MDate today);
// Clears the count-down mark of the plans; true when one changed.
bool clearCountdown(Ledger& book, const std::vector<RecordTag*>& plans);

} // namespace tavimo
