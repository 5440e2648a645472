/*
 * Maps each Page and InputSheet value to the widget that shows it. kPages, indexed by the enum
 * value, supplies object names, tab captions and help numbers. Pages with a class of their own are
 * built here; the input page and any unlisted page get a bare PageFrame.
 */
#include "app/pages/Pages.h"

#include "app/pages/BudgetPage.h"
#include "app/pages/CalendarPage.h"
#include "app/pages/ChartPage.h"
#include "app/pages/DayInputSheet.h"
#include "app/pages/GoodsTreePage.h"
#include "app/pages/PageFrame.h"
#include "app/pages/ReceiptSheet.h"
#include "app/pages/SettingsPage.h"
#include "app/pages/ShoppingListPage.h"
#include "app/pages/SummaryPage.h"

#include <QString>

namespace tavimo {

namespace {

struct PageInfo {
    const char* name;
    const char16_t* caption;
    int help;       // the page's help for F1
    int helpButton; // the help the page's help button opens; 0: the page has none
};

// The rows follow the order of Page: kPages[int(Page::Shopping)] is row 5, so a new page needs a
// row at its place.
constexpr PageInfo kPages[] = {
    {"inputPage", u"家計簿をつける", 101, 101}, {"summaryPage", u"集計表　", 301, 301},
    {"chartPage", u"グラフ　", 430, 430},       {"calendarPage", u"カレンダー", 501, 510},
    {"budgetPage", u"予算の設定", 710, 710},    {"shoppingPage", u"買物リスト", 630, 0},
    {"goodsPage", u"品名の管理", 750, 750},     {"settingsPage", u"環境設定", 901, 0}};

// A frame carrying only the table's name and F1 help number; the caller fills it.
PageFrame* emptyPage(Page which, QWidget* parent) {
    const PageInfo& info = kPages[int(which)];
    return new PageFrame(QString::fromLatin1(info.name), info.help, parent);
}

} // namespace

const char16_t* pageCaption(Page which) {
    return kPages[int(which)].caption;
}

int pageHelpButtonNumber(Page which) {
    return kPages[int(which)].helpButton;
}

// Of the pages built here, only ChartPage takes its name and help number from the table; the
// others set their own.
PageFrame* makePage(Page which, PageHost& host, QWidget* parent) {
    switch (which) {
    case Page::Chart:
        return new ChartPage(host, QString::fromLatin1(kPages[int(which)].name), kPages[int(which)].help,
                             parent);
    case Page::Budget:
        return new BudgetPage(host, parent);
    case Page::Calendar:
        return new CalendarPage(host, parent);
    case Page::Shopping:
        return new ShoppingListPage(host, parent);
    case Page::Goods:
        return new GoodsTreePage(host, parent);
    case Page::Settings:
        return new SettingsPage(host, parent);
    case Page::Summary:
        return new SummaryPage(host, parent);
    // The default case covers Page::Input, whose sheets come from makeInputSheet.
    default:
        return emptyPage(which, parent);
    }
}

PageFrame* makeInputSheet(InputSheet which, PageHost& host, QWidget* parent) {
    switch (which) {
    case InputSheet::Day:
        return new DayInputSheet(host, parent);
    case InputSheet::Receipt:
        return new ReceiptSheet(host, parent);
    }
    // Reached only for a value outside InputSheet.
    return nullptr;
}

} // namespace tavimo
