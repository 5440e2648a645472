// Arbitrary bytes as a book file (and sometimes as its recovery snapshot): open, unlock with a
// guess, load, read every body and every chain, check, change a little, save and close.
#include "foundation/MsgBox.h"
#include "store/BookCheck.h"
#include "store/BookFile.h"
#include "store/ReadFailure.h"
#include "store/Snapshot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace tavimo;

namespace {

// A slot that cannot be read ends the program in normal use; here it ends only this input.
struct ReadFailed {};
[[noreturn]] void leaveInput() {
    throw ReadFailed{};
}

std::string folder;

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void exercise(BookFile& book) {
    RecordList& list = book.tags();
    for (RecordTag* tag = list.first(); tag; tag = list.following(tag))
        if (tag->slot >= 0 && tag->slot < list.slotCount()) book.body(tag);
    for (RecordTag* tag = list.firstInUse(); tag; tag = list.next(tag)) {
        if (book.isTextHead(tag)) book.readTextChain(tag->slot);
        if (book.isDataHead(tag)) book.readDataChain(tag->slot);
    }
    checkBook(book);
    // Changes on whatever list the file gave.
    if (RecordTag* text = list.findKind(kTextKind)) {
        book.updateTextChain(text->slot, std::u16string(70, u'x'));
        book.updateTextChain(text->slot, u"short");
    }
    RecordTag* added = book.addTextChain(u"a text long enough for two slots of a chain", 0);
    book.addNamedRecord(u"named", 60, 3);
    const uint8_t data[60] = {1, 2, 3};
    RecordTag* chain = book.addDataChain(data, 30, std::nullopt, sizeof data);
    book.updateDataChain(chain, data, 10);
    if (added) book.freeChain(added->slot);
    if (RecordTag* first = list.firstInUse()) {
        RecordTag* moved = list.newTag();
        moved->key = first->key;
        list.insertFirst(moved, first);
        list.placeNextTo(moved, first);
        list.free(moved);
    }
    book.save();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz-book-open-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    installMsgBoxHandler([](const MString&, const MString&, int) { return 0; });
    installReadFailureHandler(leaveInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string book = folder + "/f.tdb";
    const std::string snapshot = folder + "/f.$$$";
    writeFile(book, data, size);
    if (size > 0 && (data[size - 1] & 1)) writeFile(snapshot, data, size);
    try {
        BookFile cargo;
        const int result = cargo.open(MString::fromUtf8(book));
        if (result == BookFile::Locked) {
            std::string guess = "abcd1234";
            cargo.checkPassword(guess);
        }
        if (result != BookFile::NotOpened && cargo.loadRecords()) exercise(cargo);
        cargo.close();
    } catch (const ReadFailed&) {
    }
    unlink(snapshot.c_str());
    return 0;
}
