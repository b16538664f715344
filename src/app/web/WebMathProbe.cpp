// For the page's tests: the game's own maths functions, so that the browser build can be checked
// against the table of exact bits the desktop build passes (tests/data/math_bits.json).
#include <cstdint>
#include <cstring>
#include <optional>

#include <emscripten/emscripten.h>

#include "platform/Math.h"

// The bits of fn(a, b) for fn "sin", "cos", "asin" (a only) or "atan2"; 0xFFFFFFFF for another
// name (no function's NaN has those bits). The arguments come as float bit patterns too, so that
// nothing is rounded on the way.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t skirmora_maths(const char* a_fn, uint32_t a_a, uint32_t a_b)
{
    float a, b;
    std::memcpy(&a, &a_a, sizeof a);
    std::memcpy(&b, &a_b, sizeof b);
    const std::optional<float> r = MathF::ByName(a_fn ? a_fn : "", a, b);
    if (!r) return 0xFFFFFFFFu;
    uint32_t bits;
    std::memcpy(&bits, &*r, sizeof bits);
    return bits;
}
