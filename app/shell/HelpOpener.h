// The one way to the help: a help key becomes the address of its page under the help address
// the user set, opened in the default browser. Without an address, the key's page of the user
// guide installed with the program is opened; without either the user is told so.
#pragma once

// Qt first: moc reads the standard library's C++20 headers only after Qt's own.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace tavimo {

// The key of a help number: "help_" + the number from 101 on; the numbers of the dialogs below
// 101 have keys of their own; anything else "index".
QString helpKeyForNumber(int number);
// The page address of the key under the help address (a "/" put between them when missing).
QString helpPageAddress(const QString& helpAddress, const QString& key);

class HelpOpener : public QObject {
    Q_OBJECT
public:
    using StoreSource = std::function<std::unique_ptr<QSettings>()>;

    // The program's opener; it reads the addresses from the store the main window gives it.
    static HelpOpener& instance();
    void setStoreSource(StoreSource source) { source_ = std::move(source); }
    // The folder of the local guide; empty (the default) looks beside the program.
    void setGuideFolder(const QString& folder) { guideFolder_ = folder; }

public slots:
    void open(const QString& key);
    void openNumber(int number) { open(helpKeyForNumber(number)); }
    // The maker's home page, when one is set.
    void openHome();

private:
    StoreSource source_;
    QString guideFolder_;
};

} // namespace tavimo
