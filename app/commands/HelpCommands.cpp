/*
 * Runs the help menu for the main window: help pages and the home page go through the shared
 * HelpOpener, the about box is shown modally, and the update notice is checked by an
 * UpdateNotifier that this object owns and replaces on each check. check() reads the notice
 * address from the window's settings store, makes a new notifier with the window's update
 * settings, saves the settings whenever the notifier changes them, and shows or hides the notice
 * link when it finishes. The link is an underlined blue flat button that stays hidden until a
 * check reports a notice.
 */
#include "app/commands/HelpCommands.h"

#include "app/dialogs/AboutDialog.h"
#include "app/shell/HelpOpener.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QtText.h"
#include "app/shell/UpdateNotifier.h"
#include "app/shell/WebAddresses.h"
#include "foundation/MsgBox.h"

#include <QDir>
#include <QFont>
#include <QPushButton>
#include <QSettings>

namespace tavimo {

HelpCommands::HelpCommands(MainWindow& window, QPushButton* noticeLink)
    : QObject(&window), window_(window), noticeLink_(noticeLink) {
    // HelpOpener gets a way to open the window's settings store when it needs one, rather than a
    // store itself.
    HelpOpener::instance().setStoreSource([this] { return window_.openSettingsStore(); });
    noticeLink_->hide();
    noticeLink_->setFlat(true);
    noticeLink_->setCursor(Qt::PointingHandCursor);
    QFont font = noticeLink_->font();
    font.setUnderline(true);
    if (font.pointSize() > 10) font.setPointSize(10);
    noticeLink_->setFont(font);
    noticeLink_->setStyleSheet(QStringLiteral("color: blue;"));
    connect(noticeLink_, &QPushButton::clicked, this, &HelpCommands::followNotice);
}

QString HelpCommands::localCopyPath() const {
    const QString appData = toQString(window_.folders().appData);
    if (appData.isEmpty()) return QString();
    return QDir(appData).filePath(QStringLiteral("Tavimo/") + toQString(MString(kNoticeFileName)));
}

void HelpCommands::check(int intervalDays, bool forced, bool answer) {
    QString address;
    {
        // The store lives only in this block, so it is closed again before any message or notifier
        // follows.
        const std::unique_ptr<QSettings> store = window_.openSettingsStore();
        address = noticeAddress(*store);
    }
    if (address.isEmpty() && answer) {
        // Nobody is asked until the user names the place to ask.
        MsgBox(u"更新情報の確認先が設定されていません。");
        return;
    }
    // A check still running is left alone, since deleting its notifier would cut it off; the first
    // check deletes a null pointer, which does nothing.
    if (notifier_ && notifier_->busy()) return;
    delete notifier_;
    notifier_ = new UpdateNotifier(address, localCopyPath(), window_.appSettings().update, this);
    connect(notifier_, &UpdateNotifier::updateChanged, this, [this] { window_.saveSettings(); });
    connect(notifier_, &UpdateNotifier::finished, this,
            [this, answer](bool shown) { showNotice(shown, answer); });
    notifier_->check(intervalDays, forced);
}

void HelpCommands::checkAtStartUp() {
    check(7, false, false);
}

void HelpCommands::checkUpdate() {
    check(0, true, true);
}

void HelpCommands::showNotice(bool shown, bool answer) {
    if (shown && notifier_ && notifier_->notice()) {
        noticeLink_->setText(toQString(notifier_->notice()->caption));
        noticeLink_->setToolTip(toQString(notifier_->notice()->target));
        noticeLink_->setAccessibleName(noticeLink_->text());
        noticeLink_->show();
    } else {
        noticeLink_->hide();
    }
    // Only the menu command answers in a message box; the start-up check only shows or hides the
    // link.
    if (answer)
        MsgBox(shown ? u"更新情報があります。\n「家計簿をつける」ページの下欄をご覧ください。"
                     : u"更新情報はありません。");
}

void HelpCommands::followNotice() {
    if (notifier_) notifier_->follow();
    noticeLink_->hide();
}

void HelpCommands::showHelp() {
    HelpOpener::instance().open(QStringLiteral("index"));
}

void HelpCommands::showPageHelp(int helpNumber) {
    HelpOpener::instance().openNumber(helpNumber);
}

void HelpCommands::showHomePage() {
    HelpOpener::instance().openHome();
}

void HelpCommands::showAbout() {
    AboutDialog about(&window_);
    QFont font = about.font();
    font.setPointSize(9);
    about.setFont(font);
    about.exec();
}

} // namespace tavimo
