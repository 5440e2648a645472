/*
 * File menu commands of the main window: open, save, save as, new, recent and exit, plus creating
 * the goods-name file. The commands that replace the book share one order: closeCheck, then
 * leaveBook and closeBook, then openBook or createBook, with the title refreshed only when that
 * succeeds. Path helpers add the book extension.
 */
#include "app/commands/FileCommands.h"

#include "app/shell/BookSession.h"
#include "app/shell/FileNames.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Prompts.h"
#include "app/shell/QtText.h"
#include "app/shell/SafeCopy.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace tavimo {

namespace {
const QString kOpenTitle = QStringLiteral("家計簿ファイルを開く");

constexpr char16_t kSaveAsFailed[] =
    u"新しいファイルの作成に失敗しました。\n\n"
    u"作成しようとしているファイルは現在使用されているか、書込が禁止されています。";
constexpr char16_t kGoodsRecreated[] = u"品名ファイルを再作成しました。";
constexpr char16_t kGoodsExists[] = u"既に品名ファイルがあります。上書きしてよろしいですか？";
constexpr char16_t kSameFile[] = u"処理を中断しました。\nコピー先とコピー元のファイルが同じです。";
constexpr char16_t kCopyFailed[] = u"コピーに失敗しました。\n\n上書きしようとしているファイルを使用中か、\nフ"
                                   u"ァイル属性が[読み取り専用]になっています。";

// When both files exist, they are compared by canonical path. Otherwise the cleaned absolute paths
// are compared, so a target that does not exist yet can still match its source.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
} // namespace

QString withBookExtension(const QString& path) {
    // Any extension is replaced, so "a.txt" becomes "a.tdb".
    return toQString(changeExtension(toMString(path).view(), u"tdb"));
}

QString withExtensionWhenNone(const QString& path, const QString& extension) {
    // Adds the extension only when the path has none, so "a" gives "a.tdb" and "a.x" stays as it
    // is.
    if (!pathExtension(toMString(path).view()).empty()) return path;
    return path + u'.' + extension;
}

void MainWindow::openFile() {
    const QString chosen = prompts().openFile(this, kOpenTitle, dataFolder(), kBookOpenFilter);
    // A cancelled dialog or a declined close leaves the current book open.
    if (chosen.isEmpty() || !closeCheck()) return;
    leaveBook();
    closeBook();
    if (openBook(chosen) == OpenResult::Opened) refreshTitle();
}

void MainWindow::saveFile() {
    // A read-only book is never written.
    if (book_ && !book_->isReadOnly()) book_->commit();
}

void MainWindow::saveFileAs() {
    if (!book_ || !closeCheck()) return;
    QString chosen = prompts().saveFile(this, QStringLiteral("名前を付けて保存"), dataFolder(),
                                        book_->fileName(), kBookSaveFilter, true);
    if (chosen.isEmpty()) return;
    chosen = withBookExtension(chosen);
    const QString old = book_->path();
    leaveBook();
    // The book is closed before copying, so its file is complete on disk when it is copied.
    closeBook();
    // Saving onto the book itself: closing has already written it.
    QString next = chosen;
    if (!sameFile(old, chosen) && !copyOver(old, chosen)) {
        MsgBox(kSaveAsFailed);
        // If the copy fails, the old book is reopened instead.
        next = old;
    }
    if (openBook(next) == OpenResult::Opened) refreshTitle();
}

void MainWindow::newFile() {
    if (!closeCheck()) return;
    QString chosen = prompts().saveFile(this, QStringLiteral("ファイルを新規作成"), dataFolder(),
                                        kDefaultBookName, kBookSaveFilter, false);
    if (chosen.isEmpty()) return;
    chosen = withBookExtension(chosen);
    leaveBook();
    closeBook();
    if (createBook(chosen)) refreshTitle();
}

void MainWindow::openRecentFile(int n) {
    if (!closeCheck()) return;
    leaveBook();
    closeBook();
    // The current book is closed before the index is checked. Only indexes 1 to size-1 open a
    // recent file.
    if (n < 1 || n >= settings_.recentFiles.size()) return;
    if (openBook(settings_.recentFiles[n]) == OpenResult::Opened) refreshTitle();
}

void MainWindow::exitProgram() {
    close();
}

// ---- goods-name file ----

bool MainWindow::createGoodsFile(GoodsFileCopy copy, const QString& folder) {
    const Folders& f = context_.folders;
    QString targetFolder = folder;
    // With no folder given, a shared copy goes to the shared documents folder, and any other copy
    // goes to the data folder, which is created first.
    if (targetFolder.isEmpty()) {
        if (copy.shared) {
            targetFolder = toQString(f.sharedDocuments);
        } else {
            ensureDataFolder(f);
            targetFolder = toQString(f.data);
        }
    }
    const QString goodsName = toQString(kDefaultGoodsFileName);
    const QString target = QDir(targetFolder).filePath(goodsName);
    // An existing goods file is replaced only after a yes.
    if (QFileInfo::exists(target) && MsgBox(kGoodsExists, MString(), MsgError) != MsgAnswerYes) return false;
    const QString inData = QDir(toQString(f.data)).filePath(goodsName);
    // The data folder's goods file is the source unless a fresh copy is asked for or that file is
    // missing. In those cases the master file in the program folder is used.
    const QString source = !copy.fresh && QFileInfo::exists(inData)
                               ? inData
                               : QDir(toQString(f.program)).filePath(toQString(kMasterGoodsFileName));
    if (sameFile(source, target)) {
        MsgBox(kSameFile);
        return false;
    }
    // The goods file the open book works with is never replaced under it.
    if ((book_ && !book_->goodsFilePath().isEmpty() && sameFile(book_->goodsFilePath(), target)) ||
        !copyOver(source, target)) {
        MsgBox(kCopyFailed);
        return false;
    }
    return true;
}

void MainWindow::recreateGoodsFileBesideBook() {
    // The book is closed so its goods file is not in use, then reopened from the same path whether
    // or not the new goods file was made.
    if (!book_) return;
    const QString path = book_->path();
    const QString folder = book_->folder();
    leaveBook();
    closeBook();
    if (createGoodsFile({.fresh = true}, folder)) MsgBox(kGoodsRecreated);
    if (openBook(path) == OpenResult::Opened) refreshTitle();
}

void MainWindow::recreateGoodsFileInDocuments() {
    // A fresh copy of the master goods file into the data folder.
    createGoodsFile({.fresh = true});
}

void MainWindow::createGoodsFileInSharedDocuments() {
    // Into the shared documents folder, copied from the data folder's goods file when one exists.
    createGoodsFile({.shared = true});
}

void MainWindow::updateGoodsFile() {
    if (!book_) return;
    // The current page is redrawn only when the goods file was updated.
    if (book_->updateGoodsFile(toQString(context_.folders.program))) pageChanged(pageTabs->currentIndex());
}

} // namespace tavimo
