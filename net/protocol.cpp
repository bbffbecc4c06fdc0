/*
 * Connects the protocol codec to a transport and turns typed sends into message texts.
 * SetCommunicationElement installs callbacks on the transport: reads go to Decode, and connection
 * events are relayed to this object's OnConnect-style slots. Each typed Send builds a message
 * struct, encodes it and passes the text to sendText, which needs a bound element. Decode hands
 * every received text to dispatchMessage and logs anything it rejects or that throws.
 */
#include "net/protocol.h"

#include "net/log.h"

#include <exception>

Q_LOGGING_CATEGORY(lcNet, "tivaro.net", QtInfoMsg)

namespace tivaro {

// The transport's callbacks hold this raw pointer, so they are cleared here before the codec goes
// away.
TProtocol::~TProtocol() {
    SetCommunicationElement(nullptr);
}

// The slot is read through the member pointer each time the event fires. A handler assigned to
// OnConnect and the like after binding therefore works without rebinding. An empty slot is
// skipped, and an exception from the handler is only logged.
TNotifySocketEvent TProtocol::relay(TNotifySocketEvent TProtocol::*event) {
    return [this, event](ICommElement* sender, Socket socket) {
        if (!(this->*event)) return;
        runLoggingFailures(
            lcNet(), "event", [] { return QStringLiteral("connection event handler failed"); },
            [&] { (this->*event)(sender, socket); });
    };
}

void TProtocol::SetCommunicationElement(std::shared_ptr<ICommElement> Element) {
    // Passing the element that is already bound skips the clearing. Each callback below is simply
    // replaced with an equivalent one.
    if (element_ && element_ != Element) {
        // The transport may outlive us (shared ownership): leave it no callback into this codec.
        element_->SetRead({});
        element_->SetOnConnect({});
        element_->SetOnConnecting({});
        element_->SetOnDisconnect({});
        element_->SetOnClose({});
    }
    element_ = std::move(Element);
    if (!element_) return;
    // Each setter replaces the element's previous callback, so after this call the element reaches
    // only this codec.
    element_->SetRead([this](Socket socket, std::string_view msg) { Decode(socket, msg); });
    element_->SetOnConnect(relay(&TProtocol::OnConnect));
    element_->SetOnConnecting(relay(&TProtocol::OnConnecting));
    element_->SetOnDisconnect(relay(&TProtocol::OnDisconnect));
    element_->SetOnClose(relay(&TProtocol::OnClose));
}

void TProtocol::Connect(const std::string& Host, int Port) {
    // Having no transport fails with the same exception type as a transport refusal.
    if (!element_) throw EProtocolError(ConnectionErrorText::CannotActivate);
    try {
        element_->Connect(Host, Port);
    } catch (const EConnectionError& e) {
        // Only the text is kept; the transport's exception type becomes EProtocolError.
        throw EProtocolError(e.what());
    }
}

void TProtocol::sendText(Socket socket, const std::string& text) {
    // Unlike Connect, the send path reports EConnectionError directly to the caller.
    if (!element_) throw EConnectionError(ConnectionErrorText::SendWhileInactive);
    element_->SendMsg(socket, text);
}

void TProtocol::SendRequestConnect(Socket s, char Client_type, std::string_view Login, std::string_view Pass,
                                   std::string_view Body) {
    Send(s, RequestConnectMsg{Client_type, std::string(Login), std::string(Pass), std::string(Body)});
}

void TProtocol::SendRequestDisconnect(Socket s) {
    Send(s, RequestDisconnectMsg{});
}

void TProtocol::SendMessage(Socket s, std::int32_t Number, std::int32_t Destiny, std::string_view Msg) {
    Send(s, ChatMsg{Destiny, Number, std::string(Msg)});
}

void TProtocol::SendPos(Socket s, std::int32_t Flow, char Elem_type, std::int32_t Number, std::int32_t Group,
                        std::int32_t PosX, std::int32_t PosY, std::int32_t PosZ, std::int32_t AxisX,
                        std::int32_t AxisY, std::int32_t AxisZ) {
    Send(s, PosMsg{Flow, Elem_type, Number, Group, PosX, PosY, PosZ, AxisX, AxisY, AxisZ});
}

void TProtocol::SendReloc(Socket s, char Elem_type, std::int32_t Number, std::int32_t Group,
                          std::int32_t PosX, std::int32_t PosY, std::int32_t PosZ, std::int32_t AxisX,
                          std::int32_t AxisY, std::int32_t AxisZ) {
    Send(s, RelocMsg{Elem_type, Number, Group, PosX, PosY, PosZ, AxisX, AxisY, AxisZ});
}

void TProtocol::SendMove(Socket s, char Elem_type, std::int32_t Number, std::int32_t Group,
                         std::int32_t Speed) {
    Send(s, MoveMsg{Elem_type, Number, Group, Speed});
}

void TProtocol::SendTurn(Socket s, char Elem_type, std::int32_t Number, std::int32_t Group,
                         std::int32_t Speed) {
    Send(s, TurnMsg{Elem_type, Number, Group, Speed});
}

void TProtocol::SendAction(Socket s, char Elem_type, std::int32_t Number, std::int32_t Action) {
    Send(s, ActionMsg{Elem_type, Number, Action});
}

void TProtocol::SendGen(Socket s, std::int32_t Destiny, std::int32_t Number, char Elem_type,
                        std::string_view Msg) {
    Send(s, GenMsg{Destiny, Number, Elem_type, std::string(Msg)});
}

namespace {
//! The kind byte of a message, printable: 'E' or \x05.
QString kindOf(std::string_view msg) {
    if (msg.empty()) return QStringLiteral("(empty)");
    const auto c = static_cast<unsigned char>(msg[0]);
    // Byte 0x45 prints as 'E'. Byte 0x05 is outside 0x20..0x7E and prints as \x05, in two
    // lowercase hex digits padded with zero.
    return c >= 0x20 && c < 0x7F ? QStringLiteral("'%1'").arg(QChar(c))
                                 : QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
}
} // namespace

void TProtocol::Decode(Socket socket, std::string_view Msg) noexcept {
    // A message that fails drops alone; the next one is decoded as usual.
    runLoggingFailures(
        lcNet(), "handler", [&] { return QStringLiteral("dropped a message of kind %1").arg(kindOf(Msg)); },
        [&] {
            // Two failures log differently. A text matching no layout is a refusal that reports
            // its size. An exception from decoding or a handler goes to runLoggingFailures, which
            // reports only the kind.
            if (!dispatchMessage(Msg, socket, *this))
                logRefusal(lcNet(), "decode",
                           QStringLiteral("dropped a message of kind %1 (%2 bytes): it matches no layout")
                               .arg(kindOf(Msg))
                               .arg(Msg.size()));
        });
}

} // namespace tivaro
