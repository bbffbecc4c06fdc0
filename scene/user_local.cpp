/*
 * Controls the local user's avatar and its cameras. A hidden target object follows the avatar, and
 * the avatar camera chases that target. Each view sets the target's offset and whether the body is
 * drawn. Placement, Move and Turn probe the world with object_is_movement_possible: ahead for
 * walls, and straight down for the floor. They then set the body's centre half its height above
 * GroundLevel. Placement and blocked steps are reported through the environment. The constructor
 * builds the cameras, and it writes their handles into the caller's variables through reference
 * members.
 */
#include "scene/user_local.h"

#include "scene/environment.h"

#include <cmath>

namespace tivaro::scene {

namespace {
// Cuts toward zero at two decimals: 12.349 becomes 12.34 and -3.456 becomes -3.45.
double truncate2(double v) {
    return std::trunc(v * 100.0) / 100.0;
}
constexpr double ClimbLimit = 15.0; // a floor more than this above the avatar's centre is not stepped onto
} // namespace

TUserLocal::TUserLocal(TEnvironment& environment, const std::string& name, Vec3 location, Vec3 direction,
                       Handle Model, Handle Skin, const std::string& AvatarName, Handle& AvatarCamera,
                       Handle& RenderCamera)
    : TVirtualUser(environment.engine(), environment.dirs(), name, location, direction, Model, Skin,
                   AvatarName)
    , environment_(environment)
    , AvatarCamera_(AvatarCamera)
    , RenderCamera_(RenderCamera) {
    LastAction_ = 8;
    // The Invisible skin is drawn on the body in first-person view, in place of the model's own
    // skin.
    InvisibleSkin_ = engine_.bitmap_load(resolveCaseInsensitive(dirs_.avatar, "Invisible").string(), 0);
    SetupCameras();
}

// Height of the engine's current bounding box. This can differ from MD2Body_->Height(), which the
// views and placement use.
double TUserLocal::H() const {
    Vec3 min, max;
    engine_.object_get_bounding_box(GetHandle(), min, max);
    return max.z - min.z;
}

void TUserLocal::SetupCameras() {
    const double h = MD2Body_->Height();
    CameraTarget_ = engine_.object_create("peso");
    // The target starts h above the origin. Once it follows the avatar, its offset comes from
    // SetView.
    engine_.object_set_location(CameraTarget_, 0, 0, h);
    engine_.object_set_direction(CameraTarget_, Direction.x, Direction.y, -0.2); // a slight downward look
    engine_.object_set_chase_type(CameraTarget_, ChaseType::Follow);
    engine_.object_set_chase_softness(CameraTarget_, 0.8);
    engine_.object_set_object_to_chase(CameraTarget_, GetHandle());
    AvatarCamera_ = engine_.camera_create("CameraAvatar");
    engine_.camera_set_object_to_chase(AvatarCamera_, CameraTarget_);
    engine_.camera_set_chase_type(AvatarCamera_, ChaseType::Follow);
    // The avatar camera chases the target at -0.1 * h. AdjustCamera restores this distance
    // whenever the view is clear.
    engine_.camera_set_chase_distance(AvatarCamera_, -0.1 * h);
    engine_.camera_set_chase_softness(AvatarCamera_, 1.0);
    RenderCamera_ = engine_.camera_create("CameraRender");
    // The first view also calls AdjustCamera, so the render camera handle must already be set
    // here.
    ViewFirstPerson();
}

void TUserLocal::SetBodyVisible(bool Visible) {
    engine_.object_set_bitmap(GetHandle(), Visible ? MD2Body_->Skin() : InvisibleSkin_);
}

void TUserLocal::SetView(View view, bool visible, double behind) {
    const double h = MD2Body_->Height();
    View_ = view;
    SetBodyVisible(visible);
    // The offset is behind * h along x and h / 2.5 up. For h = 50, the far view puts the target
    // 150 back and 20 up.
    engine_.object_set_chase_offset(CameraTarget_, behind * h, 0, h / 2.5);
    AdjustCamera();
}

void TUserLocal::ViewFirstPerson() {
    SetView(View::FirstPerson, false, 0.02);
}
void TUserLocal::ViewThirdPersonNear() {
    SetView(View::ThirdPersonNear, true, 1.0);
}
void TUserLocal::ViewThirdPersonFar() {
    SetView(View::ThirdPersonFar, true, 3.0);
}

void TUserLocal::AdjustCamera() {
    const double h = MD2Body_->Height();
    // Cameras advance first, so the target's location read next is the current one.
    engine_.camera_advance_all();
    const Vec3 body = engine_.object_get_location(GetHandle());
    const Vec3 target = engine_.object_get_location(CameraTarget_);
    Vec3 hit;
    int polygon = 0;
    Handle object = 0;
    if (engine_.object_is_movement_possible(GetHandle(), body, target, hit, polygon, object)) {
        // The distance is written only when it has changed, to avoid a call on every step.
        if (engine_.camera_get_chase_distance(AvatarCamera_) != -0.1 * h)
            engine_.camera_set_chase_distance(AvatarCamera_, -0.1 * h);
    } else {
        // When something blocks the line from the body to the target, the distance is computed
        // from the hit. A hit 60 away with the target 150 away gives 60 - 150 - 100 = -190.
        engine_.camera_set_chase_distance(AvatarCamera_, engine_.math_get_distance(body, hit) -
                                                             engine_.math_get_distance(body, target) - 100);
    }
}

bool TUserLocal::FloorBelow(double x, double y, double fromZ, double& floorZ) {
    Vec3 hit;
    int polygon = 0;
    Handle object = 0;
    // The probe runs straight down from fromZ. If the movement is possible, nothing was hit, so
    // there is no floor below.
    if (engine_.object_is_movement_possible(GetHandle(), {x, y, fromZ}, {x, y, -10000000}, hit, polygon,
                                            object))
        return false;
    floorZ = hit.z;
    return true;
}

void TUserLocal::SetPlacement(Vec3 location, Vec3 direction) {
    double floor = 0;
    // With no floor at all below, the last floor height stands.
    if (FloorBelow(location.x, location.y, 10000000, floor)) TVirtualElement::GroundLevel = truncate2(floor);
    // The body's centre is placed half its height above the floor.
    location.z = MD2Body_->Height() / 2 + TVirtualElement::GroundLevel;
    TVirtualElement::SetPlacement(location, direction);
    environment_.ReportLocalPos(Location, Direction);
}

bool TUserLocal::PathAhead(double step) {
    // A forward step is negative: the probe reaches |step| units the way the body faces.
    const Vec3 d = engine_.object_get_direction(GetHandle());
    // With step -10 and direction (1, 0, 0), the probe ends 10 units along +x.
    const Vec3 ahead{Location.x - step * d.x, Location.y - step * d.y, Location.z - step * d.z};
    Vec3 hit;
    int polygon = 0;
    Handle object = 0;
    return engine_.object_is_movement_possible(GetHandle(), Location, ahead, hit, polygon, object) != 0;
}

std::optional<double> TUserLocal::Landing(Vec3 at, double oldZ, double height) {
    double floor = 0;
    // No floor below, or one more than the climb limit above the old centre: it cannot stand there.
    if (!FloorBelow(at.x, at.y, TVirtualElement::GroundLevel + height, floor) || floor > oldZ + ClimbLimit)
        return std::nullopt;
    return floor;
}

void TUserLocal::Move(double Factor) {
    if (Step == 0) return;
    const Vec3 old = engine_.object_get_location(GetHandle());
    const double height = H();
    // A wall ahead stops the walk. The zero step and the current position are reported so others
    // see the avatar stop where it is.
    if (!PathAhead(Step * Factor)) {
        SetStep(0);
        environment_.ReportLocalStep(0);
        environment_.ReportLocalReloc(Location, Direction);
        return;
    }
    // The base Move moves the body first, and the landing is checked afterwards at the new spot.
    TVirtualUser::Move(Factor);
    const Vec3 n = engine_.object_get_location(GetHandle());
    const auto floor = Landing(n, old.z, height);
    if (!floor) {
        // Step is kept unchanged, so the next frame tries again.
        SetLocation(old); // back where it was, still walking, nothing said
        return;
    }
    TVirtualElement::GroundLevel = truncate2(*floor);
    // Uses the bounding-box height from before the move, so the centre stays consistent with the
    // Landing probe.
    SetLocation({n.x, n.y, height / 2 + TVirtualElement::GroundLevel});
    AdjustCamera();
}

void TUserLocal::Turn() {
    if (TurnAngle == 0) return;
    const Vec3 old = engine_.object_get_location(GetHandle());
    const double height = H();
    if (!PathAhead(Step)) { // the whole step, whatever the factor; no length at all when standing
        SetStep(0);
        environment_.ReportLocalStep(0);
        return;
    }
    TVirtualUser::Turn();
    const Vec3 n = engine_.object_get_location(GetHandle());
    // Turn keeps the current GroundLevel even when a floor is found; it only refuses a spot with
    // no floor or one too high.
    if (!Landing(n, old.z, height)) {
        engine_.object_set_location(GetHandle(), old.x, old.y, old.z);
        SetLocation(old);
        return;
    }
    // Location is set and then copied to the engine object, without going through SetLocation.
    Location = {n.x, n.y, height / 2 + TVirtualElement::GroundLevel};
    engine_.object_set_location(GetHandle(), Location.x, Location.y, Location.z);
    AdjustCamera();
}

} // namespace tivaro::scene
