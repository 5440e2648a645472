#include "cli/BookAccess.h"

#include "cli/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"

#include <cstdio>
#include <unistd.h>

namespace tavimo::cli {

bool unlockBook(BookFile& book, bool passwordFromStdin) {
    const bool terminal = !passwordFromStdin && isatty(STDIN_FILENO);
    const int tries = terminal ? 3 : 1;
    for (int i = 0; i < tries; ++i) {
        std::string password;
        if (!readPassword(passwordFromStdin, "パスワード: ", password)) {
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

bool openForLooking(BookFile& book, const std::string& path, bool unlock, bool passwordFromStdin) {
    const MString bookPath = MString::fromUtf8(path);
    const int result = book.openForInspection(bookPath);
    if (result == BookFile::NotOpened) {
        if (book.isInUse())
            MsgBox(u"このファイルは、\n他のユーザーまたはアプリが使用中です。");
        else if (!fileExists(bookPath))
            std::fprintf(stderr, "tavimo-cli: %s: no such file\n", path.c_str());
        else
            std::fprintf(stderr, "tavimo-cli: %s: cannot be opened\n", path.c_str());
        return false;
    }
    if (book.readsSnapshot())
        std::fprintf(stderr, "tavimo-cli: %s is open for writing elsewhere; read as of its last commit\n",
                     path.c_str());
    if (result == BookFile::Locked && unlock) return unlockBook(book, passwordFromStdin);
    return true;
}

std::string formatDate(MDate date) {
    char text[32];
    if (date.hour() >= 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year(), date.month(), date.day(),
                      date.hour(), date.minute());
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

} // namespace tavimo::cli
