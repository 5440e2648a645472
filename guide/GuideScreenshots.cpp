// Makes the pictures of the user guide with the program itself, so they never go stale: a
// generated one-year household book is opened in the main window on an offscreen screen, and
// each page and the dialogs the guide shows are saved as PNG files.
//   tavimo-guide-shots OUT_FOLDER
#include "app/pages/PageFrame.h"
#include "app/pages/PageHost.h"
#include "app/shell/Application.h"
#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QtText.h"
#include "bench/BookGenerator.h"
#include "foundation/Folders.h"
#include "ledger/Ledger.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace tavimo;

namespace {

// Eight rounds of event processing, 20 ms apart (about 160 ms in all), let layout, painting and
// deferred timers finish before a picture is grabbed.
void settle() {
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Writes folder/name.png from the widget's own rendering; a failure is reported and returned, and
// the run goes on.
bool save(QWidget* widget, const QString& folder, const QString& name) {
    settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (widget->grab().save(path)) return true;
    std::fprintf(stderr, "tavimo-guide-shots: could not save %s\n", qPrintable(path));
    return false;
}

// Runs `open`, which shows a modal dialog; the dialog is saved and closed once it is on screen.
bool saveDialog(const std::function<void()>& open, const QString& folder, const QString& name) {
    // A 50 ms poll looks for the active modal dialog; if `open` runs that dialog's own event loop,
    // the timer still fires inside it, and reject ends that loop so `open` returns.
    bool saved = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        saved = save(dialog, folder, name);
        dialog->reject();
    });
    poll.start();
    open();
    // Stopped once `open` returns, so that a later dialog is never grabbed under this name; if
    // `open` showed nothing, `saved` is still false.
    poll.stop();
    if (!saved) std::fprintf(stderr, "tavimo-guide-shots: no dialog for %s\n", qPrintable(name));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavimo-guide-shots OUT_FOLDER\n");
        return 2;
    }
    // Nothing here waits on a person; a dialog that never shows must not hold the build.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "tavimo-guide-shots: timed out\n");
        std::_Exit(1);
    });
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // The temporary home is removed when `home` is destroyed at the normal return; the folders
    // below it stand in for the user's documents, public, program and app-data folders.
    QTemporaryDir home;
    const QDir root(home.path());
    for (const char* folder : {"Documents/Tavimo", "Public", "program", "appdata"})
        root.mkpath(QString::fromLatin1(folder));
    const std::filesystem::path master = bench::findMasterGoods();
    const QString program = root.filePath(QStringLiteral("program"));
    // The master goods file is copied into the program folder under its own file name.
    QFile::copy(QString::fromStdString(master.string()),
                QDir(program).filePath(QString::fromStdString(master.filename().string())));
    const QString bookFolder = root.filePath(QStringLiteral("Documents/Tavimo"));
    bench::BookPlan plan;
    plan.years = 1;
    plan.start = MDate::make(2025, 1, 1);
    // The report's last date is used later to move the window onto the generated data.
    bench::BookReport report;
    if (!bench::generateBook(bookFolder.toStdString(), master, plan, &report)) {
        std::fprintf(stderr, "tavimo-guide-shots: could not make the sample book\n");
        return 1;
    }

    ShellContext context;
    context.folders.program = toMString(program);
    context.folders.documents = toMString(root.filePath(QStringLiteral("Documents")));
    context.folders.data = toMString(bookFolder);
    context.folders.sharedDocuments = toMString(root.filePath(QStringLiteral("Public")));
    context.folders.appData = toMString(root.filePath(QStringLiteral("appdata")));
    context.settingsFile = root.filePath(QStringLiteral("Settings.conf"));
    MainWindow window(context);
    const QString book = QDir(bookFolder).filePath(QString::fromLatin1(bench::kBookFileName));
    // Opening counts as failed also when startUp succeeds but leaves no book open.
    if (!window.startUp({book}, root.path()) || !window.book()) {
        std::fprintf(stderr, "tavimo-guide-shots: could not open the sample book\n");
        return 1;
    }
    // A fixed size keeps the pictures the same size from run to run.
    window.resize(1024, 700);
    window.show();
    window.moveToDate(report.last);

    bool ok = true;
    // The sheet tells the two Input shots apart; the other pages pass Day.
    const struct {
        Page page;
        InputSheet sheet;
        const char* name;
    } pages[] = {
        {Page::Input, InputSheet::Day, "day-input"},        {Page::Input, InputSheet::Receipt, "receipt"},
        {Page::Summary, InputSheet::Day, "summary"},        {Page::Chart, InputSheet::Day, "chart"},
        {Page::Calendar, InputSheet::Day, "calendar"},      {Page::Budget, InputSheet::Day, "budget"},
        {Page::Shopping, InputSheet::Day, "shopping-list"}, {Page::Goods, InputSheet::Day, "goods-tree"},
    };
    for (const auto& shot : pages) {
        window.showPage(shot.page, shot.sheet);
        // The result is accumulated with &=, so one failed picture does not stop the rest but
        // still makes the exit status 1.
        ok &= save(&window, out, QString::fromLatin1(shot.name));
    }

    // Day input is shown again because the history button is looked up on the day sheet and the
    // entry editor works on the day list.
    window.showPage(Page::Input, InputSheet::Day);
    // Makes a callable that triggers the window's action of that object name; `name` points to a
    // string literal, so it outlives the call.
    auto trigger = [&window](const char* name) {
        return [&window, name] { window.action(QString::fromLatin1(name))->trigger(); };
    };
    ok &= saveDialog(trigger("accountListAction"), out, QStringLiteral("accounts"));
    ok &= saveDialog(trigger("bookSettingsAction"), out, QStringLiteral("book-settings"));
    ok &= saveDialog(
        [&window] {
            // If the button is not found, no dialog appears, and saveDialog reports the missing
            // picture.
            auto* sheet = window.inputSheet(InputSheet::Day);
            if (auto* history = sheet->findChild<QPushButton*>(QStringLiteral("historyButton")))
                history->click();
        },
        out, QStringLiteral("history-input"));
    ok &= saveDialog(trigger("importStatementAction"), out, QStringLiteral("statement-import"));
    ok &= saveDialog(trigger("printPreviewAction"), out, QStringLiteral("print-preview"));
    // The entry editor edits the selected row of the day's list.
    if (auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("dayList"))) {
        // The window is made active and the list is sent a focus-in event, so that the list counts
        // as focused when editAction runs; the current index is then the second row, second
        // column.
        QApplication::setActiveWindow(&window);
        list->setFocus();
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(list, &focus);
        list->setCurrentIndex(list->model()->index(1, 1));
    }
    ok &= saveDialog(trigger("editAction"), out, QStringLiteral("entry-editor"));

    window.close();
    return ok ? 0 : 1;
}
