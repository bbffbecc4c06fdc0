#pragma once
// The transport interface the codec talks through, and what travels across it.

#include "common/errors.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tivaro {

//! Opaque handle of the connection a message came on. A client has one connection, so it is NoSocket there.
using Socket = std::uintptr_t;
inline constexpr Socket NoSocket = 0;

//! Follows every message on the wire; nothing else frames a message.
inline constexpr std::string_view MessageTerminator = "&@$#LYmQ23";

namespace ConnectionErrorText {
inline constexpr const char* StillActive = "Erro de Socket: Conexão Ainda Ativa";
inline constexpr const char* CannotActivate = "Erro de Socket: Não Foi Possível Ativar Conexão";
inline constexpr const char* SendWhileInactive = "Tentativa de Enviar Dados em Conexão Inativa";
//! Refusal of a text that would reach the peer as several forged messages.
inline constexpr const char* TerminatorInMessage = "Tentativa de Enviar Mensagem com o Terminador";
} // namespace ConnectionErrorText

class ICommElement;

//! Connection events: (Sender, Socket).
using TNotifySocketEvent = std::function<void(ICommElement* Sender, Socket)>;
//! Called once per whole message, without its terminator. The view lives until the callback returns.
using TReadCallback = std::function<void(Socket, std::string_view Msg)>;

enum class ErrorEvent { General, Send, Receive, Connect, Disconnect, Accept };
//! Asynchronous socket error. A handler that sets ErrorCode to 0 suppresses the error that would follow.
using TSocketErrorEvent = std::function<void(ICommElement* Sender, Socket, ErrorEvent, int& ErrorCode)>;

//! What the codec needs of a transport. Owned jointly by the codec that sends through it and whoever made
//! it (the connection manager).
class ICommElement {
public:
    virtual ~ICommElement() = default;

    //! Sends Msg followed by the terminator; EConnectionError when inactive or when Msg holds the terminator.
    virtual void SendMsg(Socket, std::string_view Msg) = 0;
    virtual void SetRead(TReadCallback Callback) = 0;
    virtual const TReadCallback& GetRead() const = 0;
    virtual void SetOnConnect(TNotifySocketEvent Handler) = 0;
    virtual void SetOnDisconnect(TNotifySocketEvent Handler) = 0;
    //! Accepted and ignored: the transport never raises a close event.
    virtual void SetOnClose(TNotifySocketEvent Handler) = 0;
    virtual void SetOnConnecting(TNotifySocketEvent Handler) = 0;
    //! Starts connecting to a dotted IPv4 Host (never looked up as a name); returns before it is established.
    virtual void Connect(const std::string& Host, int Port) = 0;
    //! Closes an established connection, raising OnDisconnect before it returns; else does nothing.
    virtual void Disconnect() = 0;
    //! Does nothing on a client.
    virtual void CloseConnection() = 0;
};

} // namespace tivaro
