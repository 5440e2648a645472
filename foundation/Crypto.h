// Platform cryptographic services: SHA-1 digest, random bytes and a wipe that the compiler keeps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavimo {

inline constexpr size_t kSha1Size = 20;

// SHA-1 of `length` bytes into `digest` (20 bytes); false when no digest could be computed.
bool sha1Digest(const void* data, size_t length, uint8_t* digest);
// Fills `buffer` from the cryptographic random source; false when the source gave nothing.
bool cryptoRandomBytes(void* buffer, size_t length);
// Overwrites `length` bytes with zeros; not removed by the optimiser.
void secureWipe(void* buffer, size_t length);

} // namespace tavimo
