/*
 * Turns the scene's positions into words for a listener. Distances are measured on the floor plane
 * and divided by UnitsPerMetre. Directions are measured from the avatar's facing and rounded to a
 * clock hour or a compass eighth. Names are stripped of what a screen reader should not read.
 * Around collects the other users and the named objects, passes each through these helpers and
 * sorts them nearest first.
 */
#include "world/nearby.h"

#include "common/cp1252.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "scene/virtual_element.h"
#include "scene/virtual_user.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tivaro::world {

double Nearby::DegreesLeft(scene::Vec3 facing, scene::Vec3 from, scene::Vec3 to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // A vector of zero length on the floor plane has no direction, so the answer is 0, straight
    // ahead. Otherwise atan2 of the cross and dot products gives the signed angle from facing to
    // the target.
    if (std::hypot(dx, dy) < 1e-9 || std::hypot(facing.x, facing.y) < 1e-9) return 0;
    // Counter-clockwise seen from above is to the left.
    return std::atan2(facing.x * dy - facing.y * dx, facing.x * dx + facing.y * dy) * 180 / std::numbers::pi;
}

int Nearby::ClockPosition(scene::Vec3 facing, scene::Vec3 from, scene::Vec3 to) {
    // For a point 45 degrees to the right, DegreesLeft is -45 and the negated value divided by 30
    // is 1.5, which lround makes 2 o'clock. For a point 90 degrees to the left, the result is -3.
    const int hour = static_cast<int>(std::lround(-DegreesLeft(facing, from, to) / 30)) % 12; // clockwise
    // C++ % keeps the sign, so -3 becomes 9 and 0 (ahead) becomes 12.
    return hour <= 0 ? hour + 12 : hour;
}

double Nearby::Metres(scene::Vec3 a, scene::Vec3 b) {
    // Height is ignored. At 588/1.7, about 346 units make a metre, so points 692 units apart are
    // about 2 metres apart.
    return std::hypot(b.x - a.x, b.y - a.y) / UnitsPerMetre;
}

int Nearby::Heading(scene::Vec3 facing) {
    // Swapping atan2's arguments measures the angle from +y towards +x.
    const double east = std::atan2(facing.x, facing.y); // 0 north, clockwise to east
    const int eighth = static_cast<int>(std::lround(east / (std::numbers::pi / 4))) % 8;
    return eighth < 0 ? eighth + 8 : eighth;
}

QString Nearby::Speakable(const QString& name) {
    QString clean;
    for (const QChar c : name) {
        // Format characters (bidirectional marks and overrides, zero-width ones) show and say nothing.
        if (c.category() == QChar::Other_Format) continue;
        clean += c.category() == QChar::Other_Control || c.isSpace() ? QChar(u' ') : c;
    }
    // Every control or blank character has become a space, and simplified collapses runs of them
    // and trims the ends.
    clean = clean.simplified();
    // A 75-character name keeps 59 characters plus "…", exactly LongestName.
    if (clean.size() > LongestName) clean = clean.left(LongestName - 1) + QChar(0x2026);
    return clean;
}

std::vector<NearbyThing> Nearby::Around(const scene::TEnvironment& env) {
    std::vector<NearbyThing> things;
    const scene::TUserLocal* me = env.LocalUser();
    if (!me) return things;
    const scene::Vec3 here = me->GetLocation(), facing = me->GetDirection();
    const auto add = [&](NearbyThing::Kind kind, const std::string& name, scene::Vec3 where) {
        const QString full = fromWire(name), spoken = Speakable(full);
        // A name made only of blanks or format characters is left out of the list.
        if (spoken.isEmpty()) return;
        things.push_back(
            {kind, spoken, full, name, Metres(here, where), ClockPosition(facing, here, where), where});
    };
    for (int i = 0; i < env.Users().Count(); ++i)
        if (const scene::TVirtualUser* u = env.Users().Get(i); u && i != env.LocalIndex())
            add(NearbyThing::Kind::Person, u->GetName(), u->GetLocation());
    for (int i = 0; i < env.Objects().Count(); ++i)
        if (const scene::TVirtualObject* o = env.Objects().Get(i))
            add(NearbyThing::Kind::Object, o->GetName(), o->GetLocation());
    // A stable sort keeps people before objects at equal distance, each group in the environment's
    // order.
    std::stable_sort(things.begin(), things.end(),
                     [](const NearbyThing& a, const NearbyThing& b) { return a.metres < b.metres; });
    return things;
}

} // namespace tivaro::world
