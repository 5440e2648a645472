/*
 * Keeps a book's 412-byte key area in memory and locks or unlocks its 384-byte key block by XOR
 * with either a password or the password's digest. setPassword derives 20 check bytes from the
 * plain block before locking it. checkPassword unlocks with the offered password and recomputes
 * those bytes to compare. The state word records which pattern was used.
 */
#include "store/KeyArea.h"

#include "foundation/Crypto.h"
#include "foundation/File.h"
#include "store/LittleEndian.h"

#include <cstdlib>
#include <cstring>

namespace tavimo {

namespace {
// Mixed with the day into the word written when a block is made; nothing reads it back.
constexpr uint32_t kMadeConstant = 0x5A3C96E1u;
} // namespace

KeyArea::DigestFunction KeyArea::digest = sha1Digest;
KeyArea::RandomFunction KeyArea::random = cryptoRandomBytes;

KeyArea::KeyArea() {
    std::memset(bytes_, 0, kSize);
}

KeyArea::~KeyArea() {
    secureWipe(bytes_, kSize);
}

bool KeyArea::read(File& file) {
    return file.seek(kOffset) == kOffset && file.read(bytes_, kSize) == long(kSize);
}

bool KeyArea::write(File& file) const {
    return file.seek(kOffset) == kOffset && file.write(bytes_, kSize) == kSize;
}

uint32_t KeyArea::passwordState() const {
    return getU32(bytes_ + kStateOffset);
}

void KeyArea::makeKeyBlock(MDate today) {
    uint8_t* block = bytes_ + kBlockOffset;
    // Without a random source, or when it fails, the block is filled from the C generator seeded
    // with the day's word.
    if (!random || !random(block, kBlockSize)) {
        std::srand(today.word());
        for (size_t i = 0; i < kBlockSize; ++i)
            block[i] = static_cast<uint8_t>(std::rand() % 384);
    }
    // With no password the check bytes are simply the first 20 bytes of the plain block;
    // removePassword restores the same form.
    std::memcpy(bytes_, block, kCheckSize);
    putU32(bytes_ + kStateOffset, 0);
    putU32(bytes_ + kMadeOffset, today.word() ^ kMadeConstant);
}

void KeyArea::lockWith(const uint8_t* pattern, size_t length) {
    uint8_t* block = bytes_ + kBlockOffset;
    for (size_t j = 0; j < kBlockSize; ++j)
        block[j] ^= pattern[j % length];
}

bool KeyArea::setPassword(uint8_t* password, size_t length, MDate today) {
    if (hasPassword() || length == 0) {
        secureWipe(password, length);
        return false;
    }
    const uint8_t* block = bytes_ + kBlockOffset;
    for (size_t i = 0; i < kCheckSize; ++i)
        bytes_[i] = block[i * i] ^ block[10 * i];
    uint8_t hash[kSha1Size];
    if (digest && digest(password, length, hash)) {
        lockWith(hash, kSha1Size);
        putU32(bytes_ + kStateOffset, today.dateOnly().withTimeField(kDigestTimeField).word());
    } else {
        // Without a digest the password bytes themselves lock the block; checking knows both.
        lockWith(password, length);
        putU32(bytes_ + kStateOffset, today.dateOnly().word());
    }
    secureWipe(hash, sizeof hash);
    secureWipe(password, length);
    return true;
}

KeyArea::Check KeyArea::checkPassword(uint8_t* password, size_t length) {
    if (length == 0) return Check::Wrong;
    if (MDate(passwordState()).timeField() != 0) {
        uint8_t hash[kSha1Size];
        if (!digest || !digest(password, length, hash)) {
            secureWipe(password, length);
            return Check::NoDigest;
        }
        lockWith(hash, kSha1Size);
        secureWipe(hash, sizeof hash);
    } else {
        lockWith(password, length);
    }
    secureWipe(password, length);
    const uint8_t* block = bytes_ + kBlockOffset;
    for (size_t i = 0; i < kCheckSize; ++i)
        if (block[i * i] != (bytes_[i] ^ block[10 * i])) return Check::Wrong;
    return Check::Right;
}

void KeyArea::removePassword() {
    putU32(bytes_ + kStateOffset, 0);
    std::memcpy(bytes_, bytes_ + kBlockOffset, kCheckSize);
}

void KeyArea::wipe() {
    secureWipe(bytes_, kStateOffset);
}

} // namespace tavimo
