// A table whose columns take the width of their widest texts, found without measuring every cell:
// a year of entries has thousands of rows, and asking the style for the size of each is what a
// page waited for.
#pragma once

#include <QTableView>

namespace tavimo {

class FittedTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Every shown column as wide as its widest cell or its heading, as resizeColumnsToContents
    // makes it; only the cells whose texts come near the widest are measured in full, the
    // widest found from the count of digits of figures and the plain advance of other texts.
    void fitColumnsToWidestTexts();
};

} // namespace tavimo
