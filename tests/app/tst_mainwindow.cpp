#include "app/shell/VEZadevOzivOvid.h"

#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void captionWithoutBook() {
        tavimo::VEZadevOzivOvid window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Tavimo - 開いているファイルはありません"));
        QCOMPARE(window.objectName(), QStringLiteral("VEZadevOzivOvid"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
