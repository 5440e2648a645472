// Test helpers for the ledger: a folder with a small goods-name file, and books written byte by
// byte at the offsets of the file format (not through the store's writer).
#pragma once

#include "foundation/Folders.h"
#include "foundation/MString.h"
#include "support/TempDir.h"
#include "tests/ledger/GoodsFixtures.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tavimo::test::ledgertest {

// A temporary folder holding `tv品名ファイル.tvf` (the sample tree), with data and shared
// folders of its own so that nothing outside is looked at.
class LedgerPlace {
public:
    LedgerPlace() {
        std::filesystem::create_directories(dir.file("data"));
        std::filesystem::create_directories(dir.file("shared"));
        folders.data = dir.pathOf("data");
        folders.sharedDocuments = dir.pathOf("shared");
        folders.program = MString::fromUtf8(dir.path().string());
        writeBytes(goodsFile(), goodsFileBytes(sampleNodes(), 30, 44000006));
    }
    std::filesystem::path goodsFile() const { return dir.file("tv品名ファイル.tvf"); }
    MString book(const std::string& name = "家計簿.tdb") const { return dir.pathOf(name); }

    TempDir dir;
    Folders folders;
};

// ---- a book written by hand ----

inline void putLE(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void putLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putUnits(uint8_t* p, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        putLE16(p + 2 * i, text[i]);
}

struct RawRecord {
    uint32_t flags = 0;
    int32_t kind = 0;
    int32_t value = 0;
    int32_t value2 = 0;
    int32_t key = 0;
    std::array<uint8_t, 64> body{};
};

inline constexpr uint32_t kRawStamp = 0x0FD2B4C7; // a date value with a time of day

// The key block of the hand-made books: K[i] = (i * 7 + 3) mod 256.
inline uint8_t rawKeyByte(size_t i) {
    return uint8_t(i * 7 + 3);
}

// The file of a book whose records are `records`, in list order; record i lives in slot i.
// The goods words say the book last saw the sample tree's standard level.
inline std::vector<uint8_t> rawBook(const std::vector<RawRecord>& records, int32_t formatDate = 20101108,
                                    const std::string& goodsPath = std::string(),
                                    int32_t goodsLevel = 44000006) {
    const size_t count = records.size();
    std::vector<uint8_t> file(808 + 64 * count + 20 + 24 * count, 0);
    uint8_t* f = file.data();
    putLE(f + 4, 0xFFFFFFFF);
    putLE(f + 8, 0xFFFFFFFF);
    std::memcpy(f + 12, "Tavimo", 6);
    std::memcpy(f + 44, "This is MDataBaseFile(Ver3.1).", 31);
    putLE(f + 76, 0xFFFFFFFF);
    putLE(f + 80, uint32_t(formatDate));
    std::memcpy(f + 84, goodsPath.data(), goodsPath.size());
    putLE(f + 364, uint32_t(goodsLevel));
    putLE(f + 376, 808);
    putLE(f + 380, uint32_t(count));
    putLE(f + 384, 64);
    putLE(f + 392, kRawStamp);
    // Key area without a password: check bytes = the first 20 bytes of the plain key block.
    std::array<uint8_t, 384> key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = rawKeyByte(i);
    std::memcpy(f + 396, key.data(), 20);
    std::memcpy(f + 416, key.data(), 384);
    std::vector<uint8_t> stream(64 + 256);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = uint8_t(key[383 - (i % 384)] ^ (i % 256));
    for (size_t s = 0; s < count; ++s) {
        const size_t start = stream[s % 256];
        for (size_t j = 0; j < 64; ++j)
            f[808 + 64 * s + j] = uint8_t(records[s].body[j] ^ stream[start + j]);
    }
    uint8_t* d = f + 808 + 64 * count;
    putLE(d, kRawStamp);
    putLE(d + 4, 0xFFFFFFFF);
    putLE(d + 8, uint32_t(count));
    for (size_t s = 0; s < count; ++s) {
        uint8_t* e = d + 20 + 24 * s;
        putLE(e, uint32_t(records[s].key));
        const uint32_t words[5] = {records[s].flags, uint32_t(s), uint32_t(records[s].kind),
                                   uint32_t(records[s].value), uint32_t(records[s].value2)};
        for (int w = 0; w < 5; ++w)
            putLE(e + 4 + 4 * w, words[w]);
        for (int i = 0; i < 20; ++i)
            e[4 + i] ^= uint8_t(kRawStamp >> (8 * (i % 4)));
    }
    return file;
}

inline void writeRawBook(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

inline int32_t fixedKeyOf(int32_t kind) {
    return int32_t(uint32_t(kind) | 0x80000000u);
}
inline uint32_t dateWord(int y, int m, int d) {
    return uint32_t(y) << 19 | uint32_t(m) << 15 | uint32_t(d) << 10;
}

// Records laid out as the ledger's layouts say.
inline RawRecord rawAccount(int32_t kind, int32_t goods, int32_t group, std::u16string_view name,
                            int32_t itemSlot) {
    RawRecord r{0, kind, goods, itemSlot, fixedKeyOf(kind), {}};
    putLE(r.body.data(), uint32_t(kind));
    putLE(r.body.data() + 4, uint32_t(goods));
    putLE(r.body.data() + 8, uint32_t(group));
    putUnits(r.body.data() + 12, name);
    return r;
}
inline RawRecord rawAccountItem(int32_t accountSlot) {
    RawRecord r{0, 38, 0, 0, fixedKeyOf(38), {}};
    putLE(r.body.data(), 38);
    putLE(r.body.data() + 4, uint32_t(accountSlot));
    return r;
}
inline RawRecord rawListItem(int32_t kind, std::u16string_view name, bool group = false, int number = 0) {
    RawRecord r{0, kind, 0, 0, kind, {}};
    putLE(r.body.data(), uint32_t(kind));
    putUnits(r.body.data() + 4, name);
    putLE16(r.body.data() + 56, group ? 1 : 0);
    putLE16(r.body.data() + 58, uint16_t(number));
    return r;
}
// A text chain head of at most 25 units (one slot).
inline RawRecord rawText(std::u16string_view text) {
    RawRecord r{0, 130, 0, 0, 130, {}};
    putLE(r.body.data(), 130);
    putUnits(r.body.data() + 4, text);
    putLE(r.body.data() + 60, uint32_t(text.size() + 1));
    return r;
}
inline RawRecord rawNamed(int32_t kind, std::u16string_view name) {
    RawRecord r{0, kind, 0, 0, kind, {}};
    putLE(r.body.data(), uint32_t(kind));
    putUnits(r.body.data() + 4, name);
    putLE(r.body.data() + 60, uint32_t(name.size() + 1));
    return r;
}
struct RawEntry {
    uint32_t date;
    int32_t goods, shop, account, tag, memo, quantity, amount, receipt = 0, kindCode = 4;
};
inline RawRecord rawEntry(const RawEntry& e) {
    RawRecord r{e.quantity < 0 ? 0x80u : 0u, e.goods, e.amount, e.quantity, int32_t(e.date), {}};
    uint8_t* b = r.body.data();
    putLE(b, e.date);
    putLE(b + 4, uint32_t(e.goods));
    putLE(b + 8, uint32_t(e.shop));
    putLE(b + 12, uint32_t(e.account));
    putLE(b + 16, uint32_t(e.kindCode));
    putLE(b + 20, uint32_t(e.tag));
    putLE(b + 36, uint32_t(e.receipt));
    putLE(b + 52, uint32_t(e.memo));
    putLE(b + 56, uint32_t(e.quantity));
    putLE(b + 60, uint32_t(e.amount));
    return r;
}

inline RawRecord rawPrivateGoods(int32_t id, int32_t parent, int32_t sibling, std::u16string_view name,
                                 uint16_t flags = 0x0182, uint16_t display = 0x18) {
    RawRecord r{0, 50, id, 0, 50, {}};
    r.body.fill(0x83);
    uint8_t* b = r.body.data();
    putLE(b, 50);
    putLE(b + 4, uint32_t(id));
    putLE(b + 8, uint32_t(parent));
    putUnits(b + 12, name);
    putLE16(b + 12 + 2 * name.size(), 0);
    putLE16(b + 56, display);
    putLE16(b + 58, flags);
    putLE(b + 60, uint32_t(sibling));
    return r;
}

// Goods of the sample tree.
inline constexpr int32_t kSalary = 44000001, kVegetables = 44000002, kBread = 44000003, kLunch = 44000004;
inline constexpr int32_t kUnknownGoods = 45000000;

// A small household book, in list order: two accounts with their items and private goods, a
// shop group with one shop, a tag, two memos, a budget and five dated entries (three on one day,
// one under a goods the tree lacks).
inline std::vector<RawRecord> handBookRecords() {
    return {
        rawAccountItem(2),                                                            // 0
        rawAccountItem(3),                                                            // 1
        rawAccount(40, 50000001, 40000032, u"お財布", 0),                             // 2
        rawAccount(42, 50000002, 40000032, u"ゆうちょ", 1),                           // 3
        rawPrivateGoods(50000001, 40000032, 40000128, u"お財布"),                     // 4
        rawPrivateGoods(50000002, 40000032, 50000001, u"ゆうちょ"),                   // 5
        rawListItem(70, u"スーパー", true, 1),                                        // 6
        rawListItem(70, u"駅前の八百屋", false, 1),                                   // 7
        rawListItem(73, u"医療費"),                                                   // 8
        rawText(u"朝市で"),                                                           // 9
        rawText(u"Lunch, with \"tea\""),                                              // 10
        rawEntry({dateWord(2025, 3, 0), kBread, 0, 0, 0, 0, 1, 10000}),               // 11: budget
        rawEntry({dateWord(2025, 3, 7), kBread, 7, 2, 0, 9, 1, 300}),                 // 12
        rawEntry({dateWord(2025, 3, 7), kVegetables, 7, 2, 8, 0, 2, 120}),            // 13
        rawEntry({dateWord(2025, 3, 7), kLunch, 0, 3, 0, 10, 1, 900, 5}),             // 14
        rawEntry({dateWord(2025, 3, 10), kSalary, 0, 3, 0, 0, 1, 250000}),            // 15
        rawEntry({dateWord(2025, 3, 12), kUnknownGoods, 6, 2, 0, 0, -1, 500, 0, 16}), // 16
    };
}

} // namespace tavimo::test::ledgertest
