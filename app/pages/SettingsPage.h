// The "環境設定" page: the doors to the account, shop and settings dialogs.
#pragma once

#include "app/pages/PageFrame.h"

#include <vector>

class QPushButton;

namespace tavimo {

class PageHost;

class SettingsPage : public PageFrame {
    Q_OBJECT
public:
    SettingsPage(PageHost& host, QWidget* parent = nullptr);

    void refresh() override;

    QPushButton* accountListButton = nullptr;
    QPushButton* shopManagerButton = nullptr;
    QPushButton* accountBalancesButton = nullptr;
    QPushButton* bookSettingsButton = nullptr;
    QPushButton* environmentSettingsButton = nullptr;
    QPushButton* passwordButton = nullptr;
    QPushButton* webStatementButton = nullptr;
    QPushButton* emoneyHistoryButton = nullptr;

private:
    void manageShops();

    PageHost& host_;
    // Each button with the window command it runs (none: its own).
    std::vector<std::pair<QPushButton*, QString>> commands_;
};

} // namespace tavimo
