// The help menu: the help pages, the home page, the update notice (its check, the link it shows
// and the check command) and the about box.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QObject>
#include <QString>

class QPushButton;

namespace tavimo {

class MainWindow;
class UpdateNotifier;

class HelpCommands : public QObject {
    Q_OBJECT
public:
    // `noticeLink` is the link that shows a notice; it stays hidden without one.
    HelpCommands(MainWindow& window, QPushButton* noticeLink);

    // Where the notice is kept: "Tavimo/RodirAde.dat" under the application-data folder.
    QString localCopyPath() const;
    UpdateNotifier* notifier() const { return notifier_; }

public slots:
    // The check of the start-up: at most every seven days, quietly.
    void checkAtStartUp();
    // "更新情報のチェック(&U)": the forced check with its answer.
    void checkUpdate();
    void followNotice();
    void showHelp();
    void showPageHelp(int helpNumber);
    void showHomePage();
    void showAbout();

private:
    void check(int intervalDays, bool forced, bool answer);
    void showNotice(bool shown, bool answer);

    MainWindow& window_;
    QPushButton* noticeLink_;
    UpdateNotifier* notifier_ = nullptr;
};

} // namespace tavimo
