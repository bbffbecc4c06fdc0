#pragma once
// The world around the user's avatar, as words: who and what is near, how far in metres and where as a
// clock position from where the avatar faces ("Bia, 4 metros, às 2 horas": 12 straight ahead, 3 to the
// right), which way the avatar faces (norte, leste...), and names made safe to be spoken.

#include "scene/vec3.h"

#include <QString>
#include <vector>

namespace tivaro::scene {
class TEnvironment;
}

namespace tivaro::world {

struct NearbyThing {
    enum class Kind { Person, Object };
    Kind kind = Kind::Person;
    QString name;      //!< as the world names it, made safe to be spoken
    QString fullName;  //!< as the world names it, whole (to choose the person in a list, to ask them)
    std::string key;   //!< as the world names it (the wire's bytes): what the thing is found again by
    double metres = 0; //!< from the avatar
    int clock = 12;    //!< 1 to 12, from where the avatar faces
    scene::Vec3 where; //!< in the world's units
    bool operator==(const NearbyThing&) const = default;
};

class Nearby {
public:
    //! An avatar is about 1.7 m tall, and this many of the world's units: every distance is said by it.
    static constexpr double AvatarHeightMetres = 1.7;
    static constexpr double AvatarHeightUnits = 588; // the avatars' models, as their .ini scale them
    static constexpr double UnitsPerMetre = AvatarHeightUnits / AvatarHeightMetres;
    //! A name is spoken cut to this many characters.
    static constexpr int LongestName = 60;

    //! The people (the user aside) and the named objects in env, nearest first; none without an avatar.
    static std::vector<NearbyThing> Around(const scene::TEnvironment& env);
    //! How far to the left of facing, in degrees (-180 to 180; negative: to the right), to is seen from
    //! from, on the floor's plane; 0 for a point on top of from.
    static double DegreesLeft(scene::Vec3 facing, scene::Vec3 from, scene::Vec3 to);
    //! Where to is from a point at from facing facing, as a clock position (12 ahead, 3 to the right); a
    //! point on top of the avatar is at 12.
    static int ClockPosition(scene::Vec3 facing, scene::Vec3 from, scene::Vec3 to);
    //! The distance between two points on the floor's plane, in metres.
    static double Metres(scene::Vec3 a, scene::Vec3 b);
    //! Which of the eight directions the avatar faces: 0 north (+y), 1 north-east, 2 east (+x)... 7.
    static int Heading(scene::Vec3 facing);
    //! A name as it may be spoken: control, bidirectional and invisible characters out, blanks as one,
    //! at most LongestName characters (cut with "…").
    static QString Speakable(const QString& name);
};

} // namespace tivaro::world
