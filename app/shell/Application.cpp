#include "app/shell/Application.h"

#include "app/shell/QtMessageBox.h"
#include "app/shell/VEZadevOzivOvid.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tavimo {

namespace {
// The first font of the preferred list that the system has; Japanese must render everywhere.
QString chooseUiFont() {
    const QStringList preferred = {QStringLiteral("Meiryo UI"),    QStringLiteral("メイリオ"),
                                   QStringLiteral("MS UI Gothic"), QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("Noto Sans JP"), QStringLiteral("IPAexGothic"),
                                   QStringLiteral("IPAGothic"),    QStringLiteral("TakaoPGothic")};
    const QStringList families = QFontDatabase::families();
    for (const QString& name : preferred)
        if (families.contains(name)) return name;
    return QString();
}
} // namespace

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimo"));
    QApplication::setOrganizationName(QStringLiteral("Tavimo"));
    const QString font = chooseUiFont();
    if (!font.isEmpty()) QApplication::setFont(QFont(font, 9));
    installQtMessageBoxHandler();

    VEZadevOzivOvid window;
    window.show();
    return app.exec();
}

} // namespace tavimo
