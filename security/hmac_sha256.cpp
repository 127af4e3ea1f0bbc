// security/hmac_sha256.cpp -- HMAC-SHA256 through libcrypto (see hmac.h).
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "security/hmac.h"

// Computes the keyed digest in one libcrypto call; a failed call gives an empty string.
str hmac_sha256(const str& key, const str& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char empty = 0;
    // Empty inputs pass the address of a real byte with length zero, so libcrypto gets no null
    // pointer.
    const void* key_bytes = key.empty() ? (const void*)&empty : (const void*)key.data();
    const unsigned char* data_bytes = data.empty() ? &empty : (const unsigned char*)data.data();
    if (HMAC(EVP_sha256(), key_bytes, key.length(), data_bytes, (size_t)data.length(), digest, &length) == nullptr)
        return str();
    return str(digest, (int)length);
}
