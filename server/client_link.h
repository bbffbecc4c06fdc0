#pragma once
// The server's end of one client's TCP connection: frames what arrives, queues what leaves, keeps the
// client within its budget, and closes a client that floods it or stops reading.

#include "common/log_limit.h"
#include "net/comm_element.h"
#include "net/message_framer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

class QTcpSocket;

namespace tivaro::server {

//! What one client may make the server handle (and so relay to everybody). A person walking sends about
//! 10 messages a second and types a line of chat now and then: the defaults allow five times that.
struct ClientBudget {
    double messagesPerSecond = 50, messageBurst = 100;
    double bytesPerSecond = 32 * 1024, byteBurst = 128 * 1024;
    //! Messages over budget that are forgiven (refilled at a quarter of the message rate); one more
    //! closes the link: only a client that keeps flooding is dropped, never for a moment's burst.
    double forgivenDrops = 500;
};

class ClientLink : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    //! Bytes queued for a client that does not read, beyond which it is dropped.
    static constexpr qint64 MaxBacklog = 4 << 20;

    //! Takes ownership of socket. onMessage gets every whole message within the budget; onClosed runs
    //! once when the connection ends for any reason, before the link is deleted later.
    //! A link from an address that flooded lately starts with its budget spent (emptyBudget): coming
    //! back does not buy a new burst.
    ClientLink(QTcpSocket* socket, const ClientBudget& budget, bool emptyBudget,
               std::function<void(ClientLink&, std::string_view)> onMessage,
               std::function<void(ClientLink&, const QString& reason)> onClosed, QObject* parent = nullptr);

    //! The value messages from this client carry as their Socket.
    Socket id() const { return reinterpret_cast<Socket>(this); }
    static ClientLink* fromId(Socket id) { return reinterpret_cast<ClientLink*>(id); }

    const QString& peer() const { return peer_; }
    const QHostAddress& address() const { return address_; }
    bool isOpen() const { return !closed_; }
    //! Whether the client has sent any byte at all.
    bool hasSpoken() const { return spoken_; }
    bool loggedIn() const { return loggedIn_; }
    //! Whether the link was closed for flooding.
    bool flooded() const { return flooded_; }
    void setLoggedIn() { loggedIn_ = true; }
    Clock::time_point openedAt() const { return openedAt_; }
    //! This client's own log limiter: one client's flood cannot silence the log about another.
    LogLimiter& logLimiter() { return log_; }

    //! Queues text and its terminator.
    void send(std::string_view text);
    //! Queues a message already followed by its terminator (one frame shared by every receiver). A
    //! client that has stopped reading is closed, later: a send never changes who is connected while
    //! the server walks its users.
    void sendFrame(const QByteArray& frame);
    //! Sends what is queued, then ends the connection; onClosed runs at once with reason.
    void close(const QString& reason);

private:
    void readAvailable();
    //! Takes one message of size bytes from the budget; false when it is to be dropped.
    bool withinBudget(std::size_t bytes);

    QTcpSocket* socket_;
    MessageFramer framer_;
    std::function<void(ClientLink&, std::string_view)> onMessage_;
    std::function<void(ClientLink&, const QString&)> onClosed_;
    QString peer_;
    QHostAddress address_;
    bool closed_ = false;
    bool closing_ = false; // a close is on its way: nothing more is queued
    bool spoken_ = false;
    bool loggedIn_ = false;
    bool flooded_ = false;
    Clock::time_point openedAt_ = Clock::now();
    ClientBudget budget_;
    Clock::time_point refilledAt_ = openedAt_;
    double messages_, bytes_, forgiven_; // what is left of each budget
    LogLimiter log_;
    std::vector<char> chunk_;
};

} // namespace tivaro::server
