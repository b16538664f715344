// Vector, rotation and colour mathematics in 32-bit floats (world units, degrees for Euler angles).
#pragma once

#include <cmath>
#include <optional>
#include <string_view>

struct Vec2
{
    float x = 0, y = 0;
};

struct Vec3
{
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float a_x, float a_y, float a_z = 0) : x(a_x), y(a_y), z(a_z) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison: the game's rules compare some vectors exactly (a zero push, a zero target).
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(const Vec3& a, const Vec3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Unclamped linear interpolation: a + (b - a) * t.
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
};

struct Color
{
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float a_r, float a_g, float a_b, float a_a = 1) : r(a_r), g(a_g), b(a_b), a(a_a) {}
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static Color Lerp(const Color& x, const Color& y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
};

// Unit quaternion rotation.
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Rotation by Euler angles in degrees: about z first, then x, then y (the scene's authoring convention).
    static Quat Euler(float a_x, float a_y, float a_z);
    static Quat Euler(const Vec3& a_deg) { return Euler(a_deg.x, a_deg.y, a_deg.z); }
    static Quat AngleAxis(float a_deg, const Vec3& a_axis);
    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// The maths functions the game computes with. Everything the simulation works out must come out
// to the same bits on every compiler, library and processor, so sine, cosine, arc sine and arc
// tangent are our own (double arithmetic only: IEEE +, -, *, / and conversions, which every build
// rounds alike), not the C library's, whose last bits differ between glibc, musl, Emscripten and
// versions. Square root and fmod stay std::sqrt and std::fmod: IEEE 754 defines both exactly (the
// correctly rounded root, the exact remainder), so every library returns the same bits.
// Accurate to within one unit in the last place of a float for |x| below 800,000 (sine, cosine).
namespace MathF
{
float Sin(float a_rad);
float Cos(float a_rad);
float Asin(float a_x);
float Atan2(float a_y, float a_x);
// One of the four by name ("sin", "cos", "asin" of a_a, "atan2" of a_a, a_b); none for another name.
// For checking a build against a table of exact results.
std::optional<float> ByName(std::string_view a_name, float a_a, float a_b);

inline constexpr float c_pi = 3.14159265358979f;
inline constexpr float c_deg2Rad = c_pi / 180.0f;
inline constexpr float c_rad2Deg = 180.0f / c_pi;
inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace MathF
