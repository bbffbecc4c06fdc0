#pragma once
// The server's end of one client's TCP connection: frames what arrives, queues what leaves, and
// closes a client that floods it or stops reading.

#include "net/comm_element.h"
#include "net/message_framer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

class QTcpSocket;

namespace tivaro::server {

class ClientLink : public QObject {
    Q_OBJECT
public:
    //! Bytes queued for a client that does not read, beyond which it is dropped.
    static constexpr qint64 MaxBacklog = 4 << 20;

    //! Takes ownership of socket. onMessage gets every whole message; onClosed runs once when the
    //! connection ends for any reason, before the link is deleted later.
    ClientLink(QTcpSocket* socket, std::function<void(ClientLink&, std::string_view)> onMessage,
               std::function<void(ClientLink&, const QString& reason)> onClosed, QObject* parent = nullptr);

    //! The value messages from this client carry as their Socket.
    Socket id() const { return reinterpret_cast<Socket>(this); }
    static ClientLink* fromId(Socket id) { return reinterpret_cast<ClientLink*>(id); }

    const QString& peer() const { return peer_; }
    bool isOpen() const { return !closed_; }

    //! Queues text and its terminator; a client that has stopped reading is closed instead.
    void send(std::string_view text);
    //! Sends what is queued, then ends the connection; onClosed runs at once with reason.
    void close(const QString& reason);

private:
    void readAvailable();

    QTcpSocket* socket_;
    MessageFramer framer_;
    std::function<void(ClientLink&, std::string_view)> onMessage_;
    std::function<void(ClientLink&, const QString&)> onClosed_;
    QString peer_;
    bool closed_ = false;
    std::vector<char> chunk_;
};

} // namespace tivaro::server
