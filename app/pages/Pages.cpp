#include "app/pages/Pages.h"

#include "app/pages/DayInputSheet.h"
#include "app/pages/PageFrame.h"

#include <QString>

namespace tavimo {

namespace {

struct PageInfo {
    const char* name;
    const char16_t* caption;
    int help;
};

constexpr PageInfo kPages[] = {{"inputPage", u"家計簿をつける", 101}, {"summaryPage", u"集計表　", 301},
                               {"chartPage", u"グラフ　", 430},       {"calendarPage", u"カレンダー", 501},
                               {"budgetPage", u"予算の設定", 710},    {"shoppingPage", u"買物リスト", 630},
                               {"goodsPage", u"品名の管理", 750},     {"settingsPage", u"環境設定", 901}};

PageFrame* emptyPage(Page which, QWidget* parent) {
    const PageInfo& info = kPages[int(which)];
    return new PageFrame(QString::fromLatin1(info.name), info.help, parent);
}

} // namespace

const char16_t* pageCaption(Page which) {
    return kPages[int(which)].caption;
}

PageFrame* makePage(Page which, PageHost& host, QWidget* parent) {
    (void)host;
    switch (which) {
    default:
        return emptyPage(which, parent);
    }
}

PageFrame* makeInputSheet(InputSheet which, PageHost& host, QWidget* parent) {
    switch (which) {
    case InputSheet::Day:
        return new DayInputSheet(host, parent);
    case InputSheet::Receipt:
        return new PageFrame(QStringLiteral("receiptSheet"), 101, parent);
    }
    return nullptr;
}

} // namespace tavimo
