#pragma once
// The orientation maths of the engine layer, apart from any engine: own axes (an object faces its own -x,
// its own z is up), turns about them, and how a chaser closes on its place. Pure, so that it is tested on
// its own.

#include "scene/vec3.h"

#include <algorithm>
#include <cmath>

namespace tivaro::scene {

//! The own axes a turn is taken about.
enum class Axis { Y, Z };

//! Own axes in world coordinates; the facing direction is -x.
struct Basis {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

    Vec3 facing() const { return x * -1.0; }
    bool operator==(const Basis& o) const { return x == o.x && y == o.y && z == o.z; }
    Vec3 toWorld(Vec3 local) const { return x * local.x + y * local.y + z * local.z; }
    Vec3 toLocal(Vec3 world) const { return {dot(world, x), dot(world, y), dot(world, z)}; }

    //! Faces d, keeping "up" as close to world z as d allows; a zero d keeps previous.
    static Basis facingTo(Vec3 d, const Basis& previous) {
        const Vec3 f = normalized(d);
        if (length(f) == 0) return previous;
        Basis b;
        b.x = f * -1.0;
        Vec3 up = Vec3{0, 0, 1} - b.x * dot(Vec3{0, 0, 1}, b.x);
        if (length(up) < 1e-6) up = previous.z - b.x * dot(previous.z, b.x); // looking straight up or down
        if (length(up) < 1e-6) {
            // ...from upright: the top of the view is where it looked (down), or behind that (up).
            const Vec3 before = previous.facing() * (b.x.z > 0 ? 1.0 : -1.0);
            up = before - b.x * dot(before, b.x);
        }
        b.z = normalized(up);
        b.y = cross(b.z, b.x);
        return b;
    }
    //! Turned by degrees about its own axis: about z a positive angle turns left seen from above; about y
    //! it lifts the facing direction (-x) toward z.
    Basis rotated(Axis axis, double degrees) const {
        const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
        Basis b = *this;
        if (axis == Axis::Z) {
            b.x = x * c + y * s;
            b.y = y * c - x * s;
        } else {
            b.x = x * c - z * s;
            b.z = z * c + x * s;
        }
        return b;
    }
};

//! Seconds of one chase step: softness is the lag of one such step.
constexpr double ChaseStep = 1.0 / 30.0;

//! The fraction of the way still to go that a chaser covers in seconds: 1 - 0.9 s each step of 1/30 s
//! (softness 0 arrives at once; softness 1 leaves 90% of the way each step).
inline double ChaseFraction(double softness, double seconds) {
    const double keep = std::clamp(0.9 * softness, 0.0, 0.999);
    if (keep <= 0) return 1.0;
    return 1.0 - std::pow(keep, seconds / ChaseStep);
}

//! Nearer than this, a chaser is where it wants to be (and stops asking for frames).
constexpr double ArrivedWithin = 0.01;

//! from moved toward want by the chase fraction; want itself once within ArrivedWithin.
inline Vec3 Approach(Vec3 from, Vec3 want, double softness, double seconds) {
    const Vec3 next = from + (want - from) * ChaseFraction(softness, seconds);
    return length(want - next) < ArrivedWithin ? want : next;
}

//! Where an object that chases stands: the chased one's location plus the offset in its own axes.
inline Vec3 ChasingObjectPlace(Vec3 chased, const Basis& chasedAxes, Vec3 offset) {
    return chased + chasedAxes.toWorld(offset);
}

//! Where a chasing camera stands: distance behind the chased object along its own +x.
inline Vec3 ChasingCameraPlace(Vec3 chased, const Basis& chasedAxes, double distance) {
    return chased + chasedAxes.x * distance;
}

//! Turned about the vertical only so that its own -y looks at the camera (a name tag stays readable);
//! previous when the camera stands right above or below it.
inline Basis FacingCamera(Vec3 object, Vec3 camera, const Basis& previous) {
    const Vec3 toCamera{camera.x - object.x, camera.y - object.y, 0};
    if (length(toCamera) < 1e-6) return previous;
    // Own -y toward the camera: x own = (-n) x up, and the facing direction is -x own.
    return Basis::facingTo(cross(normalized(toCamera), Vec3{0, 0, 1}), previous);
}

} // namespace tivaro::scene
