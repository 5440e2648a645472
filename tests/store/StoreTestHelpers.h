// Helpers for the store tests: raw file bytes, a known key block, and small books.
#pragma once

#include "foundation/MString.h"
#include "store/BookFile.h"
#include "store/KeyArea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// In a namespace of their own: other test folders have helpers of the same names.
namespace tavimo::test::storetest {

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void putFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
           uint32_t(bytes.at(at + 3)) << 24;
}
inline int32_t i32At(const std::vector<uint8_t>& bytes, size_t at) {
    return int32_t(u32At(bytes, at));
}
inline void putAt(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = uint8_t(value >> (8 * i));
}

// K[i] = i * 37 + 11: a key block the tests can recompute.
inline uint8_t knownKeyByte(size_t i) {
    return uint8_t(i * 37 + 11);
}

// While alive, new key blocks are the known one.
class KnownKeyBlock {
public:
    KnownKeyBlock() : previous_(KeyArea::random) {
        KeyArea::random = [](void* buffer, size_t length) {
            for (size_t i = 0; i < length; ++i)
                static_cast<uint8_t*>(buffer)[i] = knownKeyByte(i);
            return true;
        };
    }
    ~KnownKeyBlock() { KeyArea::random = previous_; }

private:
    KeyArea::RandomFunction previous_;
};

inline MString mpath(const std::filesystem::path& path) {
    return MString::fromUtf8(path.string());
}

// The texts of a book's text records, whatever their order.
inline std::set<std::u16string> textsOf(BookFile& book) {
    std::set<std::u16string> texts;
    for (RecordTag* t = book.tags().firstInUse(); t; t = book.tags().next(t))
        if (t->kind == kTextKind) texts.insert(book.readTextChain(t->slot).str());
    return texts;
}

// A new book holding `texts` as text records, closed.
inline void makeBook(const MString& path, std::initializer_list<std::u16string_view> texts) {
    BookFile book;
    ASSERT_TRUE(book.create(path));
    for (auto text : texts)
        book.addTextChain(text);
    ASSERT_TRUE(book.close());
}

} // namespace tavimo::test::storetest
