#include "platform/Math.h"

#include <cfloat>
#include <cstdint>

namespace
{
// pi / 2 in two parts: the first has 33 bits, so k times it is exact for every |k| below 2^20.
constexpr double c_halfPiHigh = 1.57079632673412561417e+00;
constexpr double c_halfPiLow = 6.07710050650619224932e-11; // pi / 2 - c_halfPiHigh
constexpr double c_twoOverPi = 6.36619772367581382433e-01;
constexpr double c_piD = 3.14159265358979311600e+00;
constexpr double c_halfPiD = 1.57079632679489655800e+00;
constexpr double c_quarterPiD = 7.85398163397448278999e-01;
constexpr double c_tanEighthPi = 4.14213562373095145475e-01;
constexpr double c_farOut = 1e9;

bool IsFinite(double a_x)
{
    return a_x - a_x == 0; // false for infinities and NaN, without the library
}

// Taylor series on [-pi/4, pi/4]; the first left-out terms are below 1e-13.
double SinNear(double a_r)
{
    const double r2 = a_r * a_r;
    const double p =
        -1.0 / 6 +
        r2 * (1.0 / 120 +
              r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800)))));
    return a_r + a_r * r2 * p;
}

double CosNear(double a_r)
{
    const double r2 = a_r * a_r;
    const double p =
        -0.5 + r2 * (1.0 / 24 +
                     r2 * (-1.0 / 720 +
                           r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                     r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200))))));
    return 1 + r2 * p;
}

// sin(x) for a_quarter = 0, cos(x) for 1: the value of the quadrant x falls in, moved on.
float SinOrCos(float a_x, int a_quarter)
{
    double x = a_x;
    if (!IsFinite(x)) return static_cast<float>(x - x);
    // Far out a float's steps are wider than a turn, so any answer in range will do; fmod (exact
    // everywhere) keeps k below where converting it would overflow.
    if (x > c_farOut || x < -c_farOut) x = std::fmod(x, 4 * c_halfPiD);
    const double t = x * c_twoOverPi;
    const int64_t k = static_cast<int64_t>(t + (t >= 0 ? 0.5 : -0.5));
    const double kd = static_cast<double>(k);
    const double r = (x - kd * c_halfPiHigh) - kd * c_halfPiLow;
    switch (static_cast<int>((k + a_quarter) & 3))
    {
    case 0:
        return static_cast<float>(SinNear(r));
    case 1:
        return static_cast<float>(CosNear(r));
    case 2:
        return static_cast<float>(-SinNear(r));
    default:
        return static_cast<float>(-CosNear(r));
    }
}

// Series on [-tan(pi/8), tan(pi/8)]: the first left-out term is below 1e-12 of the value.
double AtanNear(double a_u)
{
    const double u2 = a_u * a_u;
    double sum = 0;
    for (int n = 14; n >= 1; --n)
        sum = (n % 2 ? -1.0 : 1.0) / (2 * n + 1) + u2 * sum;
    return a_u + a_u * u2 * sum;
}

// atan of a_t >= 0, brought into the series' range by atan(t) = pi/2 - atan(1/t) and
// atan(t) = pi/4 + atan((t - 1) / (t + 1)).
double AtanPositive(double a_t)
{
    if (a_t > 1) return c_halfPiD - AtanPositive(1 / a_t);
    if (a_t > c_tanEighthPi) return c_quarterPiD + AtanNear((a_t - 1) / (a_t + 1));
    return AtanNear(a_t);
}

double Atan2D(double a_y, double a_x)
{
    if (a_y != a_y || a_x != a_x) return a_y + a_x; // NaN
    const bool negative = a_y < 0 || (a_y == 0 && 1 / a_y < 0);
    const double ay = negative ? -a_y : a_y;
    const bool left = a_x < 0 || (a_x == 0 && 1 / a_x < 0); // x negative, or -0
    const double ax = left ? -a_x : a_x;
    double a;
    if (ay == 0)
        a = left ? c_piD : 0;
    else if (ax == 0)
        a = c_halfPiD;
    else if (!IsFinite(ax) && !IsFinite(ay))
        a = left ? 3 * c_quarterPiD : c_quarterPiD;
    else if (!IsFinite(ax))
        a = left ? c_piD : 0;
    else if (!IsFinite(ay))
        a = c_halfPiD;
    else
    {
        const double base = AtanPositive(ay / ax);
        a = left ? c_piD - base : base;
    }
    return negative ? -a : a;
}
} // namespace

float MathF::Sin(float a_rad)
{
    if (a_rad == 0) return a_rad; // keeps the sign of zero
    return SinOrCos(a_rad, 0);
}

float MathF::Cos(float a_rad)
{
    return SinOrCos(a_rad, 1);
}

float MathF::Asin(float a_x)
{
    const double x = a_x;
    if (a_x == 0) return a_x;
    if (!(x >= -1 && x <= 1)) return static_cast<float>((x - x) / (x - x)); // NaN outside [-1, 1]
    return static_cast<float>(Atan2D(x, std::sqrt((1 - x) * (1 + x))));
}

float MathF::Atan2(float a_y, float a_x)
{
    return static_cast<float>(Atan2D(a_y, a_x));
}

std::optional<float> MathF::ByName(std::string_view a_name, float a_a, float a_b)
{
    if (a_name == "sin") return Sin(a_a);
    if (a_name == "cos") return Cos(a_a);
    if (a_name == "asin") return Asin(a_a);
    if (a_name == "atan2") return Atan2(a_a, a_b);
    return std::nullopt;
}

Quat Quat::AngleAxis(float a_deg, const Vec3& a_axis)
{
    const float len = a_axis.Magnitude();
    if (len == 0) return Identity();
    const float half = a_deg * MathF::c_deg2Rad * 0.5f;
    const float s = MathF::Sin(half) / len;
    return {a_axis.x * s, a_axis.y * s, a_axis.z * s, MathF::Cos(half)};
}

Quat Quat::Euler(float a_x, float a_y, float a_z)
{
    // Applied to a vector: z first, then x, then y, i.e. q = qy * qx * qz.
    const Quat qx = AngleAxis(a_x, {1, 0, 0});
    const Quat qy = AngleAxis(a_y, {0, 1, 0});
    const Quat qz = AngleAxis(a_z, {0, 0, 1});
    return qy * qx * qz;
}

Quat Quat::operator*(const Quat& o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const
{
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Vec3 Quat::EulerAngles() const
{
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const float m12 = 2 * (y * z - w * x); // row 1, column 2 of the rotation matrix
    const float sx = MathF::Clamp(-m12, -1.0f, 1.0f);
    float ex = MathF::Asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f)
    {
        ey = MathF::Atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = MathF::Atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    }
    else
    {
        ey = MathF::Atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float deg)
    {
        float d = std::fmod(deg, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex * MathF::c_rad2Deg), wrap(ey * MathF::c_rad2Deg), wrap(ez * MathF::c_rad2Deg)};
}
