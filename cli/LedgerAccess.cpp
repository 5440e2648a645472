#include "cli/LedgerAccess.h"

#include "cli/BookAccess.h"
#include "foundation/FileSystem.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsFile.h"

#include <cstdio>
#include <filesystem>

namespace tavimo::cli {

namespace fs = std::filesystem;

MString programFolder() {
    std::error_code ec;
    // Reading /proc/self/exe works only on Linux; if it fails, the result is an empty folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return MString();
    const fs::path folder = exe.parent_path();
    const fs::path master(MString(kMasterGoodsFileName).toUtf8());
    const fs::path installed = (folder / ".." / "share" / "tavimo").lexically_normal();
    // The executable's own folder wins whenever it holds the master goods file. The share folder
    // is used only when the master file is there alone.
    if (!fs::exists(folder / master) && fs::exists(installed / master))
        return MString::fromUtf8(installed.string());
    return MString::fromUtf8(folder.string());
}

MString absolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(path), ec);
    // If the path cannot be made absolute, it is returned as typed.
    return MString::fromUtf8(ec ? path : full.lexically_normal().string());
}

Folders ledgerFolders(Args& args) {
    Folders folders = findFolders(programFolder());
    if (auto data = args.value("--data-folder")) folders.data = absolutePath(*data);
    if (auto shared = args.value("--shared-folder")) folders.sharedDocuments = absolutePath(*shared);
    return folders;
}

AnswerPolicy answerPolicy(Args& args) {
    // Both flags are always taken from `args`. When both are given, --yes wins; when neither is,
    // the policy is Refuse.
    const bool yes = args.flag("--yes");
    const bool no = args.flag("--no");
    return yes ? AnswerPolicy::Yes : no ? AnswerPolicy::No : AnswerPolicy::Refuse;
}

bool openLedgerForLooking(Ledger& book, const std::string& path, bool passwordFromStdin) {
    // The goods-name file is looked for beside the book: the book's folder must be known.
    if (!openForLooking(book, absolutePath(path).toUtf8(), true, passwordFromStdin)) return false;
    // A book that is still locked after opening cannot load its ledger, so false is returned here
    // without a further message.
    if (book.isLocked()) return false;
    if (!book.openLedger()) {
        std::fprintf(stderr, "tavimo-cli: %s: the ledger cannot be read\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace tavimo::cli
