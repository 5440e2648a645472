/*
 * Builds a page of buttons, each with its description shown beside it, that lead to the account,
 * shop and settings commands. Every button made by the local helper is recorded in commands_
 * together with the name of a window action. A click looks that action up through the host and
 * triggers it. The one button with no action name, the shop button, opens the shop dialog through
 * manageShops instead. refresh keeps each button's enabled state in step with its action, or, for
 * the shop button, with whether an open book can be edited.
 */
#include "app/pages/SettingsPage.h"

#include "app/dialogs/ShopManagerDialog.h"
#include "app/pages/PageHost.h"
#include "app/shell/BookSession.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {

SettingsPage::SettingsPage(PageHost& host, QWidget* parent)
    : PageFrame(QStringLiteral("settingsPage"), 901, parent), host_(host) {
    // Makes one button, records it in commands_ and returns it. The order of calls below is the
    // order of the grid rows. An empty action name means the caller connects the click itself.
    auto make = [this](const QString& caption, const QString& name, const QString& note,
                       const QString& action) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        button->setAccessibleDescription(note);
        button->setMinimumSize(200, 40);
        commands_.emplace_back(button, action);
        if (!action.isEmpty())
            connect(button, &QPushButton::clicked, this, [this, action] {
                if (QAction* command = host_.action(action); command && command->isEnabled())
                    command->trigger();
            });
        return button;
    };
    accountListButton = make(QStringLiteral("口座の管理"), QStringLiteral("accountListButton"),
                             QStringLiteral("口座の作成・編集・削除、表示順と表示・非表示"),
                             QStringLiteral("accountListAction"));
    shopManagerButton = make(QStringLiteral("お店の管理"), QStringLiteral("shopManagerButton"),
                             QStringLiteral("お店の並び順と利用状況"), QString());
    accountBalancesButton = make(QStringLiteral("現在の口座残高"), QStringLiteral("accountBalancesButton"),
                                 QStringLiteral("口座残高一覧"), QStringLiteral("accountBalancesAction"));
    bookSettingsButton = make(QStringLiteral("家計簿ファイルの設定"), QStringLiteral("bookSettingsButton"),
                              QStringLiteral("締め日、年度の開始月、入力方法、カレンダーの色など"),
                              QStringLiteral("bookSettingsAction"));
    environmentSettingsButton =
        make(QStringLiteral("動作環境の設定"), QStringLiteral("environmentSettingsButton"),
             QStringLiteral("起動時に開くファイル、ファイルの履歴、フォント"),
             QStringLiteral("environmentSettingsAction"));
    passwordButton = make(QStringLiteral("パスワードの設定"), QStringLiteral("passwordButton"),
                          QStringLiteral("家計簿ファイルのパスワード"), QStringLiteral("passwordAction"));
    webStatementButton = make(QStringLiteral("電子明細表のWeb取込"), QStringLiteral("webStatementButton"),
                              QStringLiteral("金融機関のホームページから取り込んだ明細表を記帳"),
                              QStringLiteral("importWebStatementAction"));
    emoneyHistoryButton = make(QStringLiteral("電子マネーの履歴取込"), QStringLiteral("emoneyHistoryButton"),
                               QStringLiteral("交通系カードや電子マネーの利用履歴を記帳"),
                               QStringLiteral("importEmoneyAction"));
    // The shop button has no action name, so this is its only click handler.
    connect(shopManagerButton, &QPushButton::clicked, this, &SettingsPage::manageShops);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each row puts the button in column 0 and its accessible description, shown as a label, in
    // column 1. The empty column 2 takes the spare width.
    for (const auto& [button, action] : commands_) {
        grid->addWidget(button, row, 0);
        auto* note = new QLabel(button->accessibleDescription(), this);
        grid->addWidget(note, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

void SettingsPage::refresh() {
    BookSession* book = host_.book();
    // Buttons with an action copy that action's enabled state. The shop button is enabled only
    // while a book is open and not read-only.
    for (const auto& [button, action] : commands_) {
        if (action.isEmpty()) {
            button->setEnabled(book && !book->isReadOnly());
        } else {
            QAction* command = host_.action(action);
            button->setEnabled(command && command->isEnabled());
        }
    }
}

void SettingsPage::manageShops() {
    BookSession* book = host_.book();
    // The book is checked again here, because it may have closed or become read-only since the
    // last refresh.
    if (!book || book->isReadOnly()) return;
    ShopManagerDialog form(book->ledger(), MDate::today(), this);
    // Only an accepted dialog tells the host the book changed.
    if (form.exec() == QDialog::Accepted) host_.bookChanged();
}

} // namespace tavimo
