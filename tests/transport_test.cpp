/*
 * Tests the message transport client against a QTcpServer on the loopback address. Each test
 * drives the Qt event loop through spinUntil and spinFor, while the fixture's handlers record
 * connection events and received messages in the order they fire. The fixture's constructor starts
 * listening and installs those recorders. connectClient must run before the peer helpers, because
 * they use the socket it accepts. The tests cover host checks, framing by the terminator in both
 * directions, several ways a connection ends, error reporting, reconnecting, and handlers that
 * call back into the transport.
 */
#include "loopback.h"
#include "net/transport.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace tivaro {
namespace {

// An owned copy of the terminator, so that frames can be built with operator+.
const std::string T(MessageTerminator);

using testing_support::spinFor;
using testing_support::spinUntil;

//! A loopback peer and a client transport that records every event in order.
struct Transport : testing::Test {
    QTcpServer server;
    // The server side of the accepted connection. It stays null until connectClient runs.
    QTcpSocket* peer = nullptr;
    std::shared_ptr<TCommunicationElementClient> client = std::make_shared<TCommunicationElementClient>();
    // Holds only the names pushed by the handlers ("connecting", "connect", "disconnect", plus
    // "error" in one test), in the order they were raised.
    std::vector<std::string> events;
    std::vector<std::string> messages;

    Transport() {
        // Port 0 lets the system choose a free port; port() reads it back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        client->SetOnConnecting([this](ICommElement*, Socket) { events.push_back("connecting"); });
        client->SetOnConnect([this](ICommElement*, Socket) { events.push_back("connect"); });
        client->SetOnDisconnect([this](ICommElement*, Socket) { events.push_back("disconnect"); });
        // Each view is copied into an owned string, so the record keeps its bytes after the
        // handler returns.
        client->SetRead([this](Socket, std::string_view m) { messages.emplace_back(m); });
    }

    int port() const { return server.serverPort(); }

    void connectClient() {
        client->Connect("127.0.0.1", port());
        // Waits for both sides. An active client alone can still leave nextPendingConnection
        // empty, and a pending connection alone can come before the client's connect event.
        ASSERT_TRUE(spinUntil([&] { return client->Active() && server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
    }

    void peerWrite(const std::string& bytes) {
        peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Flushing hands the bytes to the socket now, instead of waiting for the event loop to
        // write them.
        peer->flush();
    }

    // Keeps reading until at least expected bytes have arrived or spinUntil gives up. On a timeout
    // the result is short, so the caller's comparison fails.
    std::string peerReadAll(std::size_t expected) {
        std::string got;
        spinUntil([&] {
            const QByteArray b = peer->readAll();
            got.append(b.constData(), static_cast<std::size_t>(b.size()));
            return got.size() >= expected;
        });
        return got;
    }

    // Lets tests show that an event was raised exactly once, not merely that it was raised.
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

// Only four dot-separated decimal octets, each from 0 to 255, are accepted. Names, shorthand
// forms, IPv6, extra or trailing parts and a leading space are all refused synchronously with
// CannotActivate.
TEST_F(Transport, RefusesHostsThatAreNotDottedIPv4WithoutLookingThemUp) {
    for (const char* host :
         {"localhost", "127.1", "1.2.3.256", "", "::1", "1.2.3.4.5", "01.2.3.", " 127.0.0.1"}) {
        try {
            client->Connect(host, port());
            ADD_FAILURE() << "accepted " << host;
        } catch (const EConnectionError& e) {
            EXPECT_STREQ(e.what(), ConnectionErrorText::CannotActivate) << host;
        }
    }
    // Port 0 and a value above 65535 are refused the same way.
    EXPECT_THROW(client->Connect("127.0.0.1", 0), EConnectionError);
    EXPECT_THROW(client->Connect("127.0.0.1", 70000), EConnectionError);
    // No event at all shows that refused calls never reach the connecting stage.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(TCommunicationElementClient::isDottedIPv4("10.0.255.1"));
}

TEST_F(Transport, SendingBeforeTheConnectionIsEstablishedFails) {
    try {
        client->SendMsg(NoSocket, "x");
        FAIL() << "sent while inactive";
    } catch (const EConnectionError& e) {
        EXPECT_STREQ(e.what(), ConnectionErrorText::SendWhileInactive);
    }
    client->Connect("127.0.0.1", port());
    // OnConnecting is raised synchronously inside Connect. OnConnect needs the event loop, so the
    // client is not yet active here.
    EXPECT_EQ(events, std::vector<std::string>{"connecting"}); // raised while opening, before Connect returns
    EXPECT_FALSE(client->Active());
    EXPECT_THROW(client->SendMsg(NoSocket, "x"), EConnectionError); // still connecting
    ASSERT_TRUE(spinUntil([&] { return client->Active(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"connecting", "connect"}));
    try {
        // A second Connect on a live connection throws StillActive, and the check on the next
        // lines shows the connection survives it.
        client->Connect("127.0.0.1", port());
        FAIL() << "connected twice";
    } catch (const EConnectionError& e) {
        EXPECT_STREQ(e.what(), ConnectionErrorText::StillActive);
    }
    EXPECT_TRUE(client->Active());
}

TEST_F(Transport, DeliversWholeMessagesByteForByte) {
    connectClient();
    // The length is passed explicitly because the literal starts with a NUL. Without it the string
    // would end at length 0; with it, all 7 bytes are kept.
    const std::string binary("\0\n\r\xFF"
                             "end",
                             7);
    // Two adjacent terminators frame an empty message, so four messages are expected: "one",
    // binary, "", "three".
    peerWrite("one" + T + binary + T + T + "three" + T);
    ASSERT_TRUE(spinUntil([&] { return messages.size() == 4; }));
    EXPECT_EQ(messages, (std::vector<std::string>{"one", binary, "", "three"}));

    // A message and its terminator split over separate reads arrive whole.
    messages.clear();
    peerWrite("spl");
    // The pauses let each write arrive as a separate read, so the client must keep partial bytes
    // until a terminator completes.
    spinFor(30);
    peerWrite("it&@$#");
    spinFor(30);
    peerWrite("LYmQ23next" + T);
    ASSERT_TRUE(spinUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages, (std::vector<std::string>{"split", "next"}));
}

TEST_F(Transport, SendsTheMessageAndItsTerminatorAndRefusesAForgedSplit) {
    connectClient();
    const std::string binary("a\0b\xFF", 4);
    client->SendMsg(NoSocket, binary);
    // The peer must receive exactly the 4 payload bytes followed by the terminator, with nothing
    // added.
    EXPECT_EQ(peerReadAll(binary.size() + T.size()), binary + T);
    try {
        // A terminator inside the payload would make the peer see two messages, "hi" and "forged".
        // The message is refused and the connection stays up.
        client->SendMsg(NoSocket, "hi" + T + "forged");
        FAIL() << "sent a terminator inside a message";
    } catch (const EConnectionError& e) {
        EXPECT_STREQ(e.what(), ConnectionErrorText::TerminatorInMessage);
    }
    EXPECT_TRUE(client->Active());
}

TEST_F(Transport, DisconnectRaisesOnDisconnectBeforeReturningAndOnlyOnce) {
    connectClient();
    client->Disconnect();
    EXPECT_FALSE(client->Active());
    EXPECT_EQ(count("disconnect"), 1);
    client->Disconnect();
    spinFor(50);
    EXPECT_EQ(count("disconnect"), 1);
    EXPECT_TRUE(
        spinUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState || peer->atEnd(); }));
}

TEST_F(Transport, PeerCloseDeliversItsLastMessagesThenDisconnectsOnce) {
    connectClient();
    // The peer closes with an unterminated tail. Only complete messages are delivered, and the
    // tail is dropped.
    peerWrite("bye" + T + "unterminated");
    peer->disconnectFromHost();
    ASSERT_TRUE(spinUntil([&] { return count("disconnect") == 1; }));
    EXPECT_EQ(messages, std::vector<std::string>{"bye"});
    EXPECT_FALSE(client->Active());
    spinFor(50);
    EXPECT_EQ(count("disconnect"), 1);
}

TEST_F(Transport, AResetByThePeerEndsTheConnectionLikeAnyLoss) {
    connectClient();
    const linger reset{1, 0}; // closing with a zero linger sends a reset, not an orderly close
    ASSERT_EQ(
        setsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset),
        0);
    // With zero linger set, abort resets the connection instead of closing it in order.
    peer->abort();
    ASSERT_TRUE(spinUntil([&] { return count("disconnect") == 1; }));
    EXPECT_FALSE(client->Active());
    spinFor(50);
    EXPECT_EQ(count("disconnect"), 1);
    peer = nullptr;
    connectClient(); // and the transport connects again
    EXPECT_TRUE(client->Active());
}

// Two megabytes with no terminator is more than the client will buffer. It reports one Receive
// error and then drops the connection.
TEST_F(Transport, PeerSendingTwoMegabytesWithoutTerminatorIsCutOff) {
    std::vector<ErrorEvent> errors;
    client->SetOnError([&](ICommElement*, Socket, ErrorEvent e, int& code) {
        errors.push_back(e);
        events.push_back("error");
        code = 0;
    });
    connectClient();
    peerWrite("fine" + T);
    const std::string flood(2 * 1024 * 1024, 'z');
    peerWrite(flood);
    // A longer timeout, because the flood takes time to transfer.
    ASSERT_TRUE(spinUntil([&] { return count("disconnect") == 1; }, 10000));
    EXPECT_EQ(errors, std::vector<ErrorEvent>{ErrorEvent::Receive});
    // The error is raised before the disconnect.
    EXPECT_EQ(events.back(), "disconnect");
    EXPECT_EQ(messages, std::vector<std::string>{"fine"});
    EXPECT_FALSE(client->Active());
    spinFor(50);
    EXPECT_EQ(count("disconnect"), 1);

    // The transport connects again and starts clean.
    peer = nullptr;
    connectClient();
    peerWrite("again" + T);
    // The count is 2 because "fine" from the first connection is still recorded. Arriving as the
    // next message shows no flood bytes carried over.
    ASSERT_TRUE(spinUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages.back(), "again");
}

TEST_F(Transport, RefusedConnectionRaisesOnErrorAndStaysInactive) {
    // Listening and then closing yields a port where nothing listens, so the connect attempt is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int deadPort = closed.serverPort();
    closed.close();

    std::vector<ErrorEvent> errors;
    client->SetOnError([&](ICommElement*, Socket, ErrorEvent e, int& code) {
        errors.push_back(e);
        code = 0;
    });
    client->Connect("127.0.0.1", deadPort);
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
    // The refusal arrives later as a Connect error through the event loop, not as a throw from
    // Connect. With this handler no disconnect follows.
    EXPECT_EQ(errors, std::vector<ErrorEvent>{ErrorEvent::Connect});
    EXPECT_FALSE(client->Active());
    EXPECT_EQ(count("disconnect"), 0);

    // The default handler reports the failure as a disconnect, once.
    auto plain = std::make_shared<TCommunicationElementClient>();
    int disconnects = 0;
    plain->SetOnDisconnect([&](ICommElement*, Socket) { ++disconnects; });
    plain->Connect("127.0.0.1", deadPort);
    ASSERT_TRUE(spinUntil([&] { return disconnects > 0; }));
    spinFor(50);
    EXPECT_EQ(disconnects, 1);

    // Connect may be called again and succeeds.
    connectClient();
    EXPECT_TRUE(client->Active());
}

TEST_F(Transport, HandlersMaySendAndDisconnectFromInsideEvents) {
    client->SetOnConnect([this](ICommElement* sender, Socket s) {
        events.push_back("connect");
        // Sending from inside OnConnect works, because the client is already active when it is
        // raised.
        sender->SendMsg(s, "hello");
    });
    client->SetRead([this](Socket s, std::string_view m) {
        messages.emplace_back(m);
        if (m == "echo") client->SendMsg(s, "pong");
        // Disconnecting inside a read stops delivery of whatever else that read held.
        if (m == "quit") client->Disconnect();
    });
    connectClient();
    EXPECT_EQ(peerReadAll(5 + T.size()), "hello" + T);
    // All three messages go in one write, so they can arrive in a single read. "after-quit" must
    // never reach the handler.
    peerWrite("echo" + T + "quit" + T + "after-quit" + T);
    ASSERT_TRUE(spinUntil([&] { return count("disconnect") == 1; }));
    EXPECT_EQ(peerReadAll(4 + T.size()), "pong" + T);
    // The connection ended inside the read: what followed belonged to a closed connection.
    EXPECT_EQ(messages, (std::vector<std::string>{"echo", "quit"}));
    EXPECT_FALSE(client->Active());
}

TEST_F(Transport, MessagesArrivingWhileAHandlerHoldsAModalLoopAreDeliveredInsideIt) {
    std::vector<std::string> whileOpen;
    bool open = false;
    client->SetRead([&](Socket, std::string_view m) {
        messages.emplace_back(m);
        if (open) whileOpen.emplace_back(m);
        if (m != "box") return;
        // What a modal message box does: an event loop of its own until it is closed.
        open = true;
        // A nested event loop, as a modal dialog runs. The client must keep delivering inside it,
        // both "same-read" from the read already taken and "later" from a new write.
        QEventLoop box;
        QTimer::singleShot(20, [&] { peerWrite("later" + T); });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!whileOpen.empty() && whileOpen.back() == "later") box.quit();
        });
        watch.start(5);
        QTimer::singleShot(3000, &box, &QEventLoop::quit);
        box.exec();
        open = false;
    });
    connectClient();
    peerWrite("box" + T + "same-read" + T);
    ASSERT_TRUE(spinUntil([&] { return messages.size() == 3; }));
    EXPECT_EQ(messages, (std::vector<std::string>{"box", "same-read", "later"}));
    // Both messages were delivered while the nested loop ran, not after it returned.
    EXPECT_EQ(whileOpen, (std::vector<std::string>{"same-read", "later"}));

    // Still the rule: a handler that disconnects stops what follows in its read.
    client->SetRead([this](Socket, std::string_view m) {
        messages.emplace_back(m);
        if (m == "quit") client->Disconnect();
    });
    peerWrite("quit" + T + "after-quit" + T);
    ASSERT_TRUE(spinUntil([&] { return count("disconnect") == 1; }));
    spinFor(50);
    // Even after waiting, "quit" is still the last message, so "after-quit" was discarded.
    EXPECT_EQ(messages.back(), "quit");
}

TEST_F(Transport, DisconnectCancelsAnAttemptUnderWay) {
    // Disconnect runs before the event loop can finish the attempt. Only the synchronous
    // connecting event is recorded: no connect and no disconnect.
    client->Connect("127.0.0.1", port());
    client->Disconnect();
    spinFor(100);
    EXPECT_FALSE(client->Active());
    EXPECT_EQ(events, std::vector<std::string>{"connecting"});
    connectClient();
    EXPECT_TRUE(client->Active());
}

} // namespace
} // namespace tivaro
