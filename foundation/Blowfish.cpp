/*
 * Blowfish keeps its P-array and four S-boxes per object: the constructor and setKey start from
 * the pi tables, and setKey then mixes the key into P and rebuilds every table entry by
 * enciphering a chained zero block. Without a setKey call the unkeyed pi tables are used as they
 * are. The buffer methods work in ECB, one 8-byte block at a time, each block read as two
 * little-endian words, passed through the 16-round Feistel network and stored back in the same
 * byte order. Padding is added only when enciphering; deciphering covers whole blocks only.
 */
#include "foundation/Blowfish.h"

#include <algorithm>
#include <cstring>

namespace tavimo {

namespace {

// Blocks are stored as two little-endian words: bytes 0-3 the left, 4-7 the right.
uint32_t loadWord(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void storeWord(uint8_t* b, uint32_t w) {
    b[0] = uint8_t(w);
    b[1] = uint8_t(w >> 8);
    b[2] = uint8_t(w >> 16);
    b[3] = uint8_t(w >> 24);
}

} // namespace

Blowfish::Blowfish() {
    std::memcpy(p_, kInitialP, sizeof p_);
    std::memcpy(s_, kInitialS, sizeof s_);
}

// The round function: the four bytes of x, high byte first, index the four S-boxes, and the
// lookups are combined as ((S0 + S1) xor S2) + S3, wrapping at 2^32.
uint32_t Blowfish::f(uint32_t x) const {
    return ((s_[0][x >> 24] + s_[1][(x >> 16) & 255]) ^ s_[2][(x >> 8) & 255]) + s_[3][x & 255];
}

void Blowfish::encipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= p_[i];
        r ^= f(l);
        std::swap(l, r);
    }
    // Undoes the swap made by the last round before the output whitening with P[16] and P[17].
    std::swap(l, r);
    r ^= p_[16];
    l ^= p_[17];
    left = l;
    right = r;
}

void Blowfish::decipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    // Deciphering runs the same rounds with the P-array reversed, P[17] down to P[2], then whitens
    // with P[1] and P[0], which undoes encipherBlock.
    for (int i = 17; i > 1; --i) {
        l ^= p_[i];
        r ^= f(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= p_[1];
    l ^= p_[0];
    left = l;
    right = r;
}

void Blowfish::setKey(const uint8_t* key, size_t length) {
    std::memcpy(p_, kInitialP, sizeof p_);
    std::memcpy(s_, kInitialS, sizeof s_);
    if (key && length > 0) {
        size_t k = 0;
        for (uint32_t& p : p_) {
            uint32_t word = 0;
            for (int b = 0; b < 4; ++b) {
                // Key bytes form big-endian words, cycling over the key: a 3-byte key "abc" gives
                // "abca", "bcab", …; 18 words take 72 bytes, so any later key bytes are never
                // read.
                word = (word << 8) | key[k];
                k = (k + 1) % length;
            }
            p ^= word;
        }
    }
    // l and r carry over from block to block, and each encipherment already uses the entries
    // replaced so far: 9 blocks refill P, then 512 refill the S-boxes.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        encipherBlock(l, r);
        p_[i] = l;
        p_[i + 1] = r;
    }
    for (auto& box : s_) {
        for (int i = 0; i < 256; i += 2) {
            encipherBlock(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

size_t Blowfish::encipher(const uint8_t* input, uint8_t* output, size_t length) const {
    // For 13 bytes padded is 16; the second block copies 5 bytes and keeps 3 zeros, and because
    // each block is copied into a local buffer first, input and output may overlap.
    const size_t padded = (length + 7) / 8 * 8;
    for (size_t at = 0; at < padded; at += 8) {
        uint8_t block[8] = {};
        std::memcpy(block, input + at, std::min<size_t>(8, length - at));
        uint32_t l = loadWord(block), r = loadWord(block + 4);
        encipherBlock(l, r);
        storeWord(output + at, l);
        storeWord(output + at + 4, r);
    }
    return padded;
}

std::vector<uint8_t> Blowfish::encipher(std::span<const uint8_t> input) const {
    std::vector<uint8_t> out((input.size() + 7) / 8 * 8);
    encipher(input.data(), out.data(), input.size());
    return out;
}

size_t Blowfish::decipher(const uint8_t* input, uint8_t* output, size_t length) const {
    // For 13 bytes whole is 8; output bytes past it are not written.
    const size_t whole = length / 8 * 8;
    for (size_t at = 0; at < whole; at += 8) {
        uint32_t l = loadWord(input + at), r = loadWord(input + at + 4);
        decipherBlock(l, r);
        storeWord(output + at, l);
        storeWord(output + at + 4, r);
    }
    return whole;
}

std::vector<uint8_t> Blowfish::decipher(std::span<const uint8_t> input) const {
    std::vector<uint8_t> out(input.size() / 8 * 8);
    decipher(input.data(), out.data(), input.size());
    return out;
}

} // namespace tavimo
