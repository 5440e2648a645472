// What a page may ask of the window that holds it: the open book, moving the book's date,
// telling the window that the book changed, and which list the edit commands act on.
#pragma once

#include "foundation/DateValue.h"

class QAction;
class QString;

namespace tavimo {

class BookSession;
class EditableList;

// The pages in the order of their tabs, and the sheets of the input page.
enum class Page { Input, Summary, Chart, Calendar, Budget, Shopping, Goods, Settings };
enum class InputSheet { Day, Receipt };

class PageHost {
public:
    virtual ~PageHost() = default;

    // The open book, or null.
    virtual BookSession* book() const = 0;
    // The book's current date moves: the date bar and the shown page follow.
    virtual void moveToDate(MDate date) = 0;
    // The book was changed by a page or dialog: the recovery snapshot is refreshed, so that a
    // crash loses nothing, and the window's captions follow.
    virtual void bookChanged() = 0;
    // The list the edit commands act on from now on (a list calls this when it gets the focus);
    // null for none. A list that goes away calls it with null first.
    virtual void setActiveList(EditableList* list) = 0;
    virtual EditableList* activeList() const = 0;
    // Brings a page (and for the input page one of its sheets) to the front.
    virtual void showPage(Page which, InputSheet sheet = InputSheet::Day) = 0;
    // The shown page now shows another period (its dateUnit): the date bar follows.
    virtual void datePeriodChanged() {}
    // A command of the window's action list by its object name, or null.
    virtual QAction* action(const QString& objectName) const = 0;
    // Tells the user what a command did, in the status bar that screen readers read out.
    virtual void announce(const QString& text) { (void)text; }
};

} // namespace tavimo
