#include "app/commands/BackupRestore.h"

#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/shell/SafeCopy.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"

#include <QDir>
#include <QFileInfo>

namespace tavimo {

namespace {
constexpr char16_t kSameName[] =
    u"復元しようとしているものと同じ名前の家計簿ファイルがあります。\n上書きしてよろしいですか？\n\n"
    u"上書きしようとしているファイル名：\n";
constexpr char16_t kRestoreFailed[] =
    u"復元に失敗しました。\n\n上書きしようとしているファイルの属性が[読み取り専用]に"
    u"なっているか、他のユーザーが使用中です。";
constexpr char16_t kStopped[] = u"処理を中断しました";
} // namespace

std::optional<QString> bookNameOfBackup(const QString& baseName) {
    const qsizetype n = baseName.size();
    if (n < 9 || baseName[0] != u'~' || baseName[n - 7] != u'~') return std::nullopt;
    for (qsizetype i = n - 6; i < n; ++i)
        if (baseName[i] < u'0' || baseName[i] > u'9') return std::nullopt;
    return baseName.mid(1, n - 8);
}

void MainWindow::restoreBackup() {
    const QString folder = book_ ? book_->folder() : dataFolder();
    const QString backups = QDir(folder).filePath(QStringLiteral("tvBackup"));
    QDir().mkpath(backups);
    const QString chosen = prompts().openFile(this, QStringLiteral("バックアップファイルの復元"), backups,
                                              QStringLiteral("バックアップファイル(*.bak)|*.bak"));
    if (chosen.isEmpty()) return;
    const std::optional<QString> name = bookNameOfBackup(QFileInfo(chosen).completeBaseName());
    if (!name) {
        MsgBox(kStopped);
        return;
    }
    const QString target = QDir(folder).filePath(*name + QStringLiteral(".tdb"));
    if (QFileInfo::exists(target)) {
        MString question(kSameName);
        question.append(toMString(target));
        if (MsgBox(question, MString(), MsgError) != 1) {
            MsgBox(kStopped);
            return;
        }
        copyFile(toMString(target), toMString(target + QStringLiteral(".bak")));
    }
    // Closing the book writes today's backup, which may be the very file chosen: take the chosen
    // copy aside first.
    const QString staged = target + QStringLiteral(".restore~");
    if (!copyFile(toMString(chosen), toMString(staged))) {
        MsgBox(kRestoreFailed);
        return;
    }
    if (!closeCheck()) {
        deleteFile(toMString(staged));
        return;
    }
    leaveBook();
    closeBook();
    const bool copied = copyOver(staged, target);
    deleteFile(toMString(staged));
    if (!copied) {
        MsgBox(kRestoreFailed);
        return;
    }
    if (openBook(target) == OpenResult::Opened) refreshTitle();
}

} // namespace tavimo
