#pragma once
// Vectors in the world's z-up space, in world units. No engine behind them: the media generator and the
// pure maths use them too.

#include <cmath>

namespace tivaro::scene {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    // Spelled out: this header is also compiled as C++17 (see CMakeLists.txt).
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
//! The unit vector along a; the zero vector for a (nearly) zero a.
inline Vec3 normalized(Vec3 a) {
    const double l = length(a);
    return l > 1e-12 ? a * (1.0 / l) : Vec3{};
}
//! The angle between a and b in degrees; NaN when either is zero.
inline double angleBetween(Vec3 a, Vec3 b) {
    return std::acos(dot(a, b) / (length(a) * length(b))) * 180.0 / 3.14159265358979323846;
}

} // namespace tivaro::scene
