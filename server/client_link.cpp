/*
 * Handles one accepted TCP socket. It reads the socket in bounded chunks and splits the bytes into
 * messages with a MessageFramer. Each message is charged against token buckets before it reaches
 * onMessage, and frames go back out unless too much is already waiting unsent. The buckets
 * (messages_, bytes_, forgiven_) are refilled lazily, from the time since refilledAt_, each time a
 * message is charged. Every way out (peer close, socket error, framer overflow, flooding, backlog)
 * goes through close, which runs onClosed once and leaves the object to be deleted by the event
 * loop.
 */
#include "server/client_link.h"

#include "server/log.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace tivaro::server {

namespace {
// Size of each socket read and of the socket's read buffer; chunk_ is allocated to exactly this
// size, so a read never writes past it.
constexpr qint64 ReadChunk = 64 * 1024;
}

// With emptyBudget the message and byte buckets start at zero, so at the default 50 messages a
// second the first message passes only after about 20 ms. Forgiveness starts at a tenth, 50 of the
// default 500, so without slowing down such a client is closed after about 51 refused messages.
ClientLink::ClientLink(QTcpSocket* socket, const ClientBudget& budget, bool emptyBudget,
                       std::function<void(ClientLink&, std::string_view)> onMessage,
                       std::function<void(ClientLink&, const QString&)> onClosed, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , onMessage_(std::move(onMessage))
    , onClosed_(std::move(onClosed))
    , peer_(QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()))
    , address_(socket->peerAddress())
    , budget_(budget)
    , messages_(emptyBudget ? 0 : budget.messageBurst)
    , bytes_(emptyBudget ? 0 : budget.byteBurst)
    , forgiven_(emptyBudget ? budget.forgivenDrops / 10 : budget.forgivenDrops)
    , chunk_(ReadChunk) {
    // Parenting the socket to the link means deleting the link deletes the socket too.
    socket_->setParent(this);
    socket_->setReadBufferSize(ReadChunk); // bounded reads: a flood waits in the kernel, not in our memory
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); // small messages leave at once (no Nagle)
    connect(socket_, &QTcpSocket::readyRead, this, &ClientLink::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        readAvailable(); // what arrived just before the close still counts (a RequestDisconnect)
        // close is idempotent through closed_, so if readAvailable already closed the link, for a
        // flood for instance, this call does nothing.
        close(QStringLiteral("connection closed by the client"));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // RemoteHostClosedError is left to the disconnected handler, which reads the remaining
        // bytes first and gives its own reason.
        if (e != QAbstractSocket::RemoteHostClosedError)
            close(QStringLiteral("socket error: %1").arg(socket_->errorString()));
    });
}

// Refills each bucket from the elapsed time. With the defaults, 0.1 s idle adds 5 messages (capped
// at 100) and 3276.8 bytes (capped at 131072). A message passes only when a whole message token
// and its full size in bytes are both there. Otherwise neither bucket is charged and one
// forgiveness is spent.
bool ClientLink::withinBudget(std::size_t size) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - refilledAt_).count();
    refilledAt_ = now;
    messages_ = std::min(budget_.messageBurst, messages_ + seconds * budget_.messagesPerSecond);
    bytes_ = std::min(budget_.byteBurst, bytes_ + seconds * budget_.bytesPerSecond);
    // Forgiveness comes back at a quarter of the message rate, 12.5 a second by default, so a
    // short burst earns its drops back.
    forgiven_ = std::min(budget_.forgivenDrops, forgiven_ + seconds * budget_.messagesPerSecond / 4);
    const auto bytes = static_cast<double>(size);
    if (messages_ >= 1 && bytes_ >= bytes) {
        messages_ -= 1;
        bytes_ -= bytes;
        return true;
    }
    forgiven_ -= 1;
    logRefusal(lcServer(), log_, "budget",
               QStringLiteral("dropped a message of %1 bytes from %2: over its budget of %3 messages and %4 "
                              "bytes a second")
                   .arg(size)
                   .arg(peer_)
                   .arg(budget_.messagesPerSecond)
                   .arg(budget_.bytesPerSecond));
    // flooded_ lets the owner tell a flood apart from other closes.
    if (forgiven_ < 0) {
        flooded_ = true;
        close(QStringLiteral("kept sending over its budget"));
    }
    return false;
}

// Reads while data is pending and the link is open. The framer callback returns false once the
// link is closed, so no further message from the same chunk is delivered after a close by
// onMessage or by the budget.
void ClientLink::readAvailable() {
    while (!closed_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(chunk_.data(), ReadChunk);
        if (n <= 0) return;
        // Set for any bytes at all, even ones that never form a whole message.
        spoken_ = true;
        const auto result = framer_.feed(std::string_view(chunk_.data(), static_cast<std::size_t>(n)),
                                         [this](std::string_view msg) {
                                             if (withinBudget(msg.size())) onMessage_(*this, msg);
                                             return !closed_;
                                         });
        // Overflow means more than MaxPending bytes arrived without a terminator; after close,
        // closed_ ends the loop.
        if (result == MessageFramer::Result::Overflow) {
            close(QStringLiteral("sent more than %1 bytes without a message terminator")
                      .arg(MessageFramer::MaxPending));
        }
    }
}

// Reserves once for text plus MessageTerminator, so the two appends build one frame without
// reallocating.
void ClientLink::send(std::string_view text) {
    QByteArray frame;
    frame.reserve(static_cast<qsizetype>(text.size() + MessageTerminator.size()));
    frame.append(text.data(), static_cast<qsizetype>(text.size()));
    frame.append(MessageTerminator.data(), static_cast<qsizetype>(MessageTerminator.size()));
    sendFrame(frame);
}

void ClientLink::sendFrame(const QByteArray& frame) {
    if (closed_ || closing_) return;
    // The check comes before the write, so frames are refused once more than 4 MiB (4 << 20) wait
    // unsent. The close runs from a zero-delay timer, so a caller walking its users never sees the
    // set of connections change mid-loop. closing_ makes every later send in that pass return at
    // once.
    if (socket_->bytesToWrite() > MaxBacklog) {
        closing_ = true;
        const QString reason = QStringLiteral("stopped reading (more than %1 bytes waiting)").arg(MaxBacklog);
        QTimer::singleShot(0, this, [this, reason] { close(reason); });
        return;
    }
    socket_->write(frame);
}

// closed_ is set before anything else so that a re-entrant close returns at once, for instance
// from the disconnected signal that disconnectFromHost can emit or from onClosed; onClosed
// therefore runs exactly once.
void ClientLink::close(const QString& reason) {
    if (closed_) return;
    closed_ = true;
    socket_->flush(); // hand what is queued to the kernel, which still sends it after the close
    socket_->disconnectFromHost();
    onClosed_(*this, reason);
    // Deletion is deferred because close is usually reached from the socket's own signals or from
    // onMessage, with the link's code still on the stack.
    deleteLater();
}

} // namespace tivaro::server
