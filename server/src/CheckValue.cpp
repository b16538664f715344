#include "CheckValue.h"

#include <openssl/evp.h>

#include "RunResult.h"

std::string CheckValue::Of(const RunResult& a_result)
{
    return Md5Hex(std::to_string(a_result.m_days) + std::to_string(a_result.m_kills) +
                  std::to_string(a_result.m_deaths));
}

std::string CheckValue::Md5Hex(const std::string& a_bytes)
{
    // Looked up once: EVP_md5() alone makes the library look the algorithm up on every digest,
    // under a lock all threads share.
    static EVP_MD* const s_md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!s_md5 || EVP_Digest(a_bytes.data(), a_bytes.size(), digest, &size, s_md5, nullptr) != 1 ||
        size != 16)
        return "";
    static constexpr char c_digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (unsigned int i = 0; i < size; ++i)
    {
        hex += c_digits[digest[i] >> 4];
        hex += c_digits[digest[i] & 0x0F];
    }
    return hex;
}
