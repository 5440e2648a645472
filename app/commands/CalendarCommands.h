// The calendar commands of the window's menus: the plan and event list, the count-down and the
// new plan.
#pragma once

class QWidget;

namespace tavimo {

class PageHost;

// "予定・行事の一覧(&E)": afterwards the shown page is refreshed.
void openEventList(PageHost& host, QWidget* parent);
// "カウントダウン&Today": a double-clicked plan's day becomes the current date.
void openCountdown(PageHost& host, QWidget* parent);
// "予定・休日の新規作成(&A)": the plan dialog on the current date.
void createPlan(PageHost& host, QWidget* parent);
// "日記・メモの編集(&D)" away from the calendar: the diary of the book's current date.
void editDiaryOfCurrentDate(PageHost& host, QWidget* parent);

} // namespace tavimo
