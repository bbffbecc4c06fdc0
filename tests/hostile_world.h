#pragma once
// A world server of our own that says whatever a test tells it to: it lets the client in as the only other
// user beside "Bia" and then sends what a hostile world would (floods, megabyte lines, unasked replies),
// framed as the wire frames them. Loopback only.

#include "net/comm_element.h"
#include "net/message_layouts.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>

namespace tivaro::testing_support {

class HostileWorld {
public:
    HostileWorld() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            client_ = server_.nextPendingConnection();
            // Whatever the login says, the client is let in: Bia is there first (user 0), then the client.
            QObject::connect(client_, &QTcpSocket::readyRead, [this] {
                const QByteArray bytes = client_->readAll();
                if (heard) heard(bytes);
                if (entered_) return;
                entered_ = true;
                send(EnterUserMsg{0, 0, "Bia:user", "bela"});
                send(EnterUserMsg{0, 1, nick_ + ":user", "ana"});
            });
        });
    }
    int Port() const { return server_.serverPort(); }
    //! The nickname the client logs in with.
    void SetNick(const std::string& nick) { nick_ = nick; }
    bool Entered() const { return entered_; }
    //! A line from Bia to everybody.
    void Say(const std::string& text) { send(ChatMsg{0, 0, text}); }
    template <WireMessage M> void send(const M& message) {
        if (!client_) return;
        const std::string frame = encodeMessage(message) + std::string(MessageTerminator);
        client_->write(frame.data(), static_cast<qint64>(frame.size()));
    }
    qint64 Waiting() const { return client_ ? client_->bytesToWrite() : 0; }
    //! Given what the client sends, as it comes.
    std::function<void(const QByteArray&)> heard;

private:
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    std::string nick_ = "Ana";
    bool entered_ = false;
};

} // namespace tivaro::testing_support
