#include "server/client_link.h"

#include <QTcpSocket>

namespace tivaro::server {

namespace {
constexpr qint64 ReadChunk = 64 * 1024;
}

ClientLink::ClientLink(QTcpSocket* socket, std::function<void(ClientLink&, std::string_view)> onMessage,
                       std::function<void(ClientLink&, const QString&)> onClosed, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , onMessage_(std::move(onMessage))
    , onClosed_(std::move(onClosed))
    , peer_(QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()))
    , chunk_(ReadChunk) {
    socket_->setParent(this);
    socket_->setReadBufferSize(ReadChunk); // bounded reads: a flood waits in the kernel, not in our memory
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); // small messages leave at once (no Nagle)
    connect(socket_, &QTcpSocket::readyRead, this, &ClientLink::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        readAvailable(); // what arrived just before the close still counts (a RequestDisconnect)
        close(QStringLiteral("connection closed by the client"));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            close(QStringLiteral("socket error: %1").arg(socket_->errorString()));
    });
}

void ClientLink::readAvailable() {
    while (!closed_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(chunk_.data(), ReadChunk);
        if (n <= 0) return;
        const auto result = framer_.feed(std::string_view(chunk_.data(), static_cast<std::size_t>(n)),
                                         [this](std::string_view msg) {
                                             onMessage_(*this, msg);
                                             return !closed_;
                                         });
        if (result == MessageFramer::Result::Overflow) {
            close(QStringLiteral("sent more than %1 bytes without a message terminator")
                      .arg(MessageFramer::MaxPending));
        }
    }
}

void ClientLink::send(std::string_view text) {
    if (closed_) return;
    if (socket_->bytesToWrite() > MaxBacklog) {
        close(QStringLiteral("stopped reading (more than %1 bytes waiting)").arg(MaxBacklog));
        return;
    }
    QByteArray frame;
    frame.reserve(static_cast<qsizetype>(text.size() + MessageTerminator.size()));
    frame.append(text.data(), static_cast<qsizetype>(text.size()));
    frame.append(MessageTerminator.data(), static_cast<qsizetype>(MessageTerminator.size()));
    socket_->write(frame);
}

void ClientLink::close(const QString& reason) {
    if (closed_) return;
    closed_ = true;
    socket_->flush(); // hand what is queued to the kernel, which still sends it after the close
    socket_->disconnectFromHost();
    onClosed_(*this, reason);
    deleteLater();
}

} // namespace tivaro::server
