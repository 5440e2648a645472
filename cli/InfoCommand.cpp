// tavimo-cli info: the header, the counts of the directory and the state of a book, without
// changing anything (the book is opened for looking; the in-use probe writes nothing).
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "foundation/File.h"
#include "foundation/FileSystem.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

const char* accessOf(const std::string& path) {
    File probe;
    // The probe is opened before the book itself, so the book's own opening cannot make it look in
    // use. A sharing violation means another program holds the file; any other failure is reported
    // as read-only.
    if (probe.open(MString::fromUtf8(path), File::ReadWriteDenyWrite)) return "read-write";
    return probe.sharingViolation() ? "in use by another program" : "read-only";
}

std::string passwordText(uint32_t state) {
    if (state == 0) return "none";
    // A nonzero state is read as a date word: its date part is shown, and a nonzero time field
    // marks SHA-1 rather than password bytes.
    const MDate date(state);
    return "set on " + formatDate(date.dateOnly()) +
           (date.timeField() != 0 ? " (SHA-1)" : " (password bytes)");
}

int printInfo(BookFile& book, const std::string& path, const std::string& access, bool json) {
    // The directory is not hidden by the password, so the counts need none.
    const bool loaded = book.isLocked() ? book.loadDirectoryOnly() : book.loadRecords();
    const RecordList& list = book.tags();
    // Free slots are counted by walking the whole tag list. The records in use are the list size
    // less that count.
    const size_t freeSlots = [&] {
        size_t n = 0;
        for (RecordTag* t = list.first(); t; t = list.following(t))
            n += t->isFree();
        return n;
    }();
    const auto goodsPath = book.goodsFilePath();
    const bool snapshot = fileExists(book.snapshotPath());

    // The JSON form also carries passwordSet and the raw last-save word, which the text form
    // leaves out.
    if (json) {
        std::printf("{\n  \"file\": %s,\n", jsonString(path).c_str());
        std::printf("  \"formatDate\": %d,\n  \"oldFormat\": %s,\n", book.formatDate(),
                    book.isOldFormat() ? "true" : "false");
        std::printf("  \"slotCount\": %d,\n  \"slotSize\": %d,\n  \"dataStart\": %d,\n",
                    book.headerSlotCount(), book.slotSize(), book.dataStart());
        std::printf("  \"goodsFile\": %s,\n", goodsPath ? jsonString(goodsPath->toUtf8()).c_str() : "null");
        std::printf("  \"goodsFileWords\": {\"creationDate\": %u, \"identifierBaseDate\": %u, "
                    "\"changeCounter\": %u, \"identifierBase\": %u, \"nextIdentifier\": %u},\n",
                    book.goodsCreationDate(), book.goodsBaseDate(), book.goodsChangeCounter(),
                    book.goodsIdentifierBase(), book.goodsNextIdentifier());
        std::printf("  \"lastSave\": %s,\n  \"lastSaveWord\": %u,\n",
                    jsonString(formatDate(book.lastSaveDate())).c_str(), book.lastSaveDate().word());
        // When the directory could not be loaded, the counts are null and the load problem
        // replaces "ok".
        if (loaded)
            std::printf("  \"records\": %zu,\n  \"freeSlots\": %zu,\n  \"directory\": \"ok\",\n",
                        list.size() - freeSlots, freeSlots);
        else
            std::printf("  \"records\": null,\n  \"freeSlots\": null,\n  \"directory\": %s,\n",
                        jsonString(book.loadProblem()).c_str());
        std::printf("  \"password\": %s,\n", jsonString(passwordText(book.passwordState())).c_str());
        std::printf("  \"passwordSet\": %s,\n", book.hasPassword() ? "true" : "false");
        std::printf("  \"access\": %s,\n  \"snapshot\": %s\n}\n", jsonString(access).c_str(),
                    snapshot ? "true" : "false");
        // The exit code is kExitOk even when the directory was unreadable, because the header was
        // still shown.
        return kExitOk;
    }
    std::printf("file:               %s\n", path.c_str());
    std::printf("format date:        %d%s\n", book.formatDate(), book.isOldFormat() ? " (old format)" : "");
    std::printf("slot count:         %d\n", book.headerSlotCount());
    std::printf("slot size:          %d\n", book.slotSize());
    std::printf("data start:         %d\n", book.dataStart());
    std::printf("goods file:         %s\n", goodsPath ? goodsPath->toUtf8().c_str() : "(none)");
    std::printf("goods file words:   created %u, identifier base date %u, changes %u, identifier base %u, "
                "next identifier %u\n",
                book.goodsCreationDate(), book.goodsBaseDate(), book.goodsChangeCounter(),
                book.goodsIdentifierBase(), book.goodsNextIdentifier());
    std::printf("last save:          %s\n", formatDate(book.lastSaveDate()).c_str());
    if (loaded)
        std::printf("records:            %zu in use, %zu free\n", list.size() - freeSlots, freeSlots);
    else
        std::printf("records:            unreadable: %s\n", book.loadProblem().c_str());
    std::printf("password:           %s\n", passwordText(book.passwordState()).c_str());
    std::printf("access:             %s\n", access.c_str());
    std::printf("recovery snapshot:  %s\n", snapshot ? "present" : "none");
    return kExitOk;
}

} // namespace

int commandInfo(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeBookOptions(args);
    const auto words = takeWords(args, "info");
    if (!words) return kExitUsage;
    // takeWords has already checked the word count, so element 0 is the book path.
    const std::string& path = (*words)[0];
    const std::string access = accessOf(path);
    // A locked book is unlocked only with --password-stdin: what info shows needs no password.
    return withBook(options, path, options.passwordFromStdin,
                    [&](BookFile& book) { return printInfo(book, path, access, json); });
}

} // namespace tavimo::cli
