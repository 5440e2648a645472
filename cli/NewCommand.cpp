// tavimo-cli new: a new book with the records every book starts with.
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "foundation/FileSystem.h"
#include "foundation/MsgBox.h"
#include "foundation/TextHelpers.h"
#include "ledger/GoodsFile.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

// The master goods file copied to `target`; false after saying why.
bool copyMaster(const Folders& folders, const MString& target) {
    // The master file is taken from the program folder under kMasterGoodsFileName, and each
    // failure prints its own line before returning false.
    const MString master = joinPath(folders.program.view(), kMasterGoodsFileName);
    if (!fileExists(master)) {
        std::fprintf(stderr, "tavimo-cli new: the master goods file is missing: %s\n",
                     master.toUtf8().c_str());
        return false;
    }
    if (!copyFile(master, target)) {
        std::fprintf(stderr, "tavimo-cli new: %s cannot be written\n", target.toUtf8().c_str());
        return false;
    }
    return true;
}

} // namespace

// The folders, answer policy and --goods are read before takeWords. Console messages are installed
// only after the usage check passes.
int commandNew(Args& args) {
    const Folders folders = ledgerFolders(args);
    const AnswerPolicy policy = answerPolicy(args);
    const std::optional<std::string> goodsOption = args.value("--goods");
    const auto words = takeWords(args, "new");
    if (!words) return kExitUsage;
    installConsoleMessages(policy);
    const MString bookPath = absolutePath((*words)[0]);
    // Only the book's folder has to exist here; the book file itself is made later by newLedger.
    if (!folderExists(pathFolder(bookPath.view()))) {
        std::fprintf(stderr, "tavimo-cli new: the folder of %s does not exist\n", (*words)[0].c_str());
        return kExitFailed;
    }
    Ledger book(folders);
    MString goodsPath;
    bool recordPath = false;
    if (goodsOption) {
        // The given path gets kGoodsFileExtension whatever it ended in, and the master is copied
        // there first when no file exists. A goods file named this way is always recorded in the
        // book.
        goodsPath = changeExtension(absolutePath(*goodsOption).view(), kGoodsFileExtension);
        if (!fileExists(goodsPath) && !copyMaster(folders, goodsPath)) return kExitFailed;
        if (!book.loadGoodsFile(goodsPath)) return kExitFailed;
        recordPath = true;
    } else if (findGoodsFile(book.goods(), MString(), bookPath, folders.data, folders.sharedDocuments) != 0) {
        goodsPath = book.goods().path();
    } else {
        // None anywhere: the master beside the book, as the goods-file check does when told not
        // to look for another file.
        goodsPath = uniqueFileName(joinPath(pathFolder(bookPath.view()).view(), kDefaultGoodsFileName));
        if (goodsPath.empty() || !copyMaster(folders, goodsPath)) return kExitFailed;
        if (!book.loadGoodsFile(goodsPath)) return kExitFailed;
        // The path is recorded only when uniqueFileName had to pick a name other than
        // kDefaultGoodsFileName, for example because a file of that name already sits beside the
        // book.
        recordPath = pathFileName(goodsPath.view()) != kDefaultGoodsFileName;
    }
    if (!book.newLedger(bookPath)) {
        // The extra line is printed only when questionRefused() reports true.
        if (questionRefused()) std::fprintf(stderr, "tavimo-cli new: nothing was made\n");
        return kExitFailed;
    }
    if (recordPath && !book.setGoodsFilePath(goodsPath))
        std::fprintf(stderr, "tavimo-cli new: the goods file path is too long to be kept in the book\n");
    if (!book.closeLedger()) return kExitFailed; // the message was shown
    std::printf("created %s\ngoods file: %s\n", bookPath.toUtf8().c_str(), goodsPath.toUtf8().c_str());
    return kExitOk;
}

} // namespace tavimo::cli
