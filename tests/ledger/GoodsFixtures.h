// Test helpers for the goods tree: goods-name files made byte by byte, and a small sample tree.
#pragma once

#include "foundation/MString.h"
#include "ledger/GoodsTree.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavimo::test {

// One record of a goods-name file before encoding. The records' order and depths build the tree:
// each node sits below the nearest earlier node one level higher, as the shape checks in the tests
// bear out. `extra` is written into the record's second word, and when it is positive that many
// filler bytes follow the name.
struct RawNode {
    int depth;
    int32_t id;
    uint16_t flags;
    std::u16string name;
    int32_t extra = 0; // bytes to skip after the name
};

// Writes the low byte first, so 0x0102 becomes 02 01 00 00.
inline void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Same little-endian order for 16 bits: 0x3042 becomes 42 30.
inline void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Builds the fixed 128-byte header: a version word, then the 28-character magic text. NULs pad the
// text out to offset 36, three zero words follow, and `level`, `base` and `next` land at offsets
// 48, 52 and 56. Zeros fill the rest.
inline std::string goodsHeader(int32_t version = 30, int32_t level = 0, int32_t base = 0, int32_t next = 0) {
    std::string out;
    put32(out, static_cast<uint32_t>(version));
    const std::string magic = "This is TreeNodeFile(Ver3.0)";
    out += magic;
    // 4 bytes of version plus 28 of magic reach offset 32, so four NULs are added here.
    out.resize(36, '\0');
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(level));
    put32(out, static_cast<uint32_t>(base));
    put32(out, static_cast<uint32_t>(next));
    // The words end at offset 60; everything up to 128 stays zero.
    out.resize(128, '\0');
    return out;
}

// A 16-byte fixed part (id, extra, depth, name length in bytes, flags, a zero word), then the
// name's UTF-16 units and any filler. For u"収入" the length word is 4 and the record is 20 bytes
// long.
inline std::string goodsRecord(const RawNode& n) {
    std::string out;
    put32(out, static_cast<uint32_t>(n.id));
    put32(out, static_cast<uint32_t>(n.extra));
    put16(out, static_cast<uint16_t>(n.depth));
    put16(out, static_cast<uint16_t>(n.name.size() * 2));
    put16(out, n.flags);
    put16(out, 0);
    for (char16_t u : n.name)
        put16(out, u);
    // A zero or negative `extra` still goes into the second word but adds no filler.
    if (n.extra > 0) out.append(static_cast<size_t>(n.extra), 'x');
    return out;
}

// The header's base and next words stay zero; records follow in vector order with no gap.
inline std::string goodsFileBytes(const std::vector<RawNode>& nodes, int32_t version = 30,
                                  int32_t level = 0) {
    std::string out = goodsHeader(version, level);
    for (const RawNode& n : nodes)
        out += goodsRecord(n);
    return out;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream writes the whole buffer in binary mode and closes at the end of the
    // statement.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file to its end; the result is empty if the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small household tree with every node the ledger finds by name; level 44000006.
inline std::vector<RawNode> sampleNodes() {
    // The flags differ by section: 0x80/0x81/0x82 on the section and top nodes, and the low digit
    // repeats on their descendants. The largest id here is 44000006, the level that `loadSample`
    // passes.
    return {
        {1, 40000001, 0x80, u"家計簿の分類"}, {2, 40000004, 0x81, u"収入の部"},
        {3, 40000008, 0x01, u"収入"},         {4, 44000001, 0x01, u"給与"},
        {2, 40000002, 0x80, u"支出の部"},     {3, 41000100, 0x00, u"食費"},
        {4, 44000002, 0x00, u"野菜"},         {4, 44000003, 0x00, u"パン"},
        {3, 41000200, 0x00, u"外食"},         {4, 44000004, 0x00, u"ランチ"},
        {3, 41000300, 0x00, u"お酒"},         {4, 44000005, 0x00, u"ビール"},
        {3, 41000400, 0x00, u"その他"},       {4, 44000006, 0x00, u"雑費"},
        {2, 40000016, 0x82, u"資産の部"},     {3, 40000032, 0x82, u"貯蓄・投資"},
        {4, 40000064, 0x02, u"貯蓄"},         {4, 40000128, 0x02, u"投資"},
    };
}

// The sample tree with names a goods-name file made elsewhere may hold: a goods named like the
// category above it (one category numbered below the goods ids), and such a category alone.
inline std::vector<RawNode> clashingNodes() {
    std::vector<RawNode> nodes = sampleNodes();
    // Inserts `more` directly after the first node with that name; `at` is looked up again on each
    // call because insert invalidates earlier iterators.
    const auto after = [&](std::u16string_view name, std::initializer_list<RawNode> more) {
        auto at = std::find_if(nodes.begin(), nodes.end(), [&](const RawNode& n) { return n.name == name; });
        nodes.insert(at + 1, more);
    };
    // A depth-3 entry after the depth-4 給与 starts a new category under 収入の部, and the depth-4 twin
    // becomes its only goods.
    after(u"給与", {{3, 1000500, 0x01, u"臨時収入"}, {4, 44000007, 0x01, u"臨時収入"}});
    // 交際費 comes last at depth 3 with nothing after it, so it is a category with no goods.
    after(u"雑費",
          {{3, 41000500, 0x00, u"医療"}, {4, 44000008, 0x00, u"医療"}, {3, 1000600, 0x00, u"交際費"}});
    return nodes;
}

// Returns whatever `loadFromBytes` reports; the file name is only passed along with the bytes.
inline bool loadSample(GoodsTree& tree, int32_t level = 44000006) {
    return tree.loadFromBytes(goodsFileBytes(sampleNodes(), 30, level), MString(u"sample.tvf"));
}

// The tree's shape as nested names: "A[B,C[D]],E".
inline std::u16string shape(const GoodsNode* first) {
    // Walks one sibling list through `next()`, recursing into each child list inside brackets.
    // Food's children in the sample give "野菜,パン".
    std::u16string out;
    for (const GoodsNode* n = first; n; n = n->next()) {
        if (!out.empty()) out += u',';
        out += n->name().str();
        if (n->child()) {
            out += u'[';
            out += shape(n->child());
            out += u']';
        }
    }
    return out;
}

} // namespace tavimo::test
