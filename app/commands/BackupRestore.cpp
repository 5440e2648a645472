/*
 * Restores a book from a dated backup. The book name is read from the chosen backup's file name,
 * and the backup is checked to make sure it reads whole. If a book with that name already exists,
 * the user is asked before it is overwritten, and it is first copied to a ".bak" safety copy. The
 * chosen backup is then staged beside the target, the open book is closed, and the staged copy is
 * copied over the target. The restored book is then opened. Every failure or refusal before the
 * close leaves the existing book file untouched.
 */
#include "app/commands/BackupRestore.h"

#include "app/shell/BookSession.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/shell/SafeCopy.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "ledger/BookBackups.h"
#include "ledger/RecordCheck.h"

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
constexpr char16_t kDamagedBackup[] =
    u"選択したバックアップファイルは壊れているため、復元できません。\n家計簿ファイルは変更していません。\n\n"
    u"バックアップファイル：\n";
constexpr char16_t kSafetyCopyFailed[] = u"現在の家計簿ファイルの控えを作成できなかったため、復元を中断しまし"
                                         u"た。\n家計簿ファイルは変更していません。\n\n"
                                         u"控えのファイル名：\n";

// canonicalFilePath is empty for a file that does not exist, so a missing path never matches
// anything, not even another missing path.
bool sameFile(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}
} // namespace

std::optional<QString> bookNameOfBackup(const QString& baseName) {
    const qsizetype n = baseName.size();
    // For "~ab~123456", n is 10, index 0 and index n-7 = 3 are '~', and indexes 4 to 9 are digits.
    // The shortest accepted name is 9 characters, which leaves a one-character book name.
    if (n < 9 || baseName[0] != u'~' || baseName[n - 7] != u'~') return std::nullopt;
    for (qsizetype i = n - 6; i < n; ++i)
        if (baseName[i] < u'0' || baseName[i] > u'9') return std::nullopt;
    // Drops the leading '~' and the trailing "~" plus six digits (8 characters in all), so
    // "~ab~123456" gives "ab".
    return baseName.mid(1, n - 8);
}

void MainWindow::restoreBackup() {
    // The backups are looked for, and the book is restored, in the open book's folder, or in the
    // data folder when no book is open.
    const QString folder = book_ ? book_->folder() : dataFolder();
    const QString backups = QDir(folder).filePath(QStringLiteral("tvBackup"));
    // Makes sure the backup folder exists before the file dialog starts in it.
    QDir().mkpath(backups);
    const QString chosen = prompts().openFile(this, QStringLiteral("バックアップファイルの復元"), backups,
                                              QStringLiteral("バックアップファイル(*.bak)|*.bak"));
    if (chosen.isEmpty()) return;
    const std::optional<QString> name = bookNameOfBackup(QFileInfo(chosen).completeBaseName());
    if (!name) {
        MsgBox(kStopped);
        return;
    }
    // Nothing is replaced by a backup that would not open whole.
    if (!bookFileProblems(toMString(chosen)).empty()) {
        MsgBox(MString(kDamagedBackup).append(toMString(chosen)));
        return;
    }
    // The restored book always lands in `folder` as NAME.tdb, whatever folder the backup came
    // from.
    const QString target = QDir(folder).filePath(*name + QStringLiteral(".tdb"));
    if (QFileInfo::exists(target)) {
        MString question(kSameName);
        question.append(toMString(target));
        // Any answer other than yes stops the restore before anything is copied.
        if (MsgBox(question, MString(), MsgError) != MsgAnswerYes) {
            MsgBox(kStopped);
            return;
        }
        // For a target "家計簿.tdb", the safety copy is "家計簿.tdb.bak". It is written before the
        // close, so the book's current state survives the restore.
        const QString safety = target + QStringLiteral(".bak");
        if (!copyFile(toMString(target), toMString(safety))) {
            MsgBox(MString(kSafetyCopyFailed).append(toMString(safety)));
            return;
        }
    }
    // Closing the book writes today's backup, which may be the very file chosen: take the chosen
    // copy aside first.
    const QString staged = target + QStringLiteral(".restore~");
    if (!copyFile(toMString(chosen), toMString(staged))) {
        MsgBox(kRestoreFailed);
        return;
    }
    // When the user declines to close, the staged copy is removed so no stray ".restore~" file
    // stays behind.
    if (!closeCheck()) {
        deleteFile(toMString(staged));
        return;
    }
    // Today's backup of the open book may be the chosen file: the close must not write the state
    // being thrown away over it (that state is in the safety copy).
    bool overChosen = false;
    // Rebuilds the path of today's backup for the open book and compares it with the chosen file.
    // With no book open, nothing is written on close, so overChosen stays false.
    if (book_) {
        const MString open = toMString(book_->path());
        overChosen = sameFile(
            QDir(toQString(backupFolderFor(open))).filePath(toQString(backupNameFor(open, MDate::today()))),
            chosen);
    }
    leaveBook();
    // Today's backup is skipped only when it would overwrite the chosen file.
    closeBook(!overChosen);
    const bool copied = copyOver(staged, target);
    // The staged copy is removed whether or not the copy over the target succeeded.
    deleteFile(toMString(staged));
    if (!copied) {
        MsgBox(kRestoreFailed);
        return;
    }
    if (openBook(target) == OpenResult::Opened) refreshTitle();
}

} // namespace tavimo
