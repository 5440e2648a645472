/*
 * Checks the Blowfish cipher class against its initial tables and against published key, plain and
 * cipher vectors, then tests its byte-buffer interface. The block tests work on two 32-bit words
 * directly through encipherBlock and decipherBlock. The buffer tests show how bytes map onto those
 * words, how a short last block is padded, and that an empty key still runs the key schedule. Each
 * case sets the key before it enciphers anything.
 */
#include "foundation/Blowfish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavimo::Blowfish;

namespace {

// Turns a hex string into bytes two digits at a time. A trailing odd digit is dropped, so "ABC"
// gives one byte.
std::vector<uint8_t> bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Reads up to eight hex digits into one 32-bit word, the form in which the vectors give each half
// of a block.
uint32_t word(const std::string& hex) {
    return uint32_t(std::stoul(hex, nullptr, 16));
}

// Spot-checks the first and last entries of the initial P array and S boxes.
TEST(Blowfish, PiTable) {
    EXPECT_EQ(Blowfish::kInitialP[0], 0x243F6A88u);
    EXPECT_EQ(Blowfish::kInitialP[17], 0x8979FB1Bu);
    EXPECT_EQ(Blowfish::kInitialS[0][0], 0xD1310BA6u);
    EXPECT_EQ(Blowfish::kInitialS[3][255], 0x3AC372E6u);
}

// Published test vectors: key, plain block, cipher block, with the words in standard order.
TEST(Blowfish, PublishedVectors) {
    struct Vector {
        std::string key, plain, cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        // Longer keys: the key schedule takes the bytes cyclically.
        {"6162636465666768696A6B6C6D6E6F707172737475767778797A", "424C4F5746495348", "324ED0FEF413A203"},
        {"57686F206973204A6F686E2047616C743F", "FEDCBA9876543210", "CC91732B8022F684"},
    };
    // Each vector is enciphered and then deciphered with the same object, which also shows that
    // decipherBlock undoes encipherBlock.
    for (const Vector& v : vectors) {
        Blowfish bf;
        bf.setKey(bytes(v.key));
        uint32_t l = word(v.plain.substr(0, 8)), r = word(v.plain.substr(8));
        bf.encipherBlock(l, r);
        EXPECT_EQ(l, word(v.cipher.substr(0, 8))) << v.key;
        EXPECT_EQ(r, word(v.cipher.substr(8))) << v.key;
        bf.decipherBlock(l, r);
        EXPECT_EQ(l, word(v.plain.substr(0, 8))) << v.key;
        EXPECT_EQ(r, word(v.plain.substr(8))) << v.key;
    }
}

TEST(Blowfish, BytesAreLittleEndianWords) {
    Blowfish bf;
    bf.setKey(bytes("0123456789ABCDEF"));
    // The plain block 11111111 11111111 in words; 61F9C380 2281B096 comes back, stored low byte first.
    std::vector<uint8_t> block = bytes("1111111111111111");
    // The byte form reads and writes each word low byte first, so the word 61F9C380 comes back as
    // 80 C3 F9 61. The call returns the 8 bytes it wrote.
    EXPECT_EQ(bf.encipher(block.data(), block.data(), 8), 8u);
    EXPECT_EQ(block, bytes("80C3F96196B08122"));
}

TEST(Blowfish, PadsTheLastBlockWithZeros) {
    Blowfish bf;
    const std::string key = "tavimo-key";
    bf.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());

    std::vector<uint8_t> buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const std::vector<uint8_t> zeroPadded = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0};
    // Ten bytes are rounded up to two 8-byte blocks. The six 0xEE bytes past the length are not
    // used, and zeros take their place, so the result equals enciphering the zero-padded buffer.
    EXPECT_EQ(bf.encipher(buffer.data(), buffer.data(), 10), 16u); // in place
    EXPECT_EQ(buffer, bf.encipher(zeroPadded));
    EXPECT_EQ(bf.encipher(std::vector<uint8_t>(zeroPadded.begin(), zeroPadded.begin() + 10)), buffer);

    EXPECT_EQ(bf.decipher(buffer.data(), buffer.data(), buffer.size()), 16u);
    EXPECT_EQ(buffer, zeroPadded);

    // An empty input gives an empty output.
    EXPECT_TRUE(bf.encipher(std::vector<uint8_t>{}).empty());
    EXPECT_EQ(bf.decipher(std::vector<uint8_t>(13, 0)).size(), 8u); // whole blocks only
}

TEST(Blowfish, EmptyKeyStillSchedules) {
    // plain never calls setKey, while keyed schedules an empty key; the test compares their
    // outputs for the same block.
    Blowfish plain, keyed;
    keyed.setKey(nullptr, 0);
    uint32_t a = 1, b = 2, c = 1, d = 2;
    plain.encipherBlock(a, b);
    keyed.encipherBlock(c, d);
    EXPECT_NE(std::make_pair(a, b), std::make_pair(c, d)); // the schedule ran over P and S
    keyed.decipherBlock(c, d);
    EXPECT_EQ(std::make_pair(c, d), std::make_pair(1u, 2u));
}

} // namespace
