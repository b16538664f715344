#include "RecordDigest.h"

#include <openssl/evp.h>

std::string RecordDigest::Of(const std::string& a_bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(a_bytes.data(), a_bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}
