// tavimo-cli dump: one line per directory entry in list order, with what the record means when
// its body can be read; with --json also the body in hex (which needs the password of a locked
// book).
#include "cli/BookAccess.h"
#include "cli/Commands.h"
#include "cli/RecordDecode.h"
#include "foundation/MsgBox.h"
#include "ledger/RecordCheck.h"

#include <cstdio>

namespace tavimo::cli {

namespace {

void printDecodedText(const DecodedRecord& decoded) {
    if (decoded.what.empty()) return;
    std::printf("  %s", decoded.what.c_str());
    for (const DecodedField& f : decoded.fields) {
        if (const auto* n = std::get_if<long long>(&f.value))
            std::printf(" %s=%lld", f.name.c_str(), *n);
        else
            std::printf(" %s=%s", f.name.c_str(), jsonString(std::get<std::string>(f.value)).c_str());
    }
}

void printDecodedJson(const DecodedRecord& decoded) {
    if (decoded.what.empty()) return;
    std::printf(", \"decoded\": {\"what\": %s", jsonString(decoded.what).c_str());
    for (const DecodedField& f : decoded.fields) {
        if (const auto* n = std::get_if<long long>(&f.value))
            std::printf(", %s: %lld", jsonString(f.name).c_str(), *n);
        else
            std::printf(", %s: %s", jsonString(f.name).c_str(),
                        jsonString(std::get<std::string>(f.value)).c_str());
    }
    std::printf("}");
}

int printDump(BookFile& book, bool json) {
    const bool loaded = book.isLocked() ? book.loadDirectoryOnly() : book.loadRecords();
    if (!loaded) {
        MsgBox(u"ファイルが破損しています。\n\nこの家計簿ファイルは使用できません。");
        std::fprintf(stderr, "tavimo-cli dump: %s\n", book.loadProblem().c_str());
        return kExitFailed;
    }
    RecordList& list = book.tags();
    const bool readable = !book.isLocked();
    bool sound = true;
    if (json) std::printf("[\n");
    for (RecordTag* tag = list.first(); tag; tag = list.following(tag)) {
        // A damaged record keeps its directory line (and raw bytes) but is not read as data: a
        // record whose body and directory disagree, or that did not decode under the key, would
        // show impossible dates and amounts.
        const uint32_t flags = tag->flags; // as the directory gave it, before the body is read
        bool decode = readable;
        if (readable) {
            if (const std::string problem = recordMirrorProblem(book, *tag); !problem.empty()) {
                std::fprintf(stderr, "tavimo-cli dump: damaged record: %s\n", problem.c_str());
                sound = false;
                decode = false;
            }
        }
        if (!json) {
            std::printf("slot=%d flags=0x%08X kind=%d value=%d value2=%d key=%d", tag->slot, flags, tag->kind,
                        tag->value, tag->value2, tag->key);
            if (decode) printDecodedText(decodeRecord(book, tag));
            std::printf("\n");
            continue;
        }
        std::printf(
            "  {\"slot\": %d, \"flags\": %u, \"kind\": %d, \"value\": %d, \"value2\": %d, \"key\": %d, "
            "\"body\": ",
            tag->slot, flags, tag->kind, tag->value, tag->value2, tag->key);
        // A slot number outside the slot area (a damaged directory) has no body to show.
        if (tag->slot >= 0 && tag->slot < list.slotCount()) {
            const uint8_t* body = book.body(tag);
            std::printf("\"");
            for (int i = 0; i < BookFile::kRecordSize; ++i)
                std::printf("%02x", body[i]);
            std::printf("\"");
            if (decode) printDecodedJson(decodeRecord(book, tag));
        } else {
            std::printf("null");
        }
        std::printf("}%s\n", list.following(tag) ? "," : "");
    }
    if (json) std::printf("]\n");
    return sound ? kExitOk : kExitFailed;
}

} // namespace

int commandDump(Args& args) {
    const bool json = args.flag("--json");
    const BookOptions options = takeBookOptions(args);
    const auto words = takeWords(args, "dump");
    if (!words) return kExitUsage;
    // The bodies in hex need the password of a locked book; the directory does not.
    return withBook(options, (*words)[0], json || options.passwordFromStdin,
                    [&](BookFile& book) { return printDump(book, json); });
}

} // namespace tavimo::cli
