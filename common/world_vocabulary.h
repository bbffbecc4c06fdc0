#pragma once
// The words both ends of the wire agree on: the action codes of Action messages, the recipient that
// means everybody, the administrator's name, the neutral emotion and the password every login sends.
// They stay in the system's own language: they travel, and peers compare them byte for byte.

namespace tivaro {

//! What an Action message asks of an avatar (its code on the wire).
enum class ActionCode : int {
    TurnAround = 0,
    Stand = 1,
    Thinner = 2,
    Kiss = 3,
    Fatter = 4,
    Happy = 5,
    Sad = 6,
    Angry = 7,
    Normal = 8, //!< the neutral emotion, and the one a line without a sender's avatar shows
    Grow = 9,
    Shrink = 10,
    Wave = 11,
    Dance = 12,
    Greet = 13,
};
inline constexpr int LastActionCode = 13;

//! The recipient list's entry, and the addressee of a line, that stand for everybody.
inline constexpr const char* Everybody = "TODOS";
//! The sender of the server's own lines (number -1).
inline constexpr const char* Administrator = "ADM";
//! The emotion code of a line nobody's avatar shows.
inline constexpr int NeutralEmotion = static_cast<int>(ActionCode::Normal);
//! The password every login sends: worlds tell users apart by their nicknames.
inline constexpr const char* LoginPassword = "prumo";

} // namespace tivaro
