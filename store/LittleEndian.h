// Explicit little-endian reads and writes at byte offsets of file images and record bodies.
#pragma once

#include <cstdint>

namespace tavimo {

inline uint32_t getU32(const uint8_t* p) {
    // Byte 0 is least significant: bytes 01 02 03 04 read as 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t getI32(const uint8_t* p) {
    // Same bits as a signed value, so four FF bytes read as -1.
    return static_cast<int32_t>(getU32(p));
}
inline uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void putU32(uint8_t* p, uint32_t v) {
    // Each cast keeps the low eight bits, the reverse of getU32.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void putI32(uint8_t* p, int32_t v) {
    putU32(p, static_cast<uint32_t>(v));
}
inline void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint64_t getU64(const uint8_t* p) {
    // The low word comes first: the four bytes at p are bits 0 to 31.
    return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32;
}
inline void putU64(uint8_t* p, uint64_t v) {
    putU32(p, static_cast<uint32_t>(v));
    putU32(p + 4, static_cast<uint32_t>(v >> 32));
}

} // namespace tavimo
