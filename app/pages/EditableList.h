// A list of a page that the window's edit commands (edit, delete, undo, copy, paste, move,
// tag, usual list) act on: the day list, the receipt list, the summary list, the summary table
// and the calendar. The list says what is selected; the commands do the work and ask the list to
// rebuild. The calendar and the receipt list handle some commands themselves.
#pragma once

#include <cstdint>

class QWidget;

namespace tavimo {

class GoodsNode;
struct RecordTag;

class EditableList {
public:
    enum class Kind { DayList, ReceiptList, SummaryList, SummaryTable, Calendar };

    virtual ~EditableList() = default;

    virtual Kind listKind() const = 0;
    // The widget that shows the list (focus goes back to it after a command).
    virtual QWidget* listWidget() = 0;
    // The entry on the current row, or null (day list, summary list).
    virtual RecordTag* currentEntry() const { return nullptr; }
    // The category or goods of the selected row of a table of totals, or null.
    virtual GoodsNode* currentGoods() const { return nullptr; }
    // The plan or holiday under the selection (calendar), or null.
    virtual RecordTag* currentEvent() const { return nullptr; }
    // The account a pasted entry takes (the account the list shows), or 0 to keep the copied one.
    virtual int32_t pasteAccount() const { return 0; }
    // Whether the current row may be deleted (the summary list's search results may not).
    virtual bool removeAllowed() const { return true; }
    // Rebuilds after a command changed the book and puts the selection on `selected` when it is
    // still shown (null: keep the row).
    virtual void rebuildAfterEdit(RecordTag* selected) = 0;

    // Commands a list carries out itself (the receipt list, the calendar); true when it did.
    virtual bool editSelection() { return false; }
    virtual bool removeSelection() { return false; }
    virtual bool copySelection() { return false; }
    virtual bool pasteSelection() { return false; }
};

} // namespace tavimo
