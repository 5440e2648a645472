// A harness that opens the small windows on a fresh book and saves a picture of each into a
// folder, to look at them under a virtual X screen:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/harness_smallwindows OUT_FOLDER
#include "ShellTestSupport.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/CalculatorWindow.h"
#include "app/dialogs/DatePickerPopup.h"
#include "app/dialogs/DiaryDialog.h"
#include "app/dialogs/LineInputDialog.h"
#include "app/shell/BookSession.h"
#include "ledger/DiaryNotes.h"
#include "ledger/Ledger.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavimo;

namespace {
// Ten rounds of event processing with 30 ms sleeps, about 300 ms, let popups and repaints finish
// before a picture is taken.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

void shoot(QWidget* window, const QString& folder, const QString& name) {
    settle();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The whole screen, to see a window beside the one that opened it.
void shootScreen(const QString& folder, const QString& name) {
    // grabWindow(0) captures the whole primary screen, so the popup shows in place over the main
    // window.
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}
} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    test::ShellHome home;
    test::ScriptedMessages messages;
    MainWindow window(home.context);
    if (!window.startUp({}, home.root())) return 1;
    Ledger& book = window.book()->ledger();
    // The current date is set to 7 May so that the previous-day button can move it to 6 May.
    window.book()->setCurrentDate(MDate::make(2025, 5, 7));
    test::child<QToolButton>(window, QStringLiteral("previousDayButton"))
        ->click(); // 6 May, with the date bar redrawn
    window.resize(1000, 640);
    window.move(20, 20);
    window.show();
    settle();
    test::child<QToolButton>(window, QStringLiteral("dateButton"))
        ->click(); // the date picker under the date bar
    // The popup is pictured alone, then the whole screen is pictured to show where it sits under
    // the date bar.
    DatePickerPopup* picker = DatePickerPopup::shared(&window);
    shoot(picker, folder, QStringLiteral("datepicker"));
    shootScreen(folder, QStringLiteral("datepicker-in-window"));
    // After the year button is clicked, the picker is pictured again showing years.
    picker->yearButton->click();
    shoot(picker, folder, QStringLiteral("datepicker-years"));
    picker->hide();

    // A small window with one line edit holding 1500 gives the calculator a field to open on.
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* amount = new QLineEdit(QStringLiteral("1500"), &page);
    layout->addWidget(amount);
    page.move(300, 200);
    page.show();
    CalculatorWindow* calculator = CalculatorWindow::shared();
    calculator->open(amount);
    // The keys +, 8 and % go to the amount field as key presses, each mapped to its Qt key with
    // the same text, and the calculator is pictured after them.
    for (const char* key : {"+", "8", "%"}) {
        QKeyEvent press(QEvent::KeyPress,
                        key[0] == '+'   ? Qt::Key_Plus
                        : key[0] == '%' ? Qt::Key_Percent
                                        : Qt::Key_8,
                        Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(amount, &press);
    }
    shoot(calculator, folder, QStringLiteral("calculator"));
    calculator->hide();

    // The first dialog has a prompt, initial text, the limit 20 and two suggestions; the second,
    // built with -25 and no suggestions, is saved as the alphanumeric picture.
    LineInputDialog line(QStringLiteral("お店の名前を入力"), QStringLiteral("駅前スーパー"), 20, QString(),
                         {QStringLiteral("スーパー"), QStringLiteral("コンビニ")});
    line.show();
    shoot(&line, folder, QStringLiteral("lineinput"));
    line.hide();
    LineInputDialog alnum(QStringLiteral("口座番号"), QString(), -25);
    alnum.show();
    shoot(&alnum, folder, QStringLiteral("lineinput-alphanumeric"));
    alnum.hide();

    // The note for 6 May holds a CRLF break, so the diary shows it on two lines.
    storeDiaryNote(book, MDate::make(2025, 5, 6), nullptr, u"",
                   u"振替休日。家族で公園へ。\r\nお弁当の材料を買った。", 2);
    DiaryDialog diary(book);
    // The note is loaded before show, so the dialog opens with it already filled in.
    diary.load(MDate::make(2025, 5, 6));
    diary.show();
    shoot(&diary, folder, QStringLiteral("diary"));
    diary.hide();

    AboutDialog about;
    about.show();
    shoot(&about, folder, QStringLiteral("about"));
    about.hide();
    // The book is closed before returning, while the window still exists.
    window.closeBook();
    return 0;
}
