/*
 * Shows a four-tab settings dialog (font, start-up book file, goods-name file copies, web
 * addresses) over a caller-owned AppSettings and an EnvironmentLinks bundle. The constructor
 * builds every widget first, then loads values from settings_ and from the store that
 * links_.openStore returns, and only then connects signals. Start-up choice, history flag, font
 * and addresses stay in the widgets and in font_, fontChanged_ and fontReset_ until accept writes
 * them back. Clearing the history and copying the goods file act through links_ at once, so Cancel
 * does not undo them.
 */
#include "app/dialogs/EnvironmentSettingsDialog.h"

#include "app/shell/AppSettings.h"
#include "app/shell/DialogPlacement.h"
#include "app/shell/FileNames.h"
#include "app/shell/Prompts.h"
#include "app/shell/WebAddresses.h"
#include "app/widgets/Controls.h"
#include "foundation/MsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavimo {

namespace {

// Longest path, in characters, that can be typed into fileEdit.
constexpr int kFileMaxLength = 512;

} // namespace

// The order below matters: showFont and startChoiceChanged touch widgets, so the values section
// must come after all widgets exist.
EnvironmentSettingsDialog::EnvironmentSettingsDialog(AppSettings& settings, EnvironmentLinks links,
                                                     QWidget* parent)
    : QDialog(parent), settings_(settings), links_(std::move(links)) {
    setObjectName(QStringLiteral("EnvironmentSettingsDialog"));
    setWindowTitle(QStringLiteral("動作環境の設定"));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(windowTitle());
    tabs->tabBar()->setAccessibleName(windowTitle());

    // ---- font ----
    auto* fontPage = new QWidget(tabs);
    fontLabel = new QLabel(fontPage);
    fontLabel->setObjectName(QStringLiteral("fontLabel"));
    sampleLabel = new QLabel(QStringLiteral("タビモ家計簿　Aa あア亜 12,345円"), fontPage);
    sampleLabel->setObjectName(QStringLiteral("sampleLabel"));
    sampleLabel->setFrameShape(QFrame::StyledPanel);
    sampleLabel->setMinimumHeight(60);
    fontButton = makeButton(QStringLiteral("フォント変更"), QStringLiteral("fontButton"), fontPage);
    fontResetButton = makeButton(QStringLiteral("フォントを初期状態に戻す(このソフトの再起動後から有効)"),
                                 QStringLiteral("fontResetButton"), fontPage);
    auto* fontLayout = new QVBoxLayout(fontPage);
    fontLayout->addWidget(fontLabel);
    fontLayout->addWidget(sampleLabel);
    fontLayout->addWidget(fontButton);
    fontLayout->addWidget(fontResetButton);
    fontLayout->addStretch();
    tabs->addTab(fontPage, QStringLiteral("フォント"));

    // ---- book file ----
    auto* bookPage = new QWidget(tabs);
    auto* startLabel = new QLabel(QStringLiteral("起動時に開く家計簿ファイル"), bookPage);
    startGroup = new QButtonGroup(this);
    // Path of the default book file inside the data folder, shown in the first option's caption.
    const QString defaultFile =
        QDir::toNativeSeparators(links_.dataFolder) + QLatin1Char('/') + kDefaultBookName;
    // Array position equals the start mode stored in settings_: 0 default file, 1 ask each time, 2
    // last opened, 3 the file typed in fileEdit.
    const QString captions[4] = {QStringLiteral("規定のファイル (") + defaultFile + QStringLiteral(")"),
                                 QStringLiteral("その都度ファイルを選択する"),
                                 QStringLiteral("前回最後に開いていたファイル"),
                                 QStringLiteral("指定したファイルを開く")};
    auto* bookLayout = new QVBoxLayout(bookPage);
    bookLayout->addWidget(startLabel);
    for (int i = 0; i < 4; ++i) {
        startButtons[size_t(i)] = new QRadioButton(captions[i], bookPage);
        startButtons[size_t(i)]->setObjectName(QStringLiteral("startButton%1").arg(i));
        startButtons[size_t(i)]->setAccessibleName(captions[i]);
        // The group id equals the caption index, so checkedId() in accept returns the same 0..3
        // start mode.
        startGroup->addButton(startButtons[size_t(i)], i);
        bookLayout->addWidget(startButtons[size_t(i)]);
    }
    fileEdit = new QLineEdit(bookPage);
    fileEdit->setObjectName(QStringLiteral("fileEdit"));
    // The path field belongs to option 3, so it takes that option's caption as its accessible
    // name.
    fileEdit->setAccessibleName(captions[3]);
    fileEdit->setMaxLength(kFileMaxLength);
    browseButton = makeButton(QStringLiteral("参照"), QStringLiteral("browseButton"), bookPage);
    auto* fileRow = new QHBoxLayout;
    // Indents the path row under the radio buttons it depends on.
    fileRow->addSpacing(20);
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(browseButton);
    bookLayout->addLayout(fileRow);
    historyCheck = makeCheck(QStringLiteral("開いた家計簿ファイルの履歴を表示する"),
                             QStringLiteral("historyCheck"), bookPage);
    clearHistoryButton =
        makeButton(QStringLiteral("履歴を消去する"), QStringLiteral("clearHistoryButton"), bookPage);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(historyCheck);
    historyRow->addStretch();
    historyRow->addWidget(clearHistoryButton);
    bookLayout->addSpacing(12);
    bookLayout->addLayout(historyRow);
    bookLayout->addStretch();
    tabs->addTab(bookPage, QStringLiteral("家計簿ファイル"));

    // ---- goods file ----
    auto* goodsPage = new QWidget(tabs);
    auto* goodsTitle = new QLabel(QStringLiteral("品名ファイルの管理"), goodsPage);
    recreateGoodsButton = makeButton(QStringLiteral("'") + QDir::toNativeSeparators(links_.dataFolder) +
                                         QStringLiteral("'フォルダに再作成"),
                                     QStringLiteral("recreateGoodsButton"), goodsPage);
    sharedCopyButton = makeButton(QStringLiteral("共有ドキュメントにコピーする"),
                                  QStringLiteral("sharedCopyButton"), goodsPage);
    folderCopyButton = makeButton(QStringLiteral("指定したフォルダにコピーする"),
                                  QStringLiteral("folderCopyButton"), goodsPage);
    besideBookCopyButton = makeButton(QStringLiteral("今開いている家計簿ファイルと同じフォルダにコピーする"),
                                      QStringLiteral("besideBookCopyButton"), goodsPage);
    besideBookCopyButton->setEnabled(false);
    freshCopyCheck = makeCheck(QStringLiteral("新規作成"), QStringLiteral("freshCopyCheck"), goodsPage);
    statusLabel = new QLabel(goodsPage);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    auto* goodsLayout = new QVBoxLayout(goodsPage);
    goodsLayout->addWidget(goodsTitle);
    for (QWidget* w : std::initializer_list<QWidget*>{recreateGoodsButton, sharedCopyButton, folderCopyButton,
                                                      besideBookCopyButton, freshCopyCheck, statusLabel})
        goodsLayout->addWidget(w);
    goodsLayout->addStretch();
    tabs->addTab(goodsPage, QStringLiteral("品名ファイル"));

    // ---- internet ----
    auto* webPage = new QWidget(tabs);
    auto* webNote =
        new QLabel(QStringLiteral("アドレスが空欄の間、このソフトはどこにも接続しません。"), webPage);
    webNote->setWordWrap(true);
    auto* noticeLabel = new QLabel(QStringLiteral("更新情報の確認先"), webPage);
    noticeAddressEdit = new QLineEdit(webPage);
    noticeAddressEdit->setObjectName(QStringLiteral("noticeAddressEdit"));
    noticeAddressEdit->setAccessibleName(noticeLabel->text());
    noticeLabel->setBuddy(noticeAddressEdit);
    auto* helpLabel = new QLabel(QStringLiteral("ヘルプのアドレス"), webPage);
    helpAddressEdit = new QLineEdit(webPage);
    helpAddressEdit->setObjectName(QStringLiteral("helpAddressEdit"));
    helpAddressEdit->setAccessibleName(helpLabel->text());
    helpLabel->setBuddy(helpAddressEdit);
    auto* homeLabel = new QLabel(QStringLiteral("ホームページのアドレス"), webPage);
    homeAddressEdit = new QLineEdit(webPage);
    homeAddressEdit->setObjectName(QStringLiteral("homeAddressEdit"));
    homeAddressEdit->setAccessibleName(homeLabel->text());
    homeLabel->setBuddy(homeAddressEdit);
    auto* webLayout = new QVBoxLayout(webPage);
    for (QWidget* w : std::initializer_list<QWidget*>{webNote, noticeLabel, noticeAddressEdit, helpLabel,
                                                      helpAddressEdit, homeLabel, homeAddressEdit})
        webLayout->addWidget(w);
    webLayout->addStretch();
    tabs->addTab(webPage, QStringLiteral("インターネット"));
    // Without a store, the three address fields stay empty.
    if (links_.openStore)
        if (std::unique_ptr<QSettings> store = links_.openStore()) {
            noticeAddressEdit->setText(noticeAddress(*store));
            helpAddressEdit->setText(helpAddress(*store));
            homeAddressEdit->setText(homeAddress(*store));
        }

    // OK is the default button, so Enter in any field accepts the dialog.
    okButton = makeButton(QStringLiteral("OK"), QStringLiteral("okButton"), this);
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    cancelButton = makeButton(QStringLiteral("キャンセル"), QStringLiteral("cancelButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // ---- values ----
    font_ = settings_.fontSize != 0 ? QFont(settings_.fontName, settings_.fontSize) : QApplication::font();
    showFont();
    // Clamps the stored mode into 0..3 so it indexes startButtons safely. For example, 7 selects
    // option 3 and -1 selects option 0.
    const int mode = std::clamp(settings_.startMode, 0, 3);
    startButtons[size_t(mode)]->setChecked(true);
    // The saved favourite path is shown only when option 3 is active. Otherwise the field starts
    // empty.
    if (mode == 3) fileEdit->setText(settings_.favoriteFile);
    historyCheck->setChecked(settings_.fileHistory);
    // Called directly because the idToggled connection below does not exist yet when the initial
    // button is checked.
    startChoiceChanged();

    // idToggled fires for the button that turns off as well as the one that turns on, so reacting
    // only to on runs startChoiceChanged once per change.
    connect(startGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) startChoiceChanged();
    });
    connect(browseButton, &QPushButton::clicked, this, &EnvironmentSettingsDialog::browse);
    connect(fontButton, &QPushButton::clicked, this, &EnvironmentSettingsDialog::chooseFont);
    // A reset clears fontChanged_, so accept writes size 0 instead of the shown application font.
    // The caption says it takes effect after a restart.
    connect(fontResetButton, &QPushButton::clicked, this, [this] {
        fontReset_ = true;
        fontChanged_ = false;
        font_ = QApplication::font();
        showFont();
    });
    connect(clearHistoryButton, &QPushButton::clicked, this, [this] {
        // History is cleared in the store right away, outside the OK/Cancel path.
        if (auto store = links_.openStore ? links_.openStore() : nullptr) settings_.clearHistory(*store);
    });
    connect(recreateGoodsButton, &QPushButton::clicked, this, [this] {
        // Recreates a fresh goods file. The empty folder lets the copy routine use the mode's own
        // folder, which the status line reports as the data folder.
        if (links_.copyGoodsFile && links_.copyGoodsFile({.fresh = true}, QString()))
            copied(links_.dataFolder);
    });
    connect(sharedCopyButton, &QPushButton::clicked, this, [this] {
        // The 新規作成 box decides whether a fresh file or a copy of the current one is written to the
        // shared folder.
        if (links_.copyGoodsFile &&
            links_.copyGoodsFile({.fresh = freshCopyCheck->isChecked(), .shared = true}, QString()))
            copied(links_.sharedFolder);
    });
    // The chooser starts in the data folder and lists folders only. Cancelling, or returning no
    // selection, copies nothing.
    connect(folderCopyButton, &QPushButton::clicked, this, [this] {
        PlacedDialog<QFileDialog> chooser(this, QStringLiteral("コピー先フォルダを選択してください。"),
                                          links_.dataFolder);
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
        const QString folder = chooser.selectedFiles().first();
        if (links_.copyGoodsFile && links_.copyGoodsFile({.fresh = freshCopyCheck->isChecked()}, folder))
            copied(folder);
    });
    connect(okButton, &QPushButton::clicked, this, &EnvironmentSettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The label reads as family, comma, point size and "pt", for example a 10-point family F gives "F,
// 10pt". The sample text is redrawn in the same font.
void EnvironmentSettingsDialog::showFont() {
    fontLabel->setText(font_.family() + QStringLiteral(", ") + QString::number(font_.pointSize()) +
                       QStringLiteral("pt"));
    sampleLabel->setFont(font_);
}

// The path field and its browse button are usable only while option 3 (指定したファイルを開く) is checked.
void EnvironmentSettingsDialog::startChoiceChanged() {
    const bool fixed = startButtons[3]->isChecked();
    fileEdit->setEnabled(fixed);
    browseButton->setEnabled(fixed);
}

// An empty result, as from a cancelled prompt, leaves the field unchanged. The path is shown with
// native separators, and accept converts it back.
void EnvironmentSettingsDialog::browse() {
    const QString chosen =
        prompts().openFile(this, QStringLiteral("家計簿ファイルを選択"), links_.dataFolder, kBookOpenFilter);
    if (!chosen.isEmpty()) fileEdit->setText(QDir::toNativeSeparators(chosen));
}

// The chooser opens on the font currently shown and offers scalable fonts only.
void EnvironmentSettingsDialog::chooseFont() {
    PlacedDialog<QFontDialog> chooser(font_, this);
    chooser.setOption(QFontDialog::ScalableFonts);
    if (chooser.exec() != QDialog::Accepted) return;
    font_ = chooser.selectedFont();
    // Keeps the point size in 6..12: a choice of 16 becomes 12 and 4 becomes 6.
    font_.setPointSize(std::clamp(font_.pointSize(), 6, 12));
    // The last of choose and reset wins, because each sets its own flag and clears the other.
    fontChanged_ = true;
    fontReset_ = false;
    showFont();
}

// Shortens the folder path in the middle to the label width minus 120 px, but never below 120 px.
// For example, a 400 px label allows 280 px and a 200 px label allows 120 px. The margin leaves
// room for the suffix.
void EnvironmentSettingsDialog::copied(const QString& folder) {
    const QString shown = fontMetrics().elidedText(QDir::toNativeSeparators(folder), Qt::ElideMiddle,
                                                   std::max(120, statusLabel->width() - 120));
    statusLabel->setText(shown + QStringLiteral(" にコピーしました。"));
}

void EnvironmentSettingsDialog::accept() {
    // Only web addresses are taken: anything else could make the program open a command.
    for (QLineEdit* edit : {noticeAddressEdit, helpAddressEdit, homeAddressEdit}) {
        // Surrounding spaces are ignored, and an empty address passes because it means no
        // connection.
        const QString address = edit->text().trimmed();
        if (!address.isEmpty() && !isWebAddress(address)) {
            // Switches to the tab that holds the rejected field before the message, so the focused
            // field is visible.
            tabs->setCurrentWidget(edit->parentWidget());
            MsgBox(u"http:// または https:// で始まるアドレスを入力してください。");
            edit->setFocus();
            return;
        }
    }
    // Addresses are written only after all three passed the check, and they are stored trimmed.
    if (links_.openStore)
        if (std::unique_ptr<QSettings> store = links_.openStore()) {
            setNoticeAddress(*store, noticeAddressEdit->text().trimmed());
            setHelpAddress(*store, helpAddressEdit->text().trimmed());
            setHomeAddress(*store, homeAddressEdit->text().trimmed());
        }
    // Converts the path back to '/' separators before handing it over with the chosen mode.
    settings_.chooseStartFile(startGroup->checkedId(), QDir::fromNativeSeparators(fileEdit->text()));
    settings_.fileHistory = historyCheck->isChecked();
    // When neither flag is set, the stored font is left untouched.
    if (fontChanged_) {
        settings_.fontName = font_.family();
        settings_.fontSize = font_.pointSize();
    } else if (fontReset_) {
        settings_.fontSize = 0;
    }
    // Settings are written before the base accept, so they are in place when exec returns
    // Accepted.
    QDialog::accept();
}

// Only show events sent by the program are positioned. Spontaneous ones from the window system,
// such as a restore, leave the dialog where it is.
void EnvironmentSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) placeDialog(this);
}

} // namespace tavimo
