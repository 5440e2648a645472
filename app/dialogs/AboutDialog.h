// "バージョン情報": the program's icon, name and version.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavimo {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // "タビモ家計簿 version " and the version of this build.
    static QString versionText();

    QLabel* iconLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* okButton = nullptr;
};

} // namespace tavimo
