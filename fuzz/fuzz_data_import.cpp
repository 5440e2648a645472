// Household data text files of arbitrary bytes read into a new book: no crash, no hang, no leak;
// every question is answered in turn yes and no, and the book is written out again afterwards.
#include "foundation/MsgBox.h"
#include "ledger/Ledger.h"
#include "ledger/TextExport.h"
#include "ledger/TextImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tavimo;

// Appends `v` little-endian, lowest byte first, keeping only `bytes` bytes; for example put(out,
// 30, 4) appends 1E 00 00 00.
void put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A small goods-name file: the nodes the ledger finds by name and a few goods.
std::string goodsFile() {
    struct Node {
        int depth;
        uint32_t id;
        uint16_t flags;
        std::u16string name;
    };
    // Each node follows its parent and has a depth one greater, so reading the list in order
    // rebuilds a tree of depth 1 to 4.
    const Node nodes[] = {
        {1, 40000001, 0x80, u"家計簿の分類"}, {2, 40000004, 0x81, u"収入の部"},
        {3, 40000008, 0x01, u"収入"},         {4, 44000001, 0x01, u"給与"},
        {2, 40000002, 0x80, u"支出の部"},     {3, 41000100, 0x00, u"食費"},
        {4, 44000002, 0x00, u"野菜"},         {3, 41000400, 0x00, u"その他"},
        {4, 44000006, 0x00, u"雑費"},         {2, 40000016, 0x82, u"資産の部"},
        {3, 40000032, 0x82, u"貯蓄・投資"},   {4, 40000064, 0x02, u"貯蓄"},
        {4, 40000128, 0x02, u"投資"},
    };
    std::string out;
    // The 128-byte header holds the word 30 at offset 0, then the signature text padded with zeros
    // to offset 48, then the id 44000006 at offset 48, then zeros.
    put(out, 30, 4);
    out += "This is TreeNodeFile(Ver3.0)";
    out.resize(48, '\0');
    put(out, 44000006, 4);
    out.resize(128, '\0');
    // Each record has a fixed part of 16 bytes (id, a zero word, depth, the name's length in
    // bytes, flags, a zero half-word), followed by the name in UTF-16LE; for example 給与 gives a
    // length of 4.
    for (const Node& n : nodes) {
        put(out, n.id, 4);
        put(out, 0, 4);
        put(out, uint32_t(n.depth), 2);
        put(out, uint32_t(n.name.size() * 2), 2);
        put(out, n.flags, 2);
        put(out, 0, 2);
        for (char16_t u : n.name)
            put(out, u, 2);
    }
    return out;
}

// Made once per process through the static at the start of each input, so every input shares one
// temporary folder and one goods file in its program folder.
struct Place {
    std::filesystem::path dir;
    Folders folders;
    Place() {
        char pattern[] = "/tmp/fuzz_data_import.XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directories(dir / "shared");
        folders.data = MString::fromUtf8((dir / "data").string());
        folders.sharedDocuments = MString::fromUtf8((dir / "shared").string());
        folders.program = MString::fromUtf8(dir.string());
        const std::string goods = goodsFile();
        std::ofstream(dir / "tv品名ファイル.tvf", std::ios::binary)
            .write(goods.data(), std::streamsize(goods.size()));
    }
    MString path(const char* name) const { return MString::fromUtf8((dir / name).string()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Place place;
    // The handler answers 1, 0, 1, … in turn, and the count carries on across inputs, so both
    // answers reach every question.
    static int answer = 0;
    static const auto handler =
        installMsgBoxHandler([](const MString&, const MString&, int) { return answer ^= 1; });
    (void)handler;
    {
        // The inner block closes the stream, which flushes the bytes before the import opens the
        // file.
        std::ofstream text(place.dir / "in.txt", std::ios::binary | std::ios::trunc);
        text.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // Removing the previous input's book lets newLedger start from nothing; a failure to create
    // the book is no fault of the input, so it aborts.
    std::filesystem::remove(place.dir / "book.tdb");
    Ledger book(place.folders);
    if (!book.newLedger(place.path("book.tdb"))) abort();
    const ImportOutcome outcome = importHouseholdData(book, place.path("in.txt")).outcome;
    // The export is checked only after an import that did not fail, and it must begin with the
    // UTF-8 byte-order mark.
    if (outcome != ImportOutcome::Failed) {
        const std::string out = householdDataText(book);
        if (out.compare(0, 3, "\xEF\xBB\xBF") != 0) abort();
    }
    book.closeLedger(false);
    return 0;
}
