// The key area of a book (file offsets 396-807): check bytes, the key block that makes the
// keystream, the password state and a word written when the block was made.
#pragma once

#include "foundation/DateValue.h"

#include <cstddef>
#include <cstdint>

namespace tavimo {

class File;

class KeyArea {
public:
    static constexpr int64_t kOffset = 396;
    static constexpr size_t kSize = 412;
    static constexpr size_t kCheckSize = 20;
    static constexpr size_t kBlockSize = 384;
    static constexpr size_t kBlockOffset = 20;  // within the area
    static constexpr size_t kStateOffset = 404; // within the area
    static constexpr size_t kMadeOffset = 408;  // within the area
    // Time field of the password state when the block is locked with the password's digest.
    static constexpr int kDigestTimeField = 13;

    enum class Check { Right, Wrong, NoDigest };

    // Platform services, replaceable so that their failures can be tried.
    using DigestFunction = bool (*)(const void* data, size_t length, uint8_t* digest);
    using RandomFunction = bool (*)(void* buffer, size_t length);
    static DigestFunction digest;
    static RandomFunction random;

    KeyArea();
    ~KeyArea();
    KeyArea(const KeyArea&) = delete;
    KeyArea& operator=(const KeyArea&) = delete;

    bool read(File& file);
    bool write(File& file) const;

    // A new random block, no password; `today` goes into the password-free state word.
    void makeKeyBlock(MDate today);
    uint32_t passwordState() const;
    bool hasPassword() const { return passwordState() != 0; }

    // Locks the plain block in memory with `password`, which is zeroed afterwards. False for an
    // empty password or when a password is already set.
    bool setPassword(uint8_t* password, size_t length, MDate today);
    // Unlocks the block in memory when `password` is right; the password is zeroed afterwards.
    Check checkPassword(uint8_t* password, size_t length);
    // Back to no password; the block in memory must be plain (after a right check).
    void removePassword();
    // Clears check bytes and block from memory; the password state stays.
    void wipe();

    const uint8_t* keyBlock() const { return bytes_ + kBlockOffset; }
    const uint8_t* bytes() const { return bytes_; }

private:
    void lockWith(const uint8_t* pattern, size_t length);

    uint8_t bytes_[kSize];
};

} // namespace tavimo
