// The stored form of a preference value, one for every backend, so that a value written by one
// reads the same in any other: a one-entry JSON object whose key says the kind, {"i": 3},
// {"f": 0.5}, {"s": "text"}, or {"b": "ff00"} for a string that is not UTF-8 (JSON text cannot
// hold it) as hexadecimal bytes. Floats go as the double they widen to exactly, which the JSON
// number round-trips; NaN and the infinities as the strings "nan", "inf" and "-inf".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PrefStore.h"

class PrefValueCodec
{
public:
    // One value as compact JSON text: what the browser keeps under each key.
    static std::string Encode(const PrefValue& a_value);
    // The value of such a text; none for a text that is not one (damaged, or an unknown kind).
    static std::optional<PrefValue> Decode(const std::string& a_text);

    // A whole store as one JSON object, key to entry, one entry per line: the desktop's file.
    static std::string EncodeStore(const std::map<std::string, PrefValue>& a_values);
    // The entries of a store text that read go to a_values, the keys of those that do not to
    // a_badKeys; false when a_text is not a store at all.
    static bool DecodeStore(const std::string& a_text, std::map<std::string, PrefValue>& a_values,
                            std::vector<std::string>& a_badKeys);
};
