#pragma once
// The client end of the one TCP connection to a world server: a non-blocking QTcpSocket whose byte
// stream is cut into whole messages at the terminator.

#include "net/comm_element.h"
#include "net/message_framer.h"

#include <QAbstractSocket>
#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace tivaro {

//! Every event is raised on the thread that owns the object (the user-interface thread), from its
//! event loop; a handler may send, connect or disconnect from inside an event. A handler may also run a
//! nested event loop (a modal box): the messages that arrive meanwhile are delivered from inside it, in
//! order, and the interrupted delivery goes on with what is left when the handler returns.
class TCommunicationElementClient final : public QObject, public ICommElement {
    Q_OBJECT
public:
    //! Bytes taken from the socket per read, so that one peer cannot make a read unbounded.
    static constexpr qint64 ReadChunk = 64 * 1024;

    explicit TCommunicationElementClient(QObject* parent = nullptr);
    ~TCommunicationElementClient() override;

    void SendMsg(Socket, std::string_view Msg) override;
    void SetRead(TReadCallback Callback) override;
    const TReadCallback& GetRead() const override { return *read_; }
    void SetOnConnect(TNotifySocketEvent Handler) override { onConnect_ = std::move(Handler); }
    void SetOnDisconnect(TNotifySocketEvent Handler) override { onDisconnect_ = std::move(Handler); }
    void SetOnClose(TNotifySocketEvent) override {}
    void SetOnConnecting(TNotifySocketEvent Handler) override { onConnecting_ = std::move(Handler); }
    void Connect(const std::string& Host, int Port) override;
    void Disconnect() override;
    void CloseConnection() override {}

    //! True only while a connection is established.
    bool Active() const { return active_; }
    const std::string& Address() const { return address_; }
    int Port() const { return port_; }

    //! Replaces the error handler (the constructor installs HandleSocketError).
    void SetOnError(TSocketErrorEvent Handler) { onError_ = std::move(Handler); }
    //! The default error handler: a failed connection attempt is reported as OnDisconnect (an established
    //! connection raises OnDisconnect itself when it closes), and the error is suppressed.
    void HandleSocketError(ICommElement* Sender, Socket, ErrorEvent, int& ErrorCode);

    //! True for four dotted decimal parts 0..255 ("127.0.0.1"); names and short forms are refused.
    static bool isDottedIPv4(const std::string& host);

private:
    void onConnected();
    void onReadyRead();
    void onQtDisconnected();
    void onQtError(QAbstractSocket::SocketError error);

    //! Cuts what the socket holds into whole messages for the inbox, up to the inbox's cap.
    void readAvailable();
    //! Hands the inbox's messages to the read callback, one by one, until the connection ends.
    void deliver();
    void scheduleDelivery();
    //! An established connection failed: OnError, then close and OnDisconnect. Returns the error code the
    //! handler left (0: suppressed).
    int failEstablished(ErrorEvent kind, int errorCode);
    //! Ends an established connection and raises OnDisconnect; does nothing if none is established.
    void closeEstablished();
    void raiseError(ErrorEvent kind, int& errorCode);
    void raise(const TNotifySocketEvent& event);

    QTcpSocket* socket_; // child
    MessageFramer framer_;
    std::shared_ptr<const TReadCallback> read_;
    TNotifySocketEvent onConnect_, onDisconnect_, onConnecting_;
    TSocketErrorEvent onError_;
    bool active_ = false;
    bool deliveryScheduled_ = false;
    std::uint64_t generation_ = 0;  // changes whenever a connection ends, so a delivery in progress stops
    std::deque<std::string> inbox_; // whole messages not yet delivered
    std::size_t inboxBytes_ = 0;
    std::string address_;
    int port_ = 0;
    std::vector<char> chunk_;
};

} // namespace tivaro
