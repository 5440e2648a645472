// A harness that opens a book (a copy of a reference book) on the summary page, shows each view,
// runs two searches and exports the list as CSV, saving a picture of each step, the time each
// view took to build, the shown list beside its CSV, and the twelve months' figures:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bin/harness_summary BOOK.tdb OUT_FOLDER [YYYY-MM-DD]
#include "ShellTestSupport.h"
#include "app/models/EntryListModel.h"
#include "app/models/SummaryTableModel.h"
#include "app/pages/SummaryPage.h"
#include "app/shell/BookSession.h"
#include "app/shell/QtText.h"
#include "ledger/Ledger.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QThread>

using namespace tavimo;

namespace {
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

// The rows of a view's model as tab-separated text, headings first.
void dumpModel(QAbstractItemModel* model, const QString& path, bool withRowLabels) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    QStringList line;
    if (withRowLabels) line << QString();
    for (int c = 0; c < model->columnCount(); ++c)
        line << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    out << line.join(u'\t') << '\n';
    for (int r = 0; r < model->rowCount(); ++r) {
        line.clear();
        if (withRowLabels) line << model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString().trimmed();
        for (int c = 0; c < model->columnCount(); ++c)
            line << model->data(model->index(r, c), Qt::DisplayRole).toString();
        out << line.join(u'\t') << '\n';
    }
}
} // namespace

int main(int argc, char** argv) {
    ShellApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: harness_summary BOOK.tdb OUT_FOLDER\n");
        return 2;
    }
    const QString bookPath = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    test::ShellHome home;
    test::ScriptedMessages messages;
    test::ScriptedPrompts prompts;
    MainWindow window(home.context);
    if (!window.startUp({bookPath}, home.root()) || !window.book()) return 1;
    Ledger& book = window.book()->ledger();
    // The book's last booked day stands for today's date.
    // The day to show (YYYY-MM-DD), else the last day of an ordinary entry.
    MDate last;
    if (argc > 3) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(argv[3], "%d-%d-%d", &y, &m, &d) == 3) last = MDate::make(y, m, d);
    }
    if (last.isNull())
        for (RecordTag* e = book.firstEntry(); e; e = book.nextEntry(e))
            if (MDate(uint32_t(e->key)).after(last)) last = MDate(uint32_t(e->key)).dateOnly();
    window.resize(1380, 860);
    window.move(10, 10);
    window.show();
    window.moveToDate(last);
    window.showPage(Page::Summary);
    auto* page = dynamic_cast<SummaryPage*>(window.page(Page::Summary));
    if (!page) return 1;
    settle();

    QFile timesFile(QDir(folder).filePath(QStringLiteral("times.txt")));
    if (!timesFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream times(&timesFile);
    const char* buttons[] = {"accountViewButton",     "dayViewButton",     "sixMonthViewButton",
                             "twelveMonthViewButton", "searchViewButton",  "tagViewButton",
                             "shopViewButton",        "categoryViewButton"};
    for (int i = 0; i < 8; ++i) {
        auto* button = test::child<QPushButton>(*page, QString::fromLatin1(buttons[i]));
        QElapsedTimer timer;
        timer.start();
        button->click();
        const qint64 ms = timer.elapsed();
        times << buttons[i] << '\t' << ms << " ms\n";
        shoot(&window, folder, QStringLiteral("view%1-%2").arg(i).arg(QString::fromLatin1(buttons[i])));
        if (i == 3)
            dumpModel(test::child<QTableView>(*page, QStringLiteral("summaryTable"))->model(),
                      QDir(folder).filePath(QStringLiteral("twelve-months.tsv")), true);
    }

    // Searches typed into the field.
    test::child<QPushButton>(*page, QStringLiteral("searchViewButton"))->click();
    auto* field = test::child<QComboBox>(*page, QStringLiteral("searchField"));
    for (const QString& words : {QStringLiteral("今月　食費"), QStringLiteral("見切り品")}) {
        field->setEditText(words);
        QElapsedTimer timer;
        timer.start();
        test::child<QPushButton>(*page, QStringLiteral("searchButton"))->click();
        times << "search " << words << '\t' << timer.elapsed() << " ms\n";
        shoot(&window, folder, QStringLiteral("search-%1").arg(words == QStringLiteral("見切り品") ? 2 : 1));
    }

    // The shown list (the memo search) as CSV, and the list as shown, to compare.
    const QString csv = QDir(folder).filePath(QStringLiteral("list.csv"));
    prompts.files.push_back(csv);
    window.action(QStringLiteral("exportCsvAction"))->trigger();
    dumpModel(test::child<QTableView>(*page, QStringLiteral("summaryList"))->model(),
              QDir(folder).filePath(QStringLiteral("list-shown.tsv")), false);
    times << "csv title asked: " << prompts.titles.join(QStringLiteral(", ")) << '\n';
    for (const test::ShownMessage& m : messages.shown())
        times << "message: " << QString::fromStdU16String(m.text) << '\n';
    times.flush();
    window.close();
    return 0;
}
