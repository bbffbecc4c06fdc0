#pragma once
// The messages of the world protocol as plain values. Their byte layouts are in message_layouts.h.
// Texts are byte strings (cp1252), never re-encoded; numbers are the wire's integers (hundredths
// for coordinates and speeds).

#include <cstdint>
#include <string>
#include <vector>

namespace tivaro {

using StringList = std::vector<std::string>;

//! The server accepts the login.
struct AcceptMsg {
    std::string Login;
    char Result = 0;
    bool operator==(const AcceptMsg&) const = default;
};

//! The login; Client_type is "C" from the client.
struct RequestConnectMsg {
    char Client_type = 'C';
    std::string Login; //!< "nick:user"
    std::string Pass;
    std::string Body; //!< avatar name
    bool operator==(const RequestConnectMsg&) const = default;
};

struct RequestDisconnectMsg {
    bool operator==(const RequestDisconnectMsg&) const = default;
};

//! Absolute placement of an element.
struct PosMsg {
    std::int32_t Flow = 0;
    char Elem_type = 'U';
    std::int32_t Number = 0;
    std::int32_t Group = 0;
    std::int32_t PosX = 0, PosY = 0, PosZ = 0;
    std::int32_t AxisX = 0, AxisY = 0, AxisZ = 0;
    bool operator==(const PosMsg&) const = default;
};

//! A placement that the receiver applies as a relocation.
struct RelocMsg {
    char Elem_type = 'U';
    std::int32_t Number = 0;
    std::int32_t Group = 0;
    std::int32_t PosX = 0, PosY = 0, PosZ = 0;
    std::int32_t AxisX = 0, AxisY = 0, AxisZ = 0;
    bool operator==(const RelocMsg&) const = default;
};

//! Walking speed per tick.
struct MoveMsg {
    char Elem_type = 'U';
    std::int32_t Number = 0;
    std::int32_t Group = 0;
    std::int32_t Speed = 0;
    bool operator==(const MoveMsg&) const = default;
};

//! Turning speed per tick.
struct TurnMsg {
    char Elem_type = 'U';
    std::int32_t Number = 0;
    std::int32_t Group = 0;
    std::int32_t Speed = 0;
    bool operator==(const TurnMsg&) const = default;
};

//! A gesture, emotion or appearance change (codes 0..13).
struct ActionMsg {
    char Elem_type = 'U';
    std::int32_t Number = 0;
    std::int32_t Action = 0;
    bool operator==(const ActionMsg&) const = default;
};

struct StatusMsg {
    std::int32_t Flow = 0;
    char Elem_type = 'O';
    std::int32_t Number = 0;
    std::int32_t Status = 0;
    bool operator==(const StatusMsg&) const = default;
};

//! A user is present. Login is "name:kind".
struct EnterUserMsg {
    std::int32_t Flow = 0;
    std::int32_t Number = 0;
    std::string Login;
    std::string Avatar;
    bool operator==(const EnterUserMsg&) const = default;
};

//! An object is present. Name is "name:kind"; Body the model's name.
struct EnterObjMsg {
    std::int32_t Flow = 0;
    std::int32_t Number = 0;
    std::string Name;
    std::string Body;
    bool operator==(const EnterObjMsg&) const = default;
};

struct ExitUserMsg {
    std::int32_t UserNum = 0;
    bool operator==(const ExitUserMsg&) const = default;
};

struct ExitObjMsg {
    std::int32_t ObjNum = 0;
    bool operator==(const ExitObjMsg&) const = default;
};

//! Destiny 0 is everybody, k > 0 the user numbered k - 1; Number -1 is the administrator.
struct ChatMsg {
    std::int32_t Destiny = 0;
    std::int32_t Number = 0;
    std::string Msg;
    bool operator==(const ChatMsg&) const = default;
};

//! Sound is "W" or "M" (wave or MIDI) followed by the file name.
struct SoundMsg {
    std::int32_t Destiny = 0;
    std::int32_t Number = 0;
    std::string Sound;
    bool operator==(const SoundMsg&) const = default;
};

//! Items used in pairs by the link chooser.
struct UrlMsg {
    std::int32_t Destiny = 0;
    std::int32_t Number = 0;
    StringList Url;
    bool operator==(const UrlMsg&) const = default;
};

//! Moves the client to another server; Place is "host:port", at most 50 bytes.
struct ReconnectMsg {
    std::string Place;
    bool operator==(const ReconnectMsg&) const = default;
};

struct LogMsg {
    std::int32_t Number = 0;
    char Elem_type = 'U';
    std::int32_t Event = 0;
    bool operator==(const LogMsg&) const = default;
};

//! General message between users: picture, identity request and reply.
struct GenMsg {
    std::int32_t Destiny = 0;
    std::int32_t Number = 0;
    char Elem_type = 'U';
    std::string Msg;
    bool operator==(const GenMsg&) const = default;
};

} // namespace tivaro
