/*
 * Opens books for the commands and reports every failure on standard error or in a message box.
 * Option taking (takeBookOptions or takeLedgerOptions) installs the console answers and must run
 * before takeWords, because positionals rejects any option left unread. withLedger opens a ledger
 * for looking or for change, runs the work, closes the ledger and prints the work's afterSave text
 * only when closing succeeds. withBook only opens the book file for looking.
 */
#include "cli/BookAccess.h"

#include "cli/Commands.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsFile.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tavimo::cli {

namespace fs = std::filesystem;

namespace {

// The folder beside the executable that holds the master goods file (or the installed share
// folder when only that one has it).
MString programFolder() {
    std::error_code ec;
    // The executable's path is read through the Linux /proc link. On failure the folder is empty.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return MString();
    const fs::path folder = exe.parent_path();
    const fs::path master(MString(kMasterGoodsFileName).toUtf8());
    const fs::path installed = (folder / ".." / "share" / "tavimo").lexically_normal();
    // For example, /usr/bin/tavimo-cli without the master file beside it is given
    // /usr/share/tavimo, when that folder has the file.
    if (!fs::exists(folder / master) && fs::exists(installed / master))
        return MString::fromUtf8(installed.string());
    return MString::fromUtf8(folder.string());
}

// Why a book was not opened: in use elsewhere, missing, or otherwise unreadable.
void sayNotOpened(const BookFile& book, const MString& bookPath, const std::string& shown) {
    // In-use is checked first, so a book held by another program gets the message box even though
    // the file exists.
    if (book.isInUse())
        MsgBox(u"このファイルは、\n他のユーザーまたはアプリが使用中です。");
    else if (!fileExists(bookPath))
        std::fprintf(stderr, "tavimo-cli: %s: no such file\n", shown.c_str());
    else
        std::fprintf(stderr, "tavimo-cli: %s: cannot be opened\n", shown.c_str());
}

// Opens `path` for looking only (no snapshot, nothing written). When the book is locked and
// `unlock` is set, the password is asked for. False after printing why.
bool openForLooking(BookFile& book, const std::string& path, bool unlock, bool passwordFromStdin) {
    const MString bookPath = MString::fromUtf8(path);
    const int result = book.openForInspection(bookPath);
    if (result == BookFile::NotOpened) {
        sayNotOpened(book, bookPath, path);
        return false;
    }
    if (book.readsSnapshot())
        std::fprintf(stderr, "tavimo-cli: %s is open for writing elsewhere; read as of its last commit\n",
                     path.c_str());
    // Without unlock, a Locked result still counts as opened, so withBook can work on a locked
    // book.
    if (result == BookFile::Locked && unlock) return unlockBook(book, passwordFromStdin);
    return true;
}

bool openLedgerForLooking(Ledger& book, const std::string& path, bool passwordFromStdin) {
    // The goods-name file is looked for beside the book: the book's folder must be known.
    if (!openForLooking(book, absolutePath(path).toUtf8(), true, passwordFromStdin)) return false;
    if (book.isLocked()) return false;
    if (!book.openLedger()) {
        std::fprintf(stderr, "tavimo-cli: %s: the ledger cannot be read\n", path.c_str());
        return false;
    }
    return true;
}

bool openLedgerForChange(Ledger& book, const std::string& path, bool passwordFromStdin) {
    const MString bookPath = absolutePath(path);
    // A full open, unlike openForInspection. Every later failure must close the book without
    // saving, so it is not left open.
    const int opened = book.open(bookPath);
    if (opened == BookFile::NotOpened) {
        sayNotOpened(book, bookPath, path);
        return false;
    }
    if (opened == BookFile::Locked && !unlockBook(book, passwordFromStdin)) {
        book.closeWithoutSaving();
        return false;
    }
    if (book.isReadOnly()) {
        std::fprintf(stderr, "tavimo-cli: %s can only be read\n", path.c_str());
        book.closeWithoutSaving();
        return false;
    }
    if (!book.openLedger()) {
        std::fprintf(stderr, "tavimo-cli: %s: the ledger cannot be read\n", path.c_str());
        // The ledger is closed without saving after it could not be read.
        book.closeLedger(false);
        return false;
    }
    return true;
}

} // namespace

BookOptions takeBookOptions(Args& args) {
    BookOptions options;
    options.passwordFromStdin = args.flag("--password-stdin");
    // Installing the console messages here means any command that takes book options answers
    // questions by refusing.
    installConsoleMessages(AnswerPolicy::Refuse);
    return options;
}

BookOptions takeLedgerOptions(Args& args, Answers answers) {
    BookOptions options;
    options.folders = ledgerFolders(args);
    options.passwordFromStdin = args.flag("--password-stdin");
    // answerPolicy consumes --yes and --no, so they are not left over as unknown options.
    installConsoleMessages(answers == Answers::FromOptions ? answerPolicy(args) : AnswerPolicy::Refuse);
    return options;
}

std::optional<std::vector<std::string>> takeWords(Args& args, const char* command, size_t count,
                                                  const char* missing) {
    std::vector<std::string> words;
    std::string error;
    // positionals can succeed with the wrong word count and leave `error` empty; then `missing` is
    // printed. For example, two books with count 1 give "give one book".
    if (args.positionals(words, error) && words.size() == count) return words;
    std::fprintf(stderr, "tavimo-cli %s: %s\n", command, error.empty() ? missing : error.c_str());
    return std::nullopt;
}

int withLedger(const BookOptions& options, const std::string& path, LedgerMode mode,
               const std::function<Outcome(Ledger&)>& work) {
    Ledger book(options.folders);
    const bool opened = mode == LedgerMode::Read ? openLedgerForLooking(book, path, options.passwordFromStdin)
                                                 : openLedgerForChange(book, path, options.passwordFromStdin);
    if (!opened) return kExitFailed;
    // The work runs only on a book that opened. Its exit code is used only when closing succeeds.
    const Outcome done = work(book);
    // A book opened for looking closes without writing anything.
    if (!book.closeLedger()) return kExitFailed; // the message was shown
    // Text such as a new event's slot is printed only after the book was written.
    std::fputs(done.afterSave.c_str(), stdout);
    return done.code;
}

int withBook(const BookOptions& options, const std::string& path, bool unlock,
             const std::function<int(BookFile&)>& work) {
    BookFile book;
    if (!openForLooking(book, path, unlock, options.passwordFromStdin)) return kExitFailed;
    return work(book);
}

bool unlockBook(BookFile& book, bool passwordFromStdin) {
    // A terminal allows 3 tries. A piped password or --password-stdin allows one, since a wrong
    // line cannot be retyped.
    const bool terminal = !passwordFromStdin && isatty(STDIN_FILENO);
    const int tries = terminal ? 3 : 1;
    for (int i = 0; i < tries; ++i) {
        std::string password;
        if (!readPassword(passwordFromStdin, "パスワード: ", password)) {
            // The password buffer is wiped on every path, including failure to read it.
            wipe(password);
            std::fprintf(stderr, "tavimo-cli: no password given\n");
            return false;
        }
        const bool right = book.checkPassword(password);
        wipe(password);
        if (right) return true;
        MsgBox(u"パスワードが一致しません。\n\n正しいパスワードを入力してください。");
    }
    return false;
}

MString absolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(path), ec);
    // When the path cannot be made absolute, the text as given is kept.
    return MString::fromUtf8(ec ? path : full.lexically_normal().string());
}

Folders ledgerFolders(Args& args) {
    Folders folders = findFolders(programFolder());
    // The command-line folders replace the ones found beside the program, after findFolders has
    // run.
    if (auto data = args.value("--data-folder")) folders.data = absolutePath(*data);
    if (auto shared = args.value("--shared-folder")) folders.sharedDocuments = absolutePath(*shared);
    return folders;
}

AnswerPolicy answerPolicy(Args& args) {
    const bool yes = args.flag("--yes");
    const bool no = args.flag("--no");
    // Both flags are always taken, so neither is left for positionals. --yes wins when both are
    // given.
    return yes ? AnswerPolicy::Yes : no ? AnswerPolicy::No : AnswerPolicy::Refuse;
}

std::string formatDate(MDate date) {
    char text[32];
    // A negative hour means the value carries no time, so only the date is printed.
    if (date.hour() >= 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year(), date.month(), date.day(),
                      date.hour(), date.minute());
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

} // namespace tavimo::cli
