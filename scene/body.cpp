/*
 * Wraps one engine object per body: each constructor makes or copies the object and then measures
 * it, the destructor deletes it, and scale and sequence changes go to the engine by handle.
 */
#include "scene/body.h"

#include <cmath>

namespace tivaro::scene {

TBody::~TBody() {
    engine_.object_delete(Handle_);
}

void TBody::measure() {
    Vec3 min, max;
    engine_.object_get_bounding_box(Handle_, min, max);
    // Truncation toward zero: a box 2.9 units tall gives a height of 2.
    Height_ = std::trunc(max.z - min.z);
    Width_ = std::trunc(max.x - min.x);
}

void TMD2::SetScale(double x, double y, double z) {
    engine_.object_set_scale(Handle_, x, y, z);
    measure();
}

void TMD2::SetSequence(const std::string* name) {
    if (name == CurrentSequence_) return;
    CurrentSequence_ = name;
    engine_.object_set_3D_sequence(
        Handle_, engine_.sequence_get_using_name(Animation_, name ? *name : std::string()), 0);
}

TMD2Duplicate::TMD2Duplicate(Engine& engine, Handle Skin, Handle Model)
    : TMD2(engine) {
    const Handle first = engine_.object_duplicate(Model, 1);
    // The first copy is deleted once the second exists, so only the second is kept as this body's
    // handle.
    Handle_ = engine_.object_duplicate(first, 1);
    engine_.object_delete(first);
    Skin_ = Skin;
    engine_.object_set_bitmap(Handle_, Skin_);
    Animation_ = engine_.object_get_3D_animation(Handle_);
    measure();
}

TWorldCopy::TWorldCopy(Engine& engine, Handle Template)
    : TBody(engine) {
    Handle_ = engine_.object_duplicate(Template, 0);
    measure();
}

} // namespace tivaro::scene
