#include "net/transport.h"

#include "net/log.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <charconv>
#include <exception>

namespace tivaro {

TCommunicationElementClient::TCommunicationElementClient(QObject* parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
    , read_(std::make_shared<const TReadCallback>())
    , chunk_(ReadChunk) {
    // Qt would otherwise buffer whatever the peer sends, without limit, between two reads of ours.
    socket_->setReadBufferSize(ReadChunk);
    onError_ = [this](ICommElement* sender, Socket s, ErrorEvent e, int& code) {
        HandleSocketError(sender, s, e, code);
    };
    connect(socket_, &QTcpSocket::connected, this, &TCommunicationElementClient::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TCommunicationElementClient::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &TCommunicationElementClient::onQtDisconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TCommunicationElementClient::onQtError);
}

TCommunicationElementClient::~TCommunicationElementClient() {
    // No event may reach a half-destroyed object or an owner that is going away.
    socket_->disconnect(this);
    socket_->abort();
}

bool TCommunicationElementClient::isDottedIPv4(const std::string& host) {
    const char* p = host.data();
    const char* end = p + host.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        const char* start = p;
        while (p != end && *p >= '0' && *p <= '9' && p - start < 3)
            ++p;
        unsigned value = 0;
        if (p == start || std::from_chars(start, p, value).ptr != p || value > 255) return false;
    }
    return p == end;
}

void TCommunicationElementClient::SetRead(TReadCallback Callback) {
    // A read in progress keeps the callback it started with alive.
    read_ = std::make_shared<const TReadCallback>(std::move(Callback));
}

void TCommunicationElementClient::raise(const TNotifySocketEvent& event) {
    if (!event) return;
    const TNotifySocketEvent handler = event; // the handler may replace the slot while it runs
    runLoggingFailures(
        lcNet(), "event", [] { return QStringLiteral("connection event handler failed"); },
        [&] { handler(this, NoSocket); });
}

void TCommunicationElementClient::raiseError(ErrorEvent kind, int& errorCode) {
    if (!onError_) return;
    const TSocketErrorEvent handler = onError_;
    runLoggingFailures(
        lcNet(), "event", [] { return QStringLiteral("socket error handler failed"); },
        [&] { handler(this, NoSocket, kind, errorCode); });
}

void TCommunicationElementClient::HandleSocketError(ICommElement*, Socket, ErrorEvent, int& ErrorCode) {
    if (!active_) raise(onDisconnect_);
    ErrorCode = 0;
}

void TCommunicationElementClient::Connect(const std::string& Host, int Port) {
    if (active_) throw EConnectionError(ConnectionErrorText::StillActive);
    address_ = Host;
    port_ = Port;
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
        // An attempt is still under way: the socket is already open.
        socket_->abort();
        raise(onDisconnect_);
        throw EConnectionError(ConnectionErrorText::CannotActivate);
    }
    if (!isDottedIPv4(Host) || Port <= 0 || Port > 65535)
        throw EConnectionError(ConnectionErrorText::CannotActivate);
    raise(onConnecting_);
    if (active_ || socket_->state() != QAbstractSocket::UnconnectedState) return; // the handler connected
    framer_.reset();
    socket_->connectToHost(QHostAddress(QString::fromStdString(Host)), static_cast<quint16>(Port));
}

void TCommunicationElementClient::Disconnect() {
    if (active_) {
        closeEstablished();
    } else if (socket_->state() != QAbstractSocket::UnconnectedState) {
        socket_->abort(); // cancel an attempt still under way; there is no connection to report
    }
}

void TCommunicationElementClient::SendMsg(Socket, std::string_view Msg) {
    if (!active_) throw EConnectionError(ConnectionErrorText::SendWhileInactive);
    if (Msg.find(MessageTerminator) != std::string_view::npos)
        throw EConnectionError(ConnectionErrorText::TerminatorInMessage);
    QByteArray frame;
    frame.reserve(static_cast<qsizetype>(Msg.size() + MessageTerminator.size()));
    frame.append(Msg.data(), static_cast<qsizetype>(Msg.size()));
    frame.append(MessageTerminator.data(), static_cast<qsizetype>(MessageTerminator.size()));
    if (socket_->write(frame) == frame.size()) return;
    if (failEstablished(ErrorEvent::Send, static_cast<int>(socket_->error()) + 1) != 0)
        throw EConnectionError(ConnectionErrorText::SendWhileInactive);
}

void TCommunicationElementClient::onConnected() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); // a step must not wait for Nagle's timer
    active_ = true;
    raise(onConnect_);
}

void TCommunicationElementClient::onReadyRead() {
    readAvailable();
    // Delivered from the event loop, not from inside readyRead: Qt does not raise readyRead again while
    // its slot runs, so a handler's modal box would otherwise hold every later message until it closed.
    scheduleDelivery();
}

void TCommunicationElementClient::scheduleDelivery() {
    if (deliveryScheduled_ || inbox_.empty()) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            deliveryScheduled_ = false;
            deliver();
        },
        Qt::QueuedConnection);
}

void TCommunicationElementClient::readAvailable() {
    // The inbox holds at most MaxPending bytes: past it the socket is left to TCP's flow control until
    // the handlers catch up.
    while (active_ && inboxBytes_ < MessageFramer::MaxPending && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(chunk_.data(), ReadChunk);
        if (n <= 0) break;
        const auto result = framer_.feed(std::string_view(chunk_.data(), static_cast<std::size_t>(n)),
                                         [&](std::string_view msg) {
                                             inbox_.emplace_back(msg);
                                             inboxBytes_ += msg.size();
                                             return true;
                                         });
        if (result == MessageFramer::Result::Overflow) {
            logRefusal(lcNet(), "overflow",
                       QStringLiteral("peer %1:%2 sent more than %3 bytes without a terminator; closing")
                           .arg(QString::fromStdString(address_))
                           .arg(port_)
                           .arg(MessageFramer::MaxPending));
            failEstablished(ErrorEvent::Receive, 1);
            break;
        }
    }
}

void TCommunicationElementClient::deliver() {
    const std::uint64_t generation = generation_;
    const std::shared_ptr<const TReadCallback> callback = read_;
    const auto live = [&] { return active_ && generation == generation_; };
    while (live()) {
        if (inbox_.empty()) {
            if (socket_->bytesAvailable() == 0) return;
            readAvailable(); // what the cap held back
            if (inbox_.empty()) return;
            continue;
        }
        const std::string msg = std::move(inbox_.front());
        inbox_.pop_front();
        inboxBytes_ -= msg.size();
        if (!*callback) continue;
        runLoggingFailures(
            lcNet(), "read", [] { return QStringLiteral("read handler failed; message dropped"); },
            [&] { (*callback)(NoSocket, msg); });
    }
}

void TCommunicationElementClient::onQtDisconnected() {
    // Messages that arrived just before the peer closed are still delivered.
    readAvailable();
    deliver();
    closeEstablished();
}

void TCommunicationElementClient::onQtError(QAbstractSocket::SocketError error) {
    int code = static_cast<int>(error) + 1;
    if (!active_) {
        // The attempt failed (refused, unreachable); the transport stays inactive and may connect again.
        socket_->abort();
        raiseError(ErrorEvent::Connect, code);
        return;
    }
    // A reset arrives as a remote close too: disconnected() follows and ends the connection like any loss.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    failEstablished(ErrorEvent::Disconnect, code);
}

int TCommunicationElementClient::failEstablished(ErrorEvent kind, int errorCode) {
    raiseError(kind, errorCode);
    closeEstablished();
    return errorCode;
}

void TCommunicationElementClient::closeEstablished() {
    if (!active_) return;
    active_ = false;
    ++generation_;
    framer_.reset();
    inbox_.clear(); // what is left belongs to a closed connection
    inboxBytes_ = 0;
    socket_->flush(); // what was sent before closing still reaches the peer (a RequestDisconnect, say)
    socket_->abort();
    raise(onDisconnect_);
}

} // namespace tivaro
