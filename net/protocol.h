#pragma once
// The world protocol's codec: typed calls become message texts for a transport, and every message
// text the transport delivers becomes one typed event.

#include "net/comm_element.h"
#include "net/message_events.h"
#include "net/message_layouts.h"

#include <memory>
#include <string>
#include <string_view>

namespace tivaro {

class TProtocol : public MessageEvents {
public:
    //! Relayed from the transport; an exception raised by a handler is discarded.
    TNotifySocketEvent OnConnecting;
    TNotifySocketEvent OnConnect;
    TNotifySocketEvent OnDisconnect;
    TNotifySocketEvent OnClose;

    TProtocol() = default;
    ~TProtocol();
    TProtocol(const TProtocol&) = delete;
    TProtocol& operator=(const TProtocol&) = delete;

    //! Binds the transport's read callback and connection events to this codec; none only unbinds.
    void SetCommunicationElement(std::shared_ptr<ICommElement> Element);
    const std::shared_ptr<ICommElement>& CommunicationElement() const { return element_; }

    //! EConnectionError of the transport arrives as EProtocolError with the same text.
    void Connect(const std::string& Host, int Port);

    // Senders of the client. EConnectionError of the transport passes to the caller.
    void SendRequestConnect(Socket, char Client_type, std::string_view Login, std::string_view Pass,
                            std::string_view Body);
    void SendRequestDisconnect(Socket);
    //! Note the order: Number before Destiny here, while the message carries Destiny first.
    void SendMessage(Socket, std::int32_t Number, std::int32_t Destiny, std::string_view Msg);
    void SendPos(Socket, std::int32_t Flow, char Elem_type, std::int32_t Number, std::int32_t Group,
                 std::int32_t PosX, std::int32_t PosY, std::int32_t PosZ, std::int32_t AxisX,
                 std::int32_t AxisY, std::int32_t AxisZ);
    void SendReloc(Socket, char Elem_type, std::int32_t Number, std::int32_t Group, std::int32_t PosX,
                   std::int32_t PosY, std::int32_t PosZ, std::int32_t AxisX, std::int32_t AxisY,
                   std::int32_t AxisZ);
    void SendMove(Socket, char Elem_type, std::int32_t Number, std::int32_t Group, std::int32_t Speed);
    void SendTurn(Socket, char Elem_type, std::int32_t Number, std::int32_t Group, std::int32_t Speed);
    void SendAction(Socket, char Elem_type, std::int32_t Number, std::int32_t Action);
    void SendGen(Socket, std::int32_t Destiny, std::int32_t Number, char Elem_type, std::string_view Msg);

    //! Any message of the table, including those only a server sends.
    template <WireMessage M> void Send(Socket socket, const M& msg) { sendText(socket, encodeMessage(msg)); }

    //! The transport's read callback: raises the message's event. Never throws: a message that does not
    //! decode, has no handler or whose handler throws is dropped.
    void Decode(Socket socket, std::string_view Msg) noexcept;

private:
    void sendText(Socket socket, const std::string& text);
    TNotifySocketEvent relay(TNotifySocketEvent TProtocol::*event);

    std::shared_ptr<ICommElement> element_;
};

} // namespace tivaro
