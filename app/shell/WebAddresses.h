// The web addresses the program may use, kept in the user's settings. All are empty until the
// user sets them: the program calls out to nobody unasked.
#pragma once

#include <QString>

class QSettings;

namespace tavimo {

// The address of the update-notice file ("https://host/tavimo/RodirAde.dat").
QString noticeAddress(QSettings& store);
void setNoticeAddress(QSettings& store, const QString& address);
// The folder of the help pages ("https://host/tavimo/help/"); a key is added with ".shtml".
QString helpAddress(QSettings& store);
void setHelpAddress(QSettings& store, const QString& address);
// The maker's home page.
QString homeAddress(QSettings& store);
void setHomeAddress(QSettings& store, const QString& address);

// An http or https address with a host: what the settings take for the notice and help.
bool isWebAddress(const QString& address);
// Only web and local-file addresses are opened; anything else (a command, a script) is not.
bool isOpenableAddress(const QString& address);

} // namespace tavimo
