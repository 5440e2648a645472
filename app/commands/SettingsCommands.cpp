// The settings menu's dialogs: accounts, balances, the user's environment and the book's own
// settings; afterwards the window takes the changes over and the shown page is built again.
#include "app/dialogs/AccountBalancesWindow.h"
#include "app/dialogs/AccountListDialog.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/EnvironmentSettingsDialog.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QtText.h"
#include "foundation/DateValue.h"

#include <QSettings>
#include <QTabWidget>

namespace tavimo {

void MainWindow::manageAccounts() {
    if (!book_ || book_->isReadOnly()) return;
    AccountListDialog form(book_->ledger(), this);
    form.exec();
    bookChanged();
    // Account totals are built again with the shown page.
    moveToDate(book_->currentDate());
}

void MainWindow::showAccountBalances() {
    if (!book_) return;
    AccountBalancesWindow form(book_->ledger(), MDate::today(), this);
    form.exec();
}

void MainWindow::editEnvironmentSettings() {
    EnvironmentLinks links;
    links.dataFolder = toQString(folders().data);
    links.sharedFolder = toQString(folders().sharedDocuments);
    links.openStore = [this] { return openSettingsStore(); };
    links.copyGoodsFile = [this](GoodsFileCopy copy, const QString& folder) {
        return createGoodsFile(copy, folder);
    };
    EnvironmentSettingsDialog form(settings_, links, this);
    if (form.exec() != QDialog::Accepted) {
        // A cleared history stays cleared.
        updateFileHistory();
        return;
    }
    saveSettings();
    applyLook();
    updateFileHistory();
    if (book_) moveToDate(book_->currentDate());
}

void MainWindow::editBookSettings() {
    editBookSettingsOn(pageTabs->currentIndex() == int(Page::Calendar) ? BookSettingsDialog::CalendarTab
                                                                       : BookSettingsDialog::GeneralTab);
}

void MainWindow::editBookSettingsOn(int tab) {
    if (!book_ || book_->isReadOnly()) return;
    BookSettingsDialog form(book_->ledger(), book_->path(), BookSettingsDialog::Tab(tab), this);
    if (form.exec() != QDialog::Accepted) return;
    applyLook();
    bookChanged();
    // A new closing day or first month changes every period the views show.
    moveToDate(book_->currentDate());
}

} // namespace tavimo
