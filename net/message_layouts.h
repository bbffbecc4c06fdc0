#pragma once
// The one table of message layouts. Each row names a message, its kind letter, the event a receiver
// raises for it and its fields in wire order; encoding, decoding, dispatch and printing all read it.

#include "net/message_events.h"
#include "net/wire_fields.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace tivaro {

namespace wire {

template <class M, class T> struct FieldOf {
    const char* name;
    T M::*member;
};
//! One byte, unchanged.
template <class M> struct CharField : FieldOf<M, char> {};
//! Four bytes: sign, then a 24-bit magnitude.
template <class M> struct NumberField : FieldOf<M, std::int32_t> {};
//! One decimal digit "0".."9".
template <class M> struct DigitField : FieldOf<M, std::int32_t> {};
//! Twenty scrambled bytes.
template <class M> struct NameField : FieldOf<M, std::string> {};
//! Everything to the end of the message, or at most maxSize bytes of it.
template <class M> struct RestField : FieldOf<M, std::string> {
    std::size_t maxSize = std::numeric_limits<std::size_t>::max();
};
//! Everything to the end of the message, as items each followed by ";".
template <class M> struct ListField : FieldOf<M, StringList> {};
//! A fixed byte that tells messages of the same kind letter apart.
struct SubKind {
    char value;
};
//! Four bytes the receiver does not read (written as the number 0).
struct Unread {};

template <class M> constexpr CharField<M> chr(const char* n, char M::*m) {
    return {{n, m}};
}
template <class M> constexpr NumberField<M> num(const char* n, std::int32_t M::*m) {
    return {{n, m}};
}
template <class M> constexpr DigitField<M> digit(const char* n, std::int32_t M::*m) {
    return {{n, m}};
}
template <class M> constexpr NameField<M> name(const char* n, std::string M::*m) {
    return {{n, m}};
}
template <class M> constexpr RestField<M> rest(const char* n, std::string M::*m) {
    return {{n, m}};
}
template <class M> constexpr RestField<M> restAtMost(std::size_t max, const char* n, std::string M::*m) {
    return {{n, m}, max};
}
template <class M> constexpr ListField<M> list(const char* n, StringList M::*m) {
    return {{n, m}};
}

template <class M, class... F> struct Layout {
    using Message = M;
    const char* name;
    char kind;
    TOnMessage<M> MessageEvents::*event;
    std::tuple<F...> fields;
};

template <class M, class... F>
constexpr Layout<M, F...> layout(const char* name, char kind, TOnMessage<M> MessageEvents::*event,
                                 F... fields) {
    return {name, kind, event, {fields...}};
}

// Byte positions count from 1; byte 1 is the kind letter. Widths: char, digit and sub-kind 1, number 4,
// name 20; rest and list run to the end of the message.
inline constexpr std::tuple Layouts{
    // 1 A | 2-21 Login | 22 Result
    layout("Accept", 'A', &MessageEvents::OnAccept, name("Login", &AcceptMsg::Login),
           chr("Result", &AcceptMsg::Result)),
    // 1 C | 2 Client_type | 3-22 Login | 23-42 Pass | 43- Body
    layout("RequestConnect", 'C', &MessageEvents::OnRequestConnect,
           chr("Client_type", &RequestConnectMsg::Client_type), name("Login", &RequestConnectMsg::Login),
           name("Pass", &RequestConnectMsg::Pass), rest("Body", &RequestConnectMsg::Body)),
    // 1 D
    layout("RequestDisconnect", 'D', &MessageEvents::OnRequestDisconnect),
    // 1 E | 2 Elem_type | 3-6 Number | 7 Group | 8-11 PosX | 12-15 PosY | 16-19 PosZ | 20-31 AxisX, AxisY,
    // AxisZ
    layout("Reloc", 'E', &MessageEvents::OnReloc, chr("Elem_type", &RelocMsg::Elem_type),
           num("Number", &RelocMsg::Number), digit("Group", &RelocMsg::Group), num("PosX", &RelocMsg::PosX),
           num("PosY", &RelocMsg::PosY), num("PosZ", &RelocMsg::PosZ), num("AxisX", &RelocMsg::AxisX),
           num("AxisY", &RelocMsg::AxisY), num("AxisZ", &RelocMsg::AxisZ)),
    // 1 G | 2-5 Destiny | 6-9 Number | 10 Elem_type | 11- Msg
    layout("Gen", 'G', &MessageEvents::OnGen, num("Destiny", &GenMsg::Destiny),
           num("Number", &GenMsg::Number), chr("Elem_type", &GenMsg::Elem_type), rest("Msg", &GenMsg::Msg)),
    // 1 I | 2-5 Flow | 6 U | 7-10 Number | 11-30 Login | 31- Avatar
    layout("EnterUser", 'I', &MessageEvents::OnEnterUser, num("Flow", &EnterUserMsg::Flow), SubKind{'U'},
           num("Number", &EnterUserMsg::Number), name("Login", &EnterUserMsg::Login),
           rest("Avatar", &EnterUserMsg::Avatar)),
    // 1 I | 2-5 Flow | 6 O | 7-10 Number | 11-30 Name | 31- Body
    layout("EnterObj", 'I', &MessageEvents::OnEnterObj, num("Flow", &EnterObjMsg::Flow), SubKind{'O'},
           num("Number", &EnterObjMsg::Number), name("Name", &EnterObjMsg::Name),
           rest("Body", &EnterObjMsg::Body)),
    // 1 L | 2-5 Number | 6 Elem_type | 7-10 Event
    layout("Log", 'L', &MessageEvents::OnLog, num("Number", &LogMsg::Number),
           chr("Elem_type", &LogMsg::Elem_type), num("Event", &LogMsg::Event)),
    // 1 M | 2-5 Destiny | 6-9 Number | 10 T | 11- Msg
    layout("Chat", 'M', &MessageEvents::OnMessage, num("Destiny", &ChatMsg::Destiny),
           num("Number", &ChatMsg::Number), SubKind{'T'}, rest("Msg", &ChatMsg::Msg)),
    // 1 M | 2-5 Destiny | 6-9 Number | 10 W | 11- Sound
    layout("Sound", 'M', &MessageEvents::OnSound, num("Destiny", &SoundMsg::Destiny),
           num("Number", &SoundMsg::Number), SubKind{'W'}, rest("Sound", &SoundMsg::Sound)),
    // 1 M | 2-5 Destiny | 6-9 Number | 10 H | 11- Url items, each followed by ";"
    layout("Url", 'M', &MessageEvents::OnUrl, num("Destiny", &UrlMsg::Destiny),
           num("Number", &UrlMsg::Number), SubKind{'H'}, list("Url", &UrlMsg::Url)),
    // 1 N | 2 Elem_type | 3-6 Number | 7-10 Action
    layout("Action", 'N', &MessageEvents::OnAction, chr("Elem_type", &ActionMsg::Elem_type),
           num("Number", &ActionMsg::Number), num("Action", &ActionMsg::Action)),
    // 1 O | 2-5 unread | 6 U | 7-10 UserNum
    layout("ExitUser", 'O', &MessageEvents::OnExitUser, Unread{}, SubKind{'U'},
           num("UserNum", &ExitUserMsg::UserNum)),
    // 1 O | 2-5 unread | 6 O | 7-10 ObjNum
    layout("ExitObj", 'O', &MessageEvents::OnExitObj, Unread{}, SubKind{'O'},
           num("ObjNum", &ExitObjMsg::ObjNum)),
    // 1 P | 2-5 Flow | 6 Elem_type | 7-10 Number | 11 Group | 12-23 PosX, PosY, PosZ | 24-35 AxisX, AxisY,
    // AxisZ
    layout("Pos", 'P', &MessageEvents::OnPos, num("Flow", &PosMsg::Flow),
           chr("Elem_type", &PosMsg::Elem_type), num("Number", &PosMsg::Number),
           digit("Group", &PosMsg::Group), num("PosX", &PosMsg::PosX), num("PosY", &PosMsg::PosY),
           num("PosZ", &PosMsg::PosZ), num("AxisX", &PosMsg::AxisX), num("AxisY", &PosMsg::AxisY),
           num("AxisZ", &PosMsg::AxisZ)),
    // 1 R | 2-51 Place (a longer message is cut)
    layout("Reconnect", 'R', &MessageEvents::OnReconnect, restAtMost(50, "Place", &ReconnectMsg::Place)),
    // 1 S | 2-5 Flow | 6 Elem_type | 7-10 Number | 11-14 Status
    layout("Status", 'S', &MessageEvents::OnStatus, num("Flow", &StatusMsg::Flow),
           chr("Elem_type", &StatusMsg::Elem_type), num("Number", &StatusMsg::Number),
           num("Status", &StatusMsg::Status)),
    // 1 T | 2 Elem_type | 3-6 Number | 7 Group | 8-11 Speed
    layout("Turn", 'T', &MessageEvents::OnTurn, chr("Elem_type", &TurnMsg::Elem_type),
           num("Number", &TurnMsg::Number), digit("Group", &TurnMsg::Group), num("Speed", &TurnMsg::Speed)),
    // 1 V | 2 Elem_type | 3-6 Number | 7 Group | 8-11 Speed
    layout("Move", 'V', &MessageEvents::OnMove, chr("Elem_type", &MoveMsg::Elem_type),
           num("Number", &MoveMsg::Number), digit("Group", &MoveMsg::Group), num("Speed", &MoveMsg::Speed)),
};

using LayoutTable = std::remove_cvref_t<decltype(Layouts)>;

template <class M, std::size_t I = 0> constexpr std::size_t layoutIndex() {
    if constexpr (I == std::tuple_size_v<LayoutTable>) {
        return I;
    } else if constexpr (std::is_same_v<typename std::tuple_element_t<I, LayoutTable>::Message, M>) {
        return I;
    } else {
        return layoutIndex<M, I + 1>();
    }
}

// ---- reading -------------------------------------------------------------------------------------

//! Hands out the message's bytes in order and never past its end.
class Reader {
public:
    explicit Reader(std::string_view m)
        : m_(m) {}
    bool take(std::size_t n, std::string_view& out) {
        if (m_.size() - pos_ < n) return false;
        out = m_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    std::string_view remaining(std::size_t max) {
        std::string_view r = m_.substr(pos_, max);
        pos_ += r.size();
        return r;
    }

private:
    std::string_view m_;
    std::size_t pos_ = 1; // after the kind letter
};

template <class M> bool read(Reader& r, M& msg, const CharField<M>& f) {
    std::string_view b;
    if (!r.take(1, b)) return false;
    msg.*f.member = b[0];
    return true;
}
template <class M> bool read(Reader& r, M& msg, const NumberField<M>& f) {
    std::string_view b;
    if (!r.take(NumberFieldWidth, b)) return false;
    msg.*f.member = DecodeNumber(b);
    return true;
}
template <class M> bool read(Reader& r, M& msg, const DigitField<M>& f) {
    std::string_view b;
    if (!r.take(1, b) || b[0] < '0' || b[0] > '9') return false;
    msg.*f.member = b[0] - '0';
    return true;
}
template <class M> bool read(Reader& r, M& msg, const NameField<M>& f) {
    std::string_view b;
    if (!r.take(NameFieldWidth, b)) return false;
    msg.*f.member = DecodeName(b);
    return true;
}
template <class M> bool read(Reader& r, M& msg, const RestField<M>& f) {
    msg.*f.member = std::string(r.remaining(f.maxSize));
    return true;
}
template <class M> bool read(Reader& r, M& msg, const ListField<M>& f) {
    msg.*f.member = SplitList(r.remaining(std::string_view::npos));
    return true;
}
template <class M> bool read(Reader& r, M&, SubKind s) {
    std::string_view b;
    return r.take(1, b) && b[0] == s.value;
}
template <class M> bool read(Reader& r, M&, Unread) {
    std::string_view b;
    return r.take(NumberFieldWidth, b);
}

//! The message if it has this layout's kind and sub-kind and is long enough for its fixed fields.
template <class L> std::optional<typename L::Message> decodeWith(const L& l, std::string_view bytes) {
    if (bytes.empty() || bytes[0] != l.kind) return std::nullopt;
    typename L::Message msg{};
    Reader r(bytes);
    const bool ok = std::apply([&](const auto&... f) { return (read(r, msg, f) && ...); }, l.fields);
    if (!ok) return std::nullopt;
    return msg;
}

// ---- writing -------------------------------------------------------------------------------------

template <class M> void write(std::string& out, const M& msg, const CharField<M>& f) {
    out.push_back(msg.*f.member);
}
template <class M> void write(std::string& out, const M& msg, const NumberField<M>& f) {
    appendNumber(out, msg.*f.member);
}
template <class M> void write(std::string& out, const M& msg, const DigitField<M>& f) {
    const std::int32_t v = msg.*f.member;
    if (v < 0 || v > 9) throw EProtocolError("Grupo fora do intervalo 0..9");
    out.push_back(static_cast<char>('0' + v));
}
template <class M> void write(std::string& out, const M& msg, const NameField<M>& f) {
    appendName(out, msg.*f.member);
}
template <class M> void write(std::string& out, const M& msg, const RestField<M>& f) {
    out += msg.*f.member;
}
template <class M> void write(std::string& out, const M& msg, const ListField<M>& f) {
    for (const std::string& item : msg.*f.member) {
        // An item with ";" would arrive as two items.
        if (item.find(';') != std::string::npos) throw EProtocolError("Item de lista contém ';'");
        out += item;
        out.push_back(';');
    }
}
template <class M> void write(std::string& out, const M&, SubKind s) {
    out.push_back(s.value);
}
template <class M> void write(std::string& out, const M&, Unread) {
    appendNumber(out, 0);
}

// ---- printing ------------------------------------------------------------------------------------

void printBytes(std::ostream& os, std::string_view bytes);
inline void printValue(std::ostream& os, char c) {
    printBytes(os, std::string_view(&c, 1));
}
inline void printValue(std::ostream& os, std::int32_t v) {
    os << v;
}
inline void printValue(std::ostream& os, const std::string& s) {
    printBytes(os, s);
}
void printValue(std::ostream& os, const StringList& items);

template <class M, class T> void print(std::ostream& os, const M& msg, const FieldOf<M, T>& f) {
    os << ' ' << f.name << '=';
    printValue(os, msg.*f.member);
}
template <class M> void print(std::ostream&, const M&, SubKind) {}
template <class M> void print(std::ostream&, const M&, Unread) {}

} // namespace wire

//! True for the message types of the table.
template <class M>
concept WireMessage = wire::layoutIndex<M>()
< std::tuple_size_v<wire::LayoutTable>;

template <WireMessage M> constexpr const auto& layoutOf() {
    return std::get<wire::layoutIndex<M>()>(wire::Layouts);
}

//! The message's name in the protocol ("Pos", "Chat"...).
template <WireMessage M> constexpr const char* messageName() {
    return layoutOf<M>().name;
}

//! The message text, without terminator. EProtocolError if a field cannot hold its value.
template <WireMessage M> std::string encodeMessage(const M& msg) {
    const auto& l = layoutOf<M>();
    std::string out;
    out.reserve(64);
    out.push_back(l.kind);
    std::apply([&](const auto&... f) { (wire::write(out, msg, f), ...); }, l.fields);
    return out;
}

template <class... L> std::variant<typename L::Message...> variantOf(const std::tuple<L...>&);
//! Any message of the table.
using AnyMessage = decltype(variantOf(wire::Layouts));

//! Decodes one message text; nullopt for an unknown kind or sub-kind, a short message or a bad digit.
std::optional<AnyMessage> decodeMessage(std::string_view bytes);

//! Decodes one message text and raises its event in events. Returns false when nothing was decoded; an
//! empty slot drops the message. Exceptions of the handler pass to the caller.
inline bool dispatchMessage(std::string_view bytes, Socket socket, const MessageEvents& events) {
    if (bytes.empty()) return false;
    const auto tryLayout = [&](const auto& l) {
        auto msg = wire::decodeWith(l, bytes);
        if (!msg) return false;
        if (const auto& slot = events.*(l.event)) slot(socket, *msg);
        return true;
    };
    return std::apply([&](const auto&... l) { return (tryLayout(l) || ...); }, wire::Layouts);
}

//! Prints "Name{Field=value ...}" with bytes outside printable ASCII escaped.
template <WireMessage M> std::ostream& operator<<(std::ostream& os, const M& msg) {
    const auto& l = layoutOf<M>();
    os << l.name << '{';
    std::apply([&](const auto&... f) { (wire::print(os, msg, f), ...); }, l.fields);
    return os << " }";
}
std::ostream& operator<<(std::ostream& os, const AnyMessage& msg);

} // namespace tivaro
