/*
 * Turns preference values into tagged JSON and back, singly or as a whole store. Both routes share
 * ToJson and FromJson, so a lone value and a store entry have the same shape. Bad text does not
 * throw: parsing runs with exceptions off, and a failed parse gives a value that is not an object,
 * which the readers turn into no value or false.
 */
#include "platform/PrefValueCodec.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/Utf8.h"

using Json = nlohmann::json;

namespace
{
// Saved data carries these tags, so changing one makes values already stored unreadable.
constexpr const char* c_intTag = "i";
constexpr const char* c_floatTag = "f";
constexpr const char* c_stringTag = "s";
constexpr const char* c_bytesTag = "b";

std::string ToHex(const std::string& a_bytes)
{
    static constexpr char c_digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(a_bytes.size() * 2);
    // Unsigned, so that a byte of 0x80 or more does not give a negative index; 0xFF takes
    // c_digits[15] twice, "ff".
    for (unsigned char c : a_bytes)
    {
        hex += c_digits[c >> 4];
        hex += c_digits[c & 0x0F];
    }
    return hex;
}

// Takes lower-case digits only, as ToHex writes them. Bytes are appended as they are read, so
// after false a_bytes may hold the first part.
bool FromHex(const std::string& a_hex, std::string& a_bytes)
{
    const auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (a_hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < a_hex.size(); i += 2)
    {
        const int hi = nibble(a_hex[i]), lo = nibble(a_hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        a_bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

Json ToJson(const PrefValue& a_value)
{
    if (const int* i = std::get_if<int>(&a_value)) return {{c_intTag, *i}};
    if (const float* f = std::get_if<float>(&a_value))
    {
        // A JSON number cannot express NaN or infinity; dump would write null, which FromJson
        // rejects.
        if (std::isnan(*f)) return {{c_floatTag, "nan"}};
        if (std::isinf(*f)) return {{c_floatTag, *f < 0 ? "-inf" : "inf"}};
        return {{c_floatTag, static_cast<double>(*f)}};
    }
    const std::string& s = std::get<std::string>(a_value);
    // Encode's dump throws on a string that is not UTF-8, so such strings have to leave here as
    // hex.
    if (Utf8::IsValid(s)) return {{c_stringTag, s}};
    return {{c_bytesTag, ToHex(s)}};
}

std::optional<PrefValue> FromJson(const Json& a_entry)
{
    if (!a_entry.is_object() || a_entry.size() != 1) return std::nullopt;
    const std::string& tag = a_entry.begin().key();
    const Json& v = a_entry.begin().value();
    // The parser holds non-negative integers as unsigned, and is_number_integer accepts those too.
    // Testing this first keeps a value above the int64 range from wrapping into one that passes.
    if (tag == c_intTag && v.is_number_unsigned())
    {
        if (v.get<std::uint64_t>() > INT_MAX) return std::nullopt;
        return PrefValue(static_cast<int>(v.get<std::uint64_t>()));
    }
    if (tag == c_intTag && v.is_number_integer())
    {
        const std::int64_t i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
        return PrefValue(static_cast<int>(i));
    }
    if (tag == c_floatTag && v.is_number())
    {
        const double d = v.get<double>();
        // Narrowing a double beyond the float range is undefined, so it is refused first.
        if (std::fabs(d) > FLT_MAX) return std::nullopt;
        return PrefValue(static_cast<float>(d));
    }
    if (tag == c_floatTag && v.is_string())
    {
        const std::string& s = v.get_ref<const std::string&>();
        if (s != "nan" && s != "inf" && s != "-inf") return std::nullopt;
        return PrefValue(s == "nan" ? NAN : s == "inf" ? INFINITY : -INFINITY);
    }
    if (tag == c_stringTag && v.is_string()) return PrefValue(v.get<std::string>());
    std::string bytes;
    if (tag == c_bytesTag && v.is_string() && FromHex(v.get_ref<const std::string&>(), bytes))
        return PrefValue(bytes);
    return std::nullopt;
}
} // namespace

std::string PrefValueCodec::Encode(const PrefValue& a_value)
{
    return ToJson(a_value).dump();
}

std::optional<PrefValue> PrefValueCodec::Decode(const std::string& a_text)
{
    return FromJson(Json::parse(a_text, nullptr, false));
}

std::string PrefValueCodec::EncodeStore(const std::map<std::string, PrefValue>& a_values)
{
    // An explicit object, so that an empty map is written as {} and not as null, which DecodeStore
    // refuses.
    Json root = Json::object();
    for (const auto& [key, value] : a_values)
        root[key] = ToJson(value);
    // Keys are meant to be ASCII; one that is not UTF-8 is written with U+FFFD rather than lost.
    return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

bool PrefValueCodec::DecodeStore(const std::string& a_text, std::map<std::string, PrefValue>& a_values,
                                 std::vector<std::string>& a_badKeys)
{
    const Json root = Json::parse(a_text, nullptr, false);
    if (!root.is_object()) return false;
    for (const auto& [key, entry] : root.items())
    {
        if (std::optional<PrefValue> value = FromJson(entry))
            a_values[key] = std::move(*value);
        else
            a_badKeys.push_back(key);
    }
    return true;
}
