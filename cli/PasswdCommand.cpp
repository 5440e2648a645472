// tavimo-cli passwd: sets or removes the password of a book. Passwords come from standard input
// or the terminal without echo, are never printed, and are wiped after use.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "foundation/MsgBox.h"
#include "store/PasswordRules.h"

#include <cstdio>
#include <unistd.h>

namespace tavimo::cli {

namespace {

// Shows the first rule the new password breaks.
bool acceptable(const std::string& password, const std::string& repeated) {
    const PasswordProblem problem = checkNewPassword(password, repeated);
    if (problem == PasswordProblem::None) return true;
    MsgBox(passwordProblemText(problem));
    return false;
}

int setPassword(BookFile& book, bool fromStdin) {
    if (book.hasPassword()) {
        MsgBox(u"パスワードを再設定するには、今設定されているパスワードをいったん解除してください。");
        return kExitFailed;
    }
    std::string password, repeated;
    const bool terminal = !fromStdin && isatty(STDIN_FILENO);
    bool ok = readPassword(fromStdin, "新しいパスワード: ", password);
    if (ok && terminal)
        ok = readPassword(false, "もう一度: ", repeated);
    else
        repeated = password;
    if (!ok) {
        wipe(password);
        wipe(repeated);
        std::fprintf(stderr, "tavimo-cli passwd: no password given\n");
        return kExitFailed;
    }
    ok = acceptable(password, repeated);
    wipe(repeated);
    if (ok) ok = book.setPassword(password);
    wipe(password);
    if (!ok) return kExitFailed;
    std::fprintf(stderr, "パスワードを設定しました。\n");
    return kExitOk;
}

int removePassword(BookFile& book, bool fromStdin) {
    if (!book.hasPassword()) {
        MsgBox(u"現在、このファイルにはパスワードは設定されていません。");
        return kExitFailed;
    }
    if (!unlockBook(book, fromStdin) || !book.removePassword()) return kExitFailed;
    MsgBox(u"パスワードを解除しました。");
    return kExitOk;
}

} // namespace

int commandPasswd(Args& args) {
    const bool set = args.flag("--set");
    const bool remove = args.flag("--remove");
    const bool fromStdin = takeBookOptions(args).passwordFromStdin;
    std::vector<std::string> rest;
    std::string error;
    if (!args.positionals(rest, error) || rest.size() != 1 || set == remove) {
        std::fprintf(stderr, "tavimo-cli passwd: %s\n",
                     !error.empty()     ? error.c_str()
                     : rest.size() != 1 ? "give one book"
                                        : "give --set or --remove");
        return kExitUsage;
    }
    // Opened for writing, with messages of its own: the password is the one change to a book
    // that needs no ledger.
    BookFile book;
    const MString path = MString::fromUtf8(rest[0]);
    if (book.open(path) == BookFile::NotOpened) {
        MsgBox(book.isInUse() ? u"このファイルは、\n他のユーザーまたはアプリが使用中です。"
                              : u"家計簿ファイルを開くことができませんでした。");
        return kExitFailed;
    }
    if (book.isReadOnly()) {
        std::fprintf(stderr, "tavimo-cli passwd: the book can only be read; its password cannot change\n");
        return kExitFailed;
    }
    const int result = set ? setPassword(book, fromStdin) : removePassword(book, fromStdin);
    const bool saved = book.close();
    book.makeAutomaticBackup();
    return saved ? result : kExitFailed;
}

} // namespace tavimo::cli
