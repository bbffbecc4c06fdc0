/*
 * Keeps each element's engine object in step with its mirrored Location and Direction, names its
 * context-menu items, and makes server objects glide. Every change of placement goes through
 * ApplyPlacement, which sends both values to the engine. TVirtualObject sets Target on placement
 * and MoveTo, and each Move call then steps the engine object toward it and reads the new location
 * back.
 */
#include "scene/virtual_element.h"

#include <cmath>

namespace tivaro::scene {

TVirtualElement::TVirtualElement(Engine& engine, Vec3 location, Vec3 direction, std::unique_ptr<TBody> body)
    : engine_(engine)
    , Body(std::move(body))
    , Location(location)
    , Direction(direction) {
    engine_.object_set_location(Body->GetHandle(), Location.x, Location.y, Location.z);
    engine_.object_set_direction(Body->GetHandle(), Direction.x, Direction.y, Direction.z);
}

TVirtualElement::~TVirtualElement() {
    // Reset explicitly so the body and its engine object go before the other members, the menu
    // items included.
    Body.reset();
}

void TVirtualElement::SetPlacement(Vec3 location, Vec3 direction) {
    Location = location;
    Direction = direction;
    ApplyPlacement();
}

void TVirtualElement::SetLocation(Vec3 Value) {
    Location = Value;
    ApplyPlacement();
}

void TVirtualElement::ApplyPlacement() {
    engine_.object_set_location(Body->GetHandle(), Location.x, Location.y, Location.z);
    engine_.object_set_direction(Body->GetHandle(), Direction.x, Direction.y, Direction.z);
}

void TVirtualElement::addMenuItem(MenuItem::Kind kind, const QString& Caption,
                                  std::function<void()> OnClick) {
    // The name comes from the size before the push, so the first item is n0 and separators take
    // numbers too.
    MenuItems_.push_back({kind, Caption, QStringLiteral("n%1").arg(MenuItems_.size()), std::move(OnClick)});
}

void TVirtualElement::AddMenuTitle(const QString& Caption) {
    addMenuItem(MenuItem::Kind::Title, Caption);
}

void TVirtualElement::AddMenuSeparator() {
    addMenuItem(MenuItem::Kind::Separator, QStringLiteral("-"));
}

void TVirtualElement::AddMenuCommand(const QString& Caption, std::function<void()> OnClick) {
    addMenuItem(MenuItem::Kind::Command, Caption, std::move(OnClick));
}

TVirtualObject::TVirtualObject(Engine& engine, const std::string& name, Vec3 location, Vec3 direction,
                               Handle Model)
    : TVirtualElement(engine, location, direction, std::make_unique<TWorldCopy>(engine, Model))
    , Name(name)
    , CopyBody(static_cast<TWorldCopy*>(Body.get())) {
    // Rests the centre at half the height above z = 0, replacing the z the base constructor placed
    // it at.
    Location.z = CopyBody->Height() / 2;
    ApplyPlacement();
}

void TVirtualObject::SetPlacement(Vec3 location, Vec3 direction) {
    TVirtualElement::SetPlacement(location, direction);
    // Target follows the new placement, so the next Move does not glide back toward an older
    // target.
    Target = Location;
}

void TVirtualObject::MoveTo(Vec3 location, Vec3) {
    Target = location;
}

void TVirtualObject::Move(double) {
    // Compares the mirror, not the engine, so a reached target costs no engine call.
    if (Location == Target) return;
    const Vec3 p = engine_.object_get_location(GetHandle());
    const Vec3 d = Target - p;
    // Example: from 2.5 units away, the first two ticks leave 1.5 and then 0.5 units, and the
    // third snaps onto Target.
    if (length(d) > 1.0) {
        const Vec3 unit = normalized(d);
        engine_.object_move(GetHandle(), Space::World, unit.x, unit.y, unit.z);
        Location = engine_.object_get_location(GetHandle());
    } else {
        SetLocation(Target);
    }
}

} // namespace tivaro::scene
