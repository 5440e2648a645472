/*
 * Wraps OpenSSL for SHA-1 through an EVP digest context, random bytes from RAND_bytes and wiping
 * with OPENSSL_cleanse.
 */
#include "foundation/Crypto.h"

#include <climits>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tavimo {

bool sha1Digest(const void* data, size_t length, uint8_t* digest) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return false;
    unsigned int size = 0;
    bool ok = EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1 &&
              EVP_DigestUpdate(context, data, length) == 1 &&
              EVP_DigestFinal_ex(context, digest, &size) == 1 && size == kSha1Size;
    EVP_MD_CTX_free(context);
    return ok;
}

bool cryptoRandomBytes(void* buffer, size_t length) {
    // RAND_bytes takes an int length, so larger requests are refused.
    if (length > INT_MAX) return false;
    return RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(length)) == 1;
}

void secureWipe(void* buffer, size_t length) {
    if (buffer && length) OPENSSL_cleanse(buffer, length);
}

} // namespace tavimo
