// The Blowfish block cipher: 64-bit blocks, 16 rounds, ECB over byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavimo {

class Blowfish {
public:
    Blowfish();

    // The standard key schedule; keys longer than 72 bytes only use their first 72.
    void setKey(const uint8_t* key, size_t length);
    void setKey(std::span<const uint8_t> key) { setKey(key.data(), key.size()); }

    void encipherBlock(uint32_t& left, uint32_t& right) const;
    void decipherBlock(uint32_t& left, uint32_t& right) const;

    // ECB over `length` bytes, the last block filled up with zero bytes. `output` must hold the
    // padded length, which is returned; `input` and `output` may be the same buffer.
    size_t encipher(const uint8_t* input, uint8_t* output, size_t length) const;
    std::vector<uint8_t> encipher(std::span<const uint8_t> input) const;
    // ECB over the whole blocks of `length`; returns the bytes deciphered (a trailing part of
    // less than 8 bytes is left alone).
    size_t decipher(const uint8_t* input, uint8_t* output, size_t length) const;
    std::vector<uint8_t> decipher(std::span<const uint8_t> input) const;

    // The fractional hexadecimal digits of pi (generated table).
    static const uint32_t kInitialP[18];
    static const uint32_t kInitialS[4][256];

private:
    uint32_t f(uint32_t x) const;

    uint32_t p_[18];
    uint32_t s_[4][256];
};

} // namespace tavimo
