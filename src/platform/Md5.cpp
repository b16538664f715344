/*
 * Hashes a byte string in one call to OpenSSL's EVP interface and spells the digest out in
 * hexadecimal, high nibble first.
 */
#include "platform/Md5.h"

#include <openssl/evp.h>

#include "platform/Log.h"

std::string Md5::Hex(const std::string& a_bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The size check guarantees that a non-empty result has exactly 32 digits.
    if (EVP_Digest(a_bytes.data(), a_bytes.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16)
    {
        Log::Error("Md5: digest unavailable in the crypto library");
        return "";
    }
    static constexpr char c_digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
    {
        hex += c_digits[digest[i] >> 4];
        hex += c_digits[digest[i] & 0x0F];
    }
    return hex;
}
