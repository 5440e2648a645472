/*
 * Lets the user find a goods entry in the ledger by typed text, or register a new one under a
 * chosen place, and returns the result through chosen(). Each edit of the search text re-runs the
 * search, rebuilds the result list and recomputes the registration place. Picking a row copies its
 * name back into the edit without searching again. Accepting returns the picked row's goods, while
 * registering returns the newly made goods. The static find() wraps setUp() and exec(), and yields
 * null unless the dialog is accepted.
 */
#include "app/dialogs/GoodsSearchDialog.h"

#include "app/dialogs/GoodsPickerDialog.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/QtText.h"
#include "app/widgets/Controls.h"
#include "ledger/GoodsIds.h"
#include "ledger/GoodsTree.h"
#include "ledger/Ledger.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavimo {

namespace {} // namespace

GoodsSearchDialog::GoodsSearchDialog(Ledger& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("GoodsSearchDialog"));
    setWindowTitle(QStringLiteral("品名の検索と登録"));

    auto* nameLabel = new QLabel(QStringLiteral("品名"), this);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setAccessibleName(nameLabel->text());
    // The same limit is applied again in setUp(), so text passed in from outside is cut to the
    // length the user could type.
    searchEdit->setMaxLength(int(kGoodsSearchUnits));
    // Key presses on the edit and the list are routed to eventFilter(), which handles Down and
    // Enter itself.
    searchEdit->installEventFilter(this);
    nameLabel->setBuddy(searchEdit);
    listButton = makeButton(QStringLiteral("一覧から選択"), QStringLiteral("listButton"), this);

    headingLabel = new QLabel(this);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    resultList = new QTreeWidget(this);
    resultList->setObjectName(QStringLiteral("resultList"));
    resultList->setRootIsDecorated(false);
    resultList->setColumnCount(3);
    resultList->setHeaderLabels(
        {QStringLiteral("番号"), QStringLiteral("品名"), QStringLiteral("品名のある場所")});
    resultList->header()->setStretchLastSection(true);
    resultList->setColumnWidth(0, 56);
    resultList->setColumnWidth(1, 180);
    resultList->setMinimumSize(480, 260);
    resultList->installEventFilter(this);

    placeLabel = new QLabel(this);
    placeLabel->setObjectName(QStringLiteral("placeLabel"));
    placeLabel->setWordWrap(true);
    placeLabel->setMinimumHeight(36);
    placeButton = makeButton(QStringLiteral("登録場所変更"), QStringLiteral("placeButton"), this);
    registerButton = makeButton(QStringLiteral("品名登録"), QStringLiteral("registerButton"), this);
    okButton = makeButton(QStringLiteral("Ok"), QStringLiteral("okButton"), this);
    cancelButton = makeButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);

    auto* search = new QHBoxLayout;
    search->addWidget(nameLabel);
    search->addWidget(searchEdit, 1);
    search->addWidget(listButton);
    auto* place = new QHBoxLayout;
    place->addWidget(placeLabel, 1);
    place->addWidget(placeButton);
    place->addWidget(registerButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(headingLabel);
    layout->addWidget(resultList, 1);
    layout->addLayout(place);
    layout->addLayout(buttons);
    setTabOrder(searchEdit, listButton);
    setTabOrder(listButton, resultList);
    setTabOrder(resultList, placeButton);
    setTabOrder(placeButton, registerButton);
    setTabOrder(registerButton, okButton);
    setTabOrder(okButton, cancelButton);

    connect(searchEdit, &QLineEdit::textChanged, this, &GoodsSearchDialog::runSearch);
    connect(resultList, &QTreeWidget::currentItemChanged, this, &GoodsSearchDialog::rowChosen);
    connect(resultList, &QTreeWidget::itemDoubleClicked, this, &GoodsSearchDialog::accept);
    connect(listButton, &QPushButton::clicked, this, &GoodsSearchDialog::pickFromList);
    connect(placeButton, &QPushButton::clicked, this, &GoodsSearchDialog::changePlace);
    connect(registerButton, &QPushButton::clicked, this, &GoodsSearchDialog::registerGoods);
    connect(okButton, &QPushButton::clicked, this, &GoodsSearchDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &GoodsSearchDialog::reject);
    // Starts empty with no current goods, so the list and buttons are in a valid state even when
    // the dialog is used without find().
    setUp(QString(), nullptr, false);
}

void GoodsSearchDialog::setUp(const QString& text, GoodsNode* current, bool newEntry) {
    current_ = current;
    newEntry_ = newEntry;
    chosen_ = nullptr;
    // An empty text with a current goods opens on that goods' name, so the search shows where it
    // sits.
    const QString start = text.isEmpty() && current ? toQString(current->name()) : text;
    searchEdit->setText(start.left(int(kGoodsSearchUnits)));
    // Called explicitly because setText() emits textChanged only when the text actually changes,
    // so the list would not be rebuilt if the edit already held the start text.
    runSearch();
    searchEdit->setFocus();
}

GoodsNode* GoodsSearchDialog::find(Ledger& book, const QString& text, GoodsNode* current, bool newEntry,
                                   QWidget* parent) {
    GoodsSearchDialog dialog(book, parent);
    dialog.setUp(text, current, newEntry);
    // Anything other than Accepted yields null, even if chosen_ was set along the way.
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : nullptr;
}

void GoodsSearchDialog::runSearch() {
    const MString text = toMString(searchEdit->text());
    result_ = searchGoods(book_.goods(), text.view());
    headingLabel->setText(toQString(goodsSearchHeading(text.view())));
    // clear() and setCurrentItem() emit currentItemChanged, and filling_ makes rowChosen() ignore
    // those emissions while the list is rebuilt.
    filling_ = true;
    resultList->clear();
    // The placeholder row is enabled but not selectable. With rows empty, rowGoods() maps it to
    // null, so Ok stays disabled.
    if (result_.rows.empty()) {
        auto* none = new QTreeWidgetItem(resultList);
        none->setText(1, QStringLiteral("検索結果無"));
        none->setFlags(Qt::ItemIsEnabled);
    }
    for (const GoodsSearchRow& row : result_.rows) {
        auto* item = new QTreeWidgetItem(resultList);
        item->setText(0, toQString(row.number));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, toQString(row.name));
        item->setText(2, toQString(row.place));
        if (row.hidden)
            for (int c = 0; c < 3; ++c)
                item->setForeground(c, Qt::gray);
    }
    if (result_.selected >= 0) resultList->setCurrentItem(resultList->topLevelItem(result_.selected));
    filling_ = false;
    // With an exact match, the matched row's goods becomes the place, which requires a valid
    // selected index. Otherwise the place falls back to the goods the dialog was opened on.
    setPlace(result_.exactMatch ? result_.rows[size_t(result_.selected)].node : current_);
}

// Maps the current list item to its search row by position. It returns null when nothing is
// current or when only the placeholder is shown: for example, with no rows, index 0 is not less
// than the size 0.
GoodsNode* GoodsSearchDialog::rowGoods() const {
    const int row = resultList->indexOfTopLevelItem(resultList->currentItem());
    return row >= 0 && size_t(row) < result_.rows.size() ? result_.rows[size_t(row)].node : nullptr;
}

void GoodsSearchDialog::rowChosen() {
    if (filling_) return;
    GoodsNode* goods = rowGoods();
    if (goods) {
        // Blocks textChanged so that writing the row's name does not re-run the search and rebuild
        // the list under the row just picked.
        const QSignalBlocker quiet(searchEdit);
        searchEdit->setText(toQString(goods->name()));
        setPlace(goods);
    }
    updateButtons();
}

void GoodsSearchDialog::setPlace(GoodsNode* place) {
    place_ = place;
    placeLabel->setText(toQString(registrationPlaceText(place_)));
    updateButtons();
}

void GoodsSearchDialog::updateButtons() {
    // Ok needs a real result row. Registering needs non-empty text and a place to put the new
    // goods.
    okButton->setEnabled(rowGoods() != nullptr);
    registerButton->setEnabled(!searchEdit->text().isEmpty() && place_ != nullptr);
}

void GoodsSearchDialog::accept() {
    // For the balance-adjustment goods no row is needed. A new entry keeps it, while an existing
    // entry closes with nothing chosen, so find() returns null.
    if (current_ && current_->id() == kIdBalanceAdjustment) {
        // The balance setting stays for a new entry; an existing entry cannot become one.
        chosen_ = newEntry_ ? current_ : nullptr;
        QDialog::accept();
        return;
    }
    GoodsNode* goods = rowGoods();
    // Without a row the dialog stays open. This also covers Enter on the list and a double-click
    // on the placeholder.
    if (!goods) return;
    // The goods is unhidden before it is handed back, so the caller gets a visible goods.
    unhideGoods(book_.goods(), goods);
    chosen_ = goods;
    QDialog::accept();
}

void GoodsSearchDialog::registerGoods() {
    const MString name = toMString(searchEdit->text());
    GoodsNode* made = registerGoodsAt(book_, name.view(), place_);
    // On failure the dialog stays open with focus in the edit so the name can be corrected.
    if (!made) {
        searchEdit->setFocus();
        return;
    }
    chosen_ = made;
    QDialog::accept();
}

void GoodsSearchDialog::changePlace() {
    GoodsPickerDialog picker(book_, this);
    connect(&picker, &GoodsPickerDialog::helpRequested, &HelpOpener::instance(), &HelpOpener::open);
    picker.setPlaceOnly(true);
    picker.setUp(QStringLiteral("登録場所の選択"), place_);
    // Cancelling the picker, or accepting it with nothing chosen, leaves the current place
    // unchanged.
    if (picker.exec() != QDialog::Accepted || !picker.chosen()) return;
    // A place that cannot take goods is ignored without a message, and the old place stays.
    if (!placeTakesGoods(picker.chosen())) return;
    setPlace(picker.chosen());
}

void GoodsSearchDialog::pickFromList() {
    // Kept so that cancelling the picker restores what was typed. Either way setText() may re-run
    // the search.
    const QString before = searchEdit->text();
    GoodsPickerDialog picker(book_, this);
    connect(&picker, &GoodsPickerDialog::helpRequested, &HelpOpener::instance(), &HelpOpener::open);
    picker.setPlaceOnly(true);
    picker.setUp(QString(), current_, searchEdit);
    const bool taken = picker.exec() == QDialog::Accepted && picker.chosen();
    searchEdit->setText(taken ? toQString(picker.chosen()->name()) : before);
    searchEdit->setFocus();
}

bool GoodsSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == searchEdit) {
        // Down moves into the list only when there are real rows, not onto the placeholder.
        if (key->key() == Qt::Key_Down && !result_.rows.empty()) {
            resultList->setFocus();
            return true;
        }
        // Enter in the edit copies the current row's name and place without closing. Focus moves
        // to the list only when there are several rows to choose from. The key is consumed either
        // way, so the line edit never receives it.
        if (enter) {
            if (GoodsNode* goods = rowGoods()) {
                const bool several = result_.rows.size() > 1;
                const QSignalBlocker quiet(searchEdit);
                searchEdit->setText(toQString(goods->name()));
                setPlace(goods);
                if (several) resultList->setFocus();
            }
            return true;
        }
    }
    // Enter in the list acts like Ok.
    if (watched == resultList && enter) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows triggered by the program position the dialog, not ones from the window system
    // such as restoring it.
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
