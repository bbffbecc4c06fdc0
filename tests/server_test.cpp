/*
 * Drives a WorldServer over loopback sockets with scripted protocol clients, and checks what each
 * client receives: the world a newcomer is sent, relayed moves and chat, renumbering after a
 * leave, refused logins, the assistant's dictionary answers, console commands and scripts, and
 * throttling or dropping of clients that misbehave. The Server fixture starts a new server before
 * each test. Each join adds a logged-in ProtocolClient that the fixture owns, and clearAll empties
 * every client's received log so that a test compares only what follows. Sockets deliver only
 * while the event loop runs, so tests spin it with spinFor and spinUntil. The last test loads
 * world files and checks their error messages.
 */
#include "loopback.h"
#include "net/wire_fields.h"
#include "server/console.h"
#include "server/nicknames.h"
#include "server/world_file.h"
#include "server/world_server.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tivaro::server {
namespace {

using testing_support::ProtocolClient;
using testing_support::spinFor;
using testing_support::spinUntil;

// Builds the world each Server test starts from. The beaker is object 0 and carries status 3; the
// ball is object 1 and carries 0. Only the beaker gets a StatusMsg in the newcomer's expected
// list.
WorldDefinition smallWorld() {
    WorldDefinition w;
    w.name = "Teste";
    // The expected positions put user n at the spawn's y plus n times 25000: Ana, user 1, at
    // -175000, and Bia, user 2, at -150000.
    w.spawn = Placement{{0, -200000, 10000}, {100, 0, 0}};
    // The newcomer receives this as user 0's PosMsg, since the assistant holds number 0.
    w.assistantPlacement = Placement{{150000, 150000, 10000}, {-100, 0, 0}};
    w.objects = {WorldObject{"becker1:obj", "beaker", Placement{{1000, 2000, 3000}, {100, 0, 0}}, 3},
                 WorldObject{"bola:obj", "ball", Placement{{-500, 0, 0}, {0, 100, 0}}, 0}};
    return w;
}

//! The dictionaries are loaded once for the whole suite: they are read-only.
const Assistant& sharedAssistant() {
    // Function statics are loaded once and shared by every test; the assistant only reads them.
    static PortugueseEnglish portuguese;
    static EnglishWordNet english;
    // The && stops at the first failure, so the English data is not loaded when the Portuguese
    // load fails.
    static const bool loaded =
        portuguese.load(PortugueseEnglish::DefaultIndex, PortugueseEnglish::DefaultData) &&
        english.load(EnglishWordNet::DefaultDir);
    // An EXPECT rather than an ASSERT, because this function must still return a reference; the
    // check runs on each call, so every test reports missing dictionaries.
    EXPECT_TRUE(loaded) << "the dictionaries of the assistant are not installed";
    // Built once, after the load attempt, from the two statics, which outlive every test.
    static const Assistant assistant(portuguese, english);
    return assistant;
}

// Each test gets a fresh server; tests that need other options reset it and call start again.
struct Server : testing::Test {
    std::unique_ptr<WorldServer> server;
    int port = 0;
    // The clients are held through unique_ptr so that the references join returns stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<ProtocolClient>> clients;

    void start(ServerOptions options = {}) {
        // Port 0 whatever the caller passed, so the system picks a free port; port() reads back
        // the one chosen.
        options.port = 0;
        server = std::make_unique<WorldServer>(options, smallWorld(), &sharedAssistant());
        QString error;
        // In a void helper, ASSERT_TRUE returns only from start, so port stays 0 when listen
        // fails.
        ASSERT_TRUE(server->listen(error)) << error.toStdString();
        port = server->port();
    }
    void SetUp() override { start(); }

    // Connects and logs in a new client; a failed login is reported but the reference is still
    // returned.
    ProtocolClient& join(const std::string& nick) {
        clients.push_back(std::make_unique<ProtocolClient>());
        EXPECT_TRUE(clients.back()->login(port, nick)) << nick;
        return *clients.back();
    }
    void clearAll() {
        for (auto& c : clients)
            c->received.clear();
    }
};

// Users come first in number order, then objects; each entity's position follows, and an object's
// status comes right after its position.
TEST_F(Server, NewcomerLearnsTheWorldInListOrderAndOthersLearnOfIt) {
    ProtocolClient& ana = join("Ana");
    ASSERT_TRUE(ana.waitFor<PosMsg>(4));
    const std::vector<AnyMessage> expected = {
        AcceptMsg{"Ana:user", 'A'},
        EnterUserMsg{0, 0, "Zod:bia", "zod"},
        EnterUserMsg{0, 1, "Ana:user", "bela"},
        EnterObjMsg{0, 0, "becker1:obj", "beaker"},
        EnterObjMsg{0, 1, "bola:obj", "ball"},
        PosMsg{0, 'U', 0, 0, 150000, 150000, 10000, -100, 0, 0},
        PosMsg{0, 'U', 1, 0, 0, -200000 + 25000, 10000, 100, 0, 0},
        PosMsg{0, 'O', 0, 0, 1000, 2000, 3000, 100, 0, 0},
        StatusMsg{0, 'O', 0, 3},
        PosMsg{0, 'O', 1, 0, -500, 0, 0, 0, 100, 0},
    };
    // Waits for the full count, then compares exactly, so an extra or reordered message makes the
    // test fail.
    ASSERT_TRUE(spinUntil([&] { return ana.received.size() >= expected.size(); }));
    EXPECT_EQ(ana.received, expected);

    ana.received.clear();
    ProtocolClient& bia = join("Bia");
    // Bia takes the next number, 2; Ana then hears only of Bia, not the whole world again.
    EXPECT_EQ(bia.number("Bia"), 2);
    ASSERT_TRUE(ana.waitFor<PosMsg>(1));
    EXPECT_EQ(ana.received,
              (std::vector<AnyMessage>{EnterUserMsg{0, 2, "Bia:user", "bela"},
                                       PosMsg{0, 'U', 2, 0, 0, -200000 + 50000, 10000, 100, 0, 0}}));
    // Bia's own list has Zod, Ana and herself.
    EXPECT_EQ(bia.all<EnterUserMsg>().size(), 3u);
}

// Each message Ana sends about her own number 1 reaches Bia unchanged.
TEST_F(Server, RelaysWhatAUserSaysForItselfToTheOthersOnly) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    spinFor(50);
    clearAll();
    ana.protocol.SendMove(NoSocket, 'U', 1, 0, 20000);
    ana.protocol.SendTurn(NoSocket, 'U', 1, 0, -600);
    ana.protocol.SendPos(NoSocket, 0, 'U', 1, 0, 10, 20, 30, 0, 100, 0);
    ana.protocol.SendReloc(NoSocket, 'U', 1, 0, 40, 50, 60, 100, 0, 0);
    ana.protocol.SendAction(NoSocket, 'U', 1, 12);
    ana.protocol.SendReloc(NoSocket, 'O', 1, 0, 7, 8, 9, 100, 0, 0); // an object let go after dragging
    const std::vector<AnyMessage> expected = {MoveMsg{'U', 1, 0, 20000},
                                              TurnMsg{'U', 1, 0, -600},
                                              PosMsg{0, 'U', 1, 0, 10, 20, 30, 0, 100, 0},
                                              RelocMsg{'U', 1, 0, 40, 50, 60, 100, 0, 0},
                                              ActionMsg{'U', 1, 12},
                                              RelocMsg{'O', 1, 0, 7, 8, 9, 100, 0, 0}};
    ASSERT_TRUE(spinUntil([&] { return bia.received.size() >= expected.size(); }));
    EXPECT_EQ(bia.received, expected);
    spinFor(50);
    // The sender gets no echo; the extra 50 ms gives a stray echo time to arrive.
    EXPECT_TRUE(ana.received.empty());
    // The Reloc came after the Pos, so the server keeps 40,50,60 and not 10,20,30.
    EXPECT_EQ(server->users()[1].placement, (Placement{{40, 50, 60}, {100, 0, 0}}));
    EXPECT_EQ(server->objects()[1].placement, (Placement{{7, 8, 9}, {100, 0, 0}}));

    // A newcomer sees where Ana last was.
    ProtocolClient& caio = join("Caio");
    // Entries arrive in user order, so index 1 of Caio's PosMsg list is Ana's, showing the
    // placement she left behind.
    ASSERT_TRUE(caio.waitFor<PosMsg>(5));
    EXPECT_EQ(caio.all<PosMsg>()[1], (PosMsg{0, 'U', 1, 0, 40, 50, 60, 100, 0, 0}));
}

// Only the final marker may reach Bia. It goes out last on Ana's connection, and the pause after
// it lets the stranger's messages, sent on another socket, arrive if they were relayed.
TEST_F(Server, ImpersonationAndMessagesBeforeLoginAreDropped) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    ProtocolClient stranger;
    ASSERT_TRUE(stranger.connect(port));
    spinFor(50);
    clearAll();
    ana.protocol.SendMove(NoSocket, 'U', 2, 0, 20000);              // Bia's number
    ana.protocol.SendAction(NoSocket, 'O', 1, 3);                   // not a user
    ana.protocol.SendMessage(NoSocket, 2, 0, "sou a Bia");          // Chat in Bia's name
    ana.protocol.SendGen(NoSocket, 3, 0, 'U', "IR");                // Gen in Zod's name
    ana.protocol.SendReloc(NoSocket, 'O', 99, 0, 0, 0, 0, 0, 0, 0); // no such object
    stranger.protocol.SendMove(NoSocket, 'U', 1, 0, 100);
    stranger.protocol.SendMessage(NoSocket, 1, 0, "anonimo");
    ana.protocol.SendMessage(NoSocket, 1, 0, "fim"); // a marker that does get through
    ASSERT_TRUE(bia.waitFor<ChatMsg>());
    spinFor(50);
    EXPECT_EQ(bia.received, (std::vector<AnyMessage>{ChatMsg{0, 1, "fim"}}));
    EXPECT_TRUE(ana.received.empty());
    EXPECT_TRUE(stranger.received.empty());
}

// A destination of 0 means everyone but the sender, and n+1 means user n. So 4 reaches Caio, user
// 3, and 9 names user 8, who does not exist.
TEST_F(Server, ChatAndGenReachEverybodyElseOrTheirAddresseeOnly) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    ProtocolClient& caio = join("Caio");
    spinFor(50);
    clearAll();
    ana.protocol.SendMessage(NoSocket, 1, 0, "oi todos");
    ana.protocol.SendMessage(NoSocket, 1, 4, "oi Caio"); // Caio is user 3
    ana.protocol.SendGen(NoSocket, 3, 1, 'U', "IR");     // identity request to Bia
    ana.protocol.SendMessage(NoSocket, 1, 9, "ninguem"); // nobody is user 8
    // Caio waits for the broadcast and the private chat, Bia for the broadcast and the Gen; the
    // pause then catches anything that should not have come.
    ASSERT_TRUE(caio.waitFor<ChatMsg>(2));
    ASSERT_TRUE(bia.waitFor<GenMsg>());
    spinFor(50);
    EXPECT_EQ(caio.received, (std::vector<AnyMessage>{ChatMsg{0, 1, "oi todos"}, ChatMsg{4, 1, "oi Caio"}}));
    EXPECT_EQ(bia.received, (std::vector<AnyMessage>{ChatMsg{0, 1, "oi todos"}, GenMsg{3, 1, 'U', "IR"}}));
    EXPECT_TRUE(ana.received.empty());
}

// Bia is user 2. When she leaves, both the others get ExitUserMsg{2}, and Caio moves down from 3
// to 2.
TEST_F(Server, ALeaveRenumbersEverybodyTheSameWay) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    ProtocolClient& caio = join("Caio");
    spinFor(50);
    clearAll();
    bia.protocol.SendRequestDisconnect(NoSocket);
    ASSERT_TRUE(ana.waitFor<ExitUserMsg>());
    ASSERT_TRUE(caio.waitFor<ExitUserMsg>());
    EXPECT_EQ(ana.all<ExitUserMsg>(), (std::vector<ExitUserMsg>{ExitUserMsg{2}}));
    EXPECT_EQ(caio.all<ExitUserMsg>(), (std::vector<ExitUserMsg>{ExitUserMsg{2}}));
    ASSERT_TRUE(spinUntil([&] { return bia.disconnected; }));

    // Caio is now user 2: it speaks as 2, and as 3 no longer.
    caio.protocol.SendMove(NoSocket, 'U', 3, 0, 100);
    // The move sent as 3 is dropped and the one sent as 2 is relayed, so Ana sees exactly one.
    caio.protocol.SendMove(NoSocket, 'U', 2, 0, 200);
    ASSERT_TRUE(ana.waitFor<MoveMsg>());
    spinFor(50);
    EXPECT_EQ(ana.all<MoveMsg>(), (std::vector<MoveMsg>{MoveMsg{'U', 2, 0, 200}}));

    // A connection that just closes leaves the same way.
    caio.transport->Disconnect();
    ASSERT_TRUE(ana.waitFor<ExitUserMsg>(2));
    EXPECT_EQ(ana.all<ExitUserMsg>().back(), ExitUserMsg{2});
    // Zod and Ana remain, at indices 0 and 1.
    ASSERT_EQ(server->users().size(), 2u);
    EXPECT_EQ(server->users()[1].nickname, "Ana");
}

// The name is written in lower case, and it still clashes with Ana, so names are compared without
// regard to case.
TEST_F(Server, ADuplicateNicknameIsRefusedWithAnAdministratorNotice) {
    ProtocolClient& ana = join("Ana");
    spinFor(50);
    clearAll();
    ProtocolClient copy;
    ASSERT_TRUE(copy.connect(port));
    copy.protocol.SendRequestConnect(NoSocket, 'C', "ana:user", "prumo", "bela");
    ASSERT_TRUE(spinUntil([&] { return copy.disconnected; }));
    const auto chats = copy.all<ChatMsg>();
    ASSERT_EQ(chats.size(), 1u);
    // Number -1 is the administrator's voice, the same sender the console's messages carry.
    EXPECT_EQ(chats[0].Number, -1);
    EXPECT_NE(chats[0].Msg.find("ana"), std::string::npos);
    EXPECT_NE(chats[0].Msg.find("em uso"), std::string::npos);
    EXPECT_TRUE(copy.all<AcceptMsg>().empty());
    spinFor(50);
    EXPECT_TRUE(ana.received.empty());
    // Zod and Ana only: the refused login took no number.
    EXPECT_EQ(server->users().size(), 2u);
}

// Each question is a chat from Ana (number 1) to destination 1, which is Zod. The reply goes to
// destination 2, Ana, from number 0, Zod.
TEST_F(Server, TheAssistantAnswersTheAskerFromTheDictionaries) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    spinFor(50);
    clearAll();
    struct Case {
        std::string question;
        std::string answerHolds;
    };
    const Case cases[] = {
        {"Zod, how can I say casa in English?", "house"},
        {"Zod, how can I say cora\xE7\xE3o in English?", "heart"}, // cp1252 from the client
        {"Zod, what does house mean?", "dwelling"},
        {"Zod, what does houses mean?", "dwelling"}, // inflected
        {"Zod, what does livro mean?", "book"},      // Portuguese: through its translation
        {"Zod, tell me about dog.", "canine"},
        {"Zod, what does xyzzyq mean?", "I don't know xyzzyq"},
    };
    for (const Case& c : cases) {
        ana.received.clear();
        ana.protocol.SendMessage(NoSocket, 1, 1, c.question); // Zod is user 0
        ASSERT_TRUE(ana.waitFor<ChatMsg>()) << c.question;
        const ChatMsg reply = ana.all<ChatMsg>()[0];
        EXPECT_EQ(reply.Destiny, 2) << c.question;
        EXPECT_EQ(reply.Number, 0) << c.question;
        EXPECT_NE(reply.Msg.find(c.answerHolds), std::string::npos) << c.question << " -> " << reply.Msg;
        // Replies are bounded by Assistant::MaxReply, however long the dictionary entry is.
        EXPECT_LE(reply.Msg.size(), Assistant::MaxReply);
    }
    // The assistant also introduces itself when asked for its identity.
    ana.protocol.SendGen(NoSocket, 1, 1, 'U', "IR");
    ASSERT_TRUE(ana.waitFor<GenMsg>());
    EXPECT_EQ(ana.all<GenMsg>()[0].Msg.substr(0, 2), "II");
    spinFor(50);
    // The whole exchange stays between Ana and Zod.
    EXPECT_TRUE(bia.received.empty());
}

TEST_F(Server, ConsoleCommandsReachTheClientsAsTheirMessages) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    spinFor(50);
    clearAll();
    std::vector<QString> printed;
    // The callback collects what the console prints; the tests read results from execute's return
    // value instead.
    ServerConsole console(*server, [&](const QString& s) { printed.push_back(s); });
    struct Case {
        QString command;
        AnyMessage expected;
    };
    // Every case reaches both clients as one message from the administrator (-1). Coordinates
    // typed at the console are scaled by 100: "move 1 10 20.5 -3" becomes 1000, 2050, -300.
    // Objects are named by index or by name, so bola is index 1 and becker1 is index 0. The say
    // text arrives as UTF-8 and goes out in the wire's single-byte encoding. A sound name ending
    // in .wav gets a W prefix, one ending in .mid an M.
    const Case cases[] = {
        {"say Bem-vindos \xC3\xA0 pra\xC3\xA7"
         "a",
         ChatMsg{0, -1,
                 "Bem-vindos \xE0 pra\xE7"
                 "a"}},
        {"sound novamsg.wav", SoundMsg{0, -1, "Wnovamsg.wav"}},
        {"sound tema.mid", SoundMsg{0, -1, "Mtema.mid"}},
        {"links Tivaro|http://127.0.0.1/|Ajuda|http://127.0.0.1/ajuda",
         UrlMsg{0, -1, {"Tivaro", "http://127.0.0.1/", "Ajuda", "http://127.0.0.1/ajuda"}}},
        {"status becker1 5", StatusMsg{0, 'O', 0, 5}},
        {"move 1 10 20.5 -3", RelocMsg{'O', 1, 0, 1000, 2050, -300, 0, 100, 0}},
        {"place bola 1 2 3 0 -1 0", PosMsg{0, 'O', 1, 0, 100, 200, 300, 0, -100, 0}},
        {"picture becker1 foto.jpg", GenMsg{0, -1, 'U', "Gbecker1;foto.jpg"}},
    };
    for (const Case& c : cases) {
        clearAll();
        // An empty string from execute means the command succeeded.
        EXPECT_EQ(console.execute(c.command), QString()) << c.command.toStdString();
        ASSERT_TRUE(spinUntil([&] { return !ana.received.empty() && !bia.received.empty(); }))
            << c.command.toStdString();
        EXPECT_EQ(ana.received, (std::vector<AnyMessage>{c.expected}));
        EXPECT_EQ(bia.received, (std::vector<AnyMessage>{c.expected}));
    }

    clearAll();
    // A reconnect goes to the named user only and carries the address as written.
    console.execute("reconnect Ana 127.0.0.1:2001");
    ASSERT_TRUE(ana.waitFor<ReconnectMsg>());
    EXPECT_EQ(ana.all<ReconnectMsg>()[0], ReconnectMsg{"127.0.0.1:2001"});

    // One line per user: number, nickname, avatar in parentheses, and a mark on the assistant.
    EXPECT_EQ(console.execute("users"), "0 Zod (zod) assistant\n1 Ana (bela)\n2 Bia (bela)");
    EXPECT_EQ(console.execute("where nobody"), "no such user");
    // Three integers with optional minus signs; the test does not depend on where Ana spawned.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+ -?\\d+ -?\\d+$"))
                    .match(console.execute("where Ana"))
                    .hasMatch());
    EXPECT_TRUE(console.execute("status nada 1").startsWith("usage"));
    EXPECT_TRUE(console.execute("frobnicate").startsWith("unknown command"));

    // Kicks by number: Bia, user 2, is disconnected, and the others get the same exit as for a
    // leave.
    console.execute("kick 2");
    ASSERT_TRUE(spinUntil([&] { return bia.disconnected; }));
    ASSERT_TRUE(ana.waitFor<ExitUserMsg>());
    EXPECT_EQ(ana.all<ExitUserMsg>()[0], ExitUserMsg{2});
}

// The script says "um", pauses 400 ms, skips the comment line, then says "dois"; runScript returns
// before the script ends.
TEST_F(Server, ConsoleScriptRunsInOrderWithWaits) {
    ProtocolClient& ana = join("Ana");
    spinFor(50);
    clearAll();
    QTemporaryFile script;
    ASSERT_TRUE(script.open());
    script.write("say um\nwait 400\n# a comment\nsay dois\n");
    script.close();
    ServerConsole console(*server, [](const QString&) {});
    bool finished = false;
    QObject::connect(&console, &ServerConsole::scriptFinished, [&] { finished = true; });
    ASSERT_TRUE(console.runScript(script.fileName()));
    ASSERT_TRUE(ana.waitFor<ChatMsg>(1));
    // The first chat has arrived but the 400 ms wait is still running, so scriptFinished has not
    // fired.
    EXPECT_FALSE(finished); // still waiting
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    ASSERT_TRUE(ana.waitFor<ChatMsg>(2));
    EXPECT_EQ(ana.all<ChatMsg>()[1].Msg, "dois");
}

// A short login timeout lets the idle socket be dropped within the test's waits.
TEST_F(Server, HostileClientsLeaveTheOthersServed) {
    server.reset();
    ServerOptions options;
    options.loginTimeout = std::chrono::milliseconds(300);
    start(options);
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");

    QTcpSocket garbage, flood, idle;
    for (QTcpSocket* s : {&garbage, &flood, &idle})
        s->connectToHost(QHostAddress::LocalHost, port);
    // Five connections: Ana, Bia and the three raw sockets; Zod holds no connection.
    ASSERT_TRUE(spinUntil([&] { return server->clientCount() == 5; }));
    const std::string terminator(MessageTerminator);
    // Unreadable bytes, then bare P and C messages, each followed by the terminator; none is a
    // valid login.
    garbage.write(QByteArray("\xFF\x00zz", 4) + terminator.c_str() + "P" + terminator.c_str() + "C" +
                  terminator.c_str());
    // 2 MiB with no terminator, one message that never ends.
    flood.write(QByteArray(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(spinUntil([&] { return flood.state() == QAbstractSocket::UnconnectedState; }, 10000));
    ASSERT_TRUE(spinUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 5000));
    ASSERT_TRUE(spinUntil([&] { return garbage.state() == QAbstractSocket::UnconnectedState; },
                          5000)); // never logged in
    // Only Ana and Bia remain, and they are still served: Bia's chat reaches Ana.
    EXPECT_EQ(server->clientCount(), 2u);

    ana.received.clear();
    bia.protocol.SendMessage(NoSocket, 2, 0, "ainda aqui");
    ASSERT_TRUE(ana.waitFor<ChatMsg>());
    EXPECT_EQ(ana.all<ChatMsg>()[0].Msg, "ainda aqui");
    EXPECT_EQ(server->users().size(), 3u);
}

// ---- hostile clients ---------------------------------------------------------------------------------

const std::string Terminator(MessageTerminator);

//! A login of 19 bytes sent with a leading blank: the server trims the blank away, and the name, scrambled
//! again at its new place, would hold the terminator. offset is where the terminator lands in the field.
std::string forgedLogin(std::size_t offset) {
    // Each forged byte is the terminator byte XORed with the key byte at the same offset. A
    // scramble that XORs with the key at that offset therefore gives back the terminator, while
    // the bytes left as 'a' stay harmless.
    const std::string key = EncodeName(std::string(NameFieldWidth, '\0')); // the scrambling key itself
    std::string login(19, 'a');
    for (std::size_t i = 0; i < Terminator.size(); ++i)
        login[offset + i] = static_cast<char>(Terminator[i] ^ key[offset + i]);
    return login;
}

//! A login whose scrambled field ends with the first four bytes of the terminator (the longest start that
//! scrambles to printable bytes); an avatar name finishes it.
std::pair<std::string, std::string> loginEndingInTerminatorStart() {
    // The same key as in forgedLogin, but the field fills the whole width, and the forged bytes
    // sit at indices 16 to 19.
    const std::string key = EncodeName(std::string(NameFieldWidth, '\0'));
    std::string login(NameFieldWidth, 'a');
    for (std::size_t i = 0; i < 4; ++i)
        login[16 + i] = static_cast<char>(Terminator[i] ^ key[16 + i]);
    // The avatar supplies the rest of the terminator, so the two fields together would spell it
    // only if they were joined.
    return {login, Terminator.substr(4)};
}

//! A client written by hand: logs in, then writes whatever bytes it likes.
struct RawClient {
    QTcpSocket socket;
    // Returns true once connected and the login is written, not once accepted; callers wait on
    // users().size() for that.
    bool login(int port, const std::string& nick) {
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return false;
        write(encodeMessage(RequestConnectMsg{'C', nick + ":user", "prumo", "bela"}) + Terminator);
        return true;
    }
    void write(const std::string& bytes) { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); }
};

// Every case must be refused with one administrator chat holding the given words. The cases cover
// forged terminators, reserved names compared without case, a line break, names that differ from
// Ana's only by invisible or blank bytes, and avatars holding a NUL, a path or 300 bytes.
TEST_F(Server, HostileLoginsAreRefusedAndNobodyElseHearsOfThem) {
    ProtocolClient& ana = join("Ana");
    spinFor(50);
    clearAll();
    const auto [joinedLogin, joinedAvatar] = loginEndingInTerminatorStart();
    struct Case {
        std::string login, avatar, refusalHolds;
    };
    const Case cases[] = {
        {" " + forgedLogin(2), "bela", "Apelido inv"},
        {" " + forgedLogin(8), "bela", "Apelido inv"},
        {joinedLogin, joinedAvatar, "Apelido inv"},
        {"ADM:user", "bela", "reservado"},
        {"todos:user", "bela", "reservado"},
        {"ZOD:user", "bela", "reservado"},
        {"A\nna:user", "bela", "Apelido inv"}, // would split the log's lines
        {"Ana\xA0:user", "bela", "em uso"},    // a no-break space after the name
        {"  ANA  :user", "bela", "em uso"},
        {"A\xADna:user", "bela", "em uso"}, // a soft hyphen, invisible
        {"Caio:user", std::string("bela\0x", 6), "Avatar inv"},
        {"Caio:user", "../../etc/passwd", "Avatar inv"},
        {"Caio:user", std::string(300, 'x'), "Avatar inv"},
    };
    for (const Case& c : cases) {
        ProtocolClient hostile;
        ASSERT_TRUE(hostile.connect(port));
        // The message as sent holds no terminator: only what the server would make of it could.
        const std::string sent = encodeMessage(RequestConnectMsg{'C', c.login, "prumo", c.avatar});
        // Stops the test if the encoded request itself already held a terminator, since the case
        // would then prove nothing.
        ASSERT_EQ(sent.find(Terminator), std::string::npos);
        hostile.protocol.SendRequestConnect(NoSocket, 'C', c.login, "prumo", c.avatar);
        ASSERT_TRUE(spinUntil([&] { return hostile.disconnected; })) << printable(c.login).toStdString();
        const auto chats = hostile.all<ChatMsg>();
        ASSERT_EQ(chats.size(), 1u) << printable(c.login).toStdString();
        EXPECT_EQ(chats[0].Number, -1);
        EXPECT_NE(chats[0].Msg.find(c.refusalHolds), std::string::npos) << chats[0].Msg;
        EXPECT_TRUE(hostile.all<EnterUserMsg>().empty());
    }
    spinFor(50);
    // Ana, already logged in, hears nothing of any refused login.
    EXPECT_TRUE(ana.received.empty()); // nothing forged, nothing at all
    EXPECT_EQ(server->users().size(), 2u);
    // printable, used in the failure output above, shows control bytes as lower-case \x escapes.
    EXPECT_EQ(printable(std::string("a\0b\x1B", 4)), "a\\x00b\\x1b");
}

// A picture Gen ("G...") from a client is dropped, whether sent to everyone (0) or to Bia (3). In
// these tests that payload gets through only from the console, as -1.
TEST_F(Server, AClientsPictureForAnObjectReachesNobody) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    spinFor(50);
    clearAll();
    ana.protocol.SendGen(NoSocket, 0, 1, 'U', "Gbecker1;foto.jpg");
    ana.protocol.SendGen(NoSocket, 3, 1, 'U', "Gbecker1;foto.jpg");
    ana.protocol.SendGen(NoSocket, 3, 1, 'U', "IR"); // identity requests still pass
    ASSERT_TRUE(bia.waitFor<GenMsg>());
    spinFor(50);
    EXPECT_EQ(bia.received, (std::vector<AnyMessage>{GenMsg{3, 1, 'U', "IR"}}));
}

// Bia's private chat to Caio (destination 4, user 3) must arrive while Zod reads the long
// question.
TEST_F(Server, ALongQuestionToTheAssistantHoldsNobodyUp) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    ProtocolClient& caio = join("Caio");
    spinFor(50);
    clearAll();
    // Read by backtracking, 128,000 blanks held everybody for 21 s, twice that for minutes.
    QElapsedTimer clock;
    clock.start();
    // 120,000 blanks inside the question: the reply must come within 2 s and say that one word is
    // wanted.
    ana.protocol.SendMessage(NoSocket, 1, 1, "Zod, what does" + std::string(120000, ' ') + "x mean?");
    bia.protocol.SendMessage(NoSocket, 2, 4, "segredo");
    ASSERT_TRUE(caio.waitFor<ChatMsg>(1, 2000));
    ASSERT_TRUE(ana.waitFor<ChatMsg>(1, 2000));
    EXPECT_NE(ana.all<ChatMsg>()[0].Msg.find("one word"), std::string::npos);
    EXPECT_LT(clock.elapsed(), 2000);
    // Longer than a client's byte budget allows at once: dropped before anybody reads it.
    ana.protocol.SendMessage(NoSocket, 1, 1, "Zod, what does" + std::string(256000, ' ') + "x mean?");
    bia.protocol.SendMessage(NoSocket, 2, 4, "segredo");
    ASSERT_TRUE(caio.waitFor<ChatMsg>(2, 2000));
}

TEST_F(Server, ASleeperDroppedInTheMiddleOfAFloodLeavesEveryChatDeliveredOnceInOrder) {
    server.reset();
    ServerOptions options;
    // Budgets raised so that only the sleeper's backlog, and not throttling, removes anyone.
    options.budget.messagesPerSecond = options.budget.messageBurst = 1e6; // this test floods on purpose
    options.budget.bytesPerSecond = options.budget.byteBurst = 1e9;
    start(options);
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    // The sleeper logs in, then never reads again; its receive buffer is small, so its backlog grows at once.
    const int sleeper = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sleeper, 0);
    const int small = 4096;
    ::setsockopt(sleeper, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sleeper, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const std::string hello =
        encodeMessage(RequestConnectMsg{'C', "Dorminhoco:user", "prumo", "bela"}) + Terminator;
    ASSERT_EQ(::send(sleeper, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
    // Four users: Zod, Ana, Bia and the sleeper. Caio then joins as user 4.
    ASSERT_TRUE(spinUntil([&] { return server->users().size() == 4; }));
    ProtocolClient& caio = join("Caio");
    spinFor(50);
    clearAll();

    const std::string filler(20000, 'z');
    // 600 chats of about 20,000 bytes each make about 12,000,000 bytes.
    const int count = 600; // 12 MB: far past what the sleeper's buffers and its 4 MiB backlog hold
    for (int i = 0; i < count; ++i)
        ana.protocol.SendMessage(NoSocket, 1, 0, std::to_string(i) + ":" + filler);
    const auto chats = [](const ProtocolClient& c) { return c.all<ChatMsg>(); };
    // Waits until Bia and Caio have all 600; the wait after it passes only once the sleeper is
    // gone and four users remain.
    ASSERT_TRUE(spinUntil([&] { return chats(bia).size() == count && chats(caio).size() == count; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return server->users().size() == 4; }, 5000))
        << "the sleeper was not dropped";
    for (const ProtocolClient* c : {&bia, &caio}) {
        const auto got = chats(*c);
        // Each chat starts with its index and a colon, so position i must carry "i": nothing lost,
        // repeated or reordered.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(got[i].Msg.substr(0, got[i].Msg.find(':')), std::to_string(i));
        // The sleeper was user 3, and that is the only exit either one saw.
        EXPECT_EQ(c->all<ExitUserMsg>(), (std::vector<ExitUserMsg>{ExitUserMsg{3}}));
    }
    // Everybody learnt of the departure at the same point of the conversation.
    const auto exitAt = [](const ProtocolClient& c) {
        return std::find_if(c.received.begin(), c.received.end(),
                            [](const AnyMessage& m) { return std::holds_alternative<ExitUserMsg>(m); }) -
               c.received.begin();
    };
    // The exit sits at the same index in both logs, so the drop falls between the same two chats
    // for everyone.
    EXPECT_EQ(exitAt(bia), exitAt(caio));
    // Caio was renumbered: he now speaks as user 3.
    caio.protocol.SendMessage(NoSocket, 3, 0, "ainda aqui");
    ASSERT_TRUE(spinUntil([&] { return chats(ana).size() == 1; }));
    EXPECT_EQ(chats(ana)[0], (ChatMsg{0, 3, "ainda aqui"}));
    ::close(sleeper);
}

TEST_F(Server, AMoveFloodThrottlesTheFlooderAndNobodyElse) {
    // Ten readers plus Zod make 11 users, so the flooder takes number 11.
    std::vector<ProtocolClient*> others;
    for (int i = 0; i < 10; ++i)
        others.push_back(&join("Leitor" + std::to_string(i)));
    RawClient flooder;
    const auto number = static_cast<std::int32_t>(server->users().size());
    ASSERT_TRUE(flooder.login(port, "Enxurrada"));
    ASSERT_TRUE(spinUntil([&] { return server->users().size() == 12; }));
    spinFor(50);
    clearAll();
    std::string burst;
    // 20,000 moves in one write, all in the flooder's own name, so only the rate is at fault.
    for (int i = 0; i < 20000; ++i)
        burst += encodeMessage(MoveMsg{'U', number, 0, i}) + Terminator;
    flooder.write(burst);
    ASSERT_TRUE(
        spinUntil([&] { return flooder.socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
    spinFor(100);
    for (const ProtocolClient* c : others) {
        EXPECT_FALSE(c->disconnected);
        // At most 150 moves get through, the burst allowance. Each reader sees the flooder leave
        // as user 11, and 11 users remain.
        EXPECT_LE(c->all<MoveMsg>().size(), 150u); // the burst allowance, not twenty thousand
        EXPECT_EQ(c->all<ExitUserMsg>(), (std::vector<ExitUserMsg>{ExitUserMsg{number}}));
    }
    EXPECT_EQ(server->users().size(), 11u);
}

// 300 idle connections from one address must not block a real login.
TEST_F(Server, IdleSocketsFromOneAddressLeaveRoomForARealLogin) {
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    spinFor(500);
    // Connections beyond the per-address limit are not kept, so clientCount stays at or below it.
    EXPECT_LE(server->clientCount(), WorldServer::MaxPendingPerAddress);
    ProtocolClient& real = join("Real");
    EXPECT_NE(real.number("Real"), -1);
    // Zod and Real.
    EXPECT_EQ(server->users().size(), 2u);
}

TEST_F(Server, AFloodOfRefusedMessagesWritesABoundedLog) {
    server.reset();
    ServerOptions options;
    // Budgets raised so that each move reaches the handler and is refused there.
    options.budget.messagesPerSecond = options.budget.messageBurst = 1e6; // every message reaches a handler
    options.budget.bytesPerSecond = options.budget.byteBurst = 1e9;
    start(options);
    join("Ana");
    RawClient liar;
    ASSERT_TRUE(liar.login(port, "Mentiroso"));
    // Three users: Zod, Ana and the liar, who becomes user 2.
    ASSERT_TRUE(spinUntil([&] { return server->users().size() == 3; }));
    // Static, because qInstallMessageHandler takes a plain function pointer, and only a lambda
    // that captures nothing converts to one.
    static std::atomic<int> lines = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString&) {
            // Counts only log lines in the server's category.
            if (c.category && std::string_view(c.category) == "tivaro.server") ++lines;
        });
    std::string burst;
    for (int i = 0; i < 50000; ++i)
        burst += encodeMessage(MoveMsg{'U', 1, 0, i}) + Terminator; // speaks for Ana
    // The trailing chat is the liar's own, destination 0 from number 2; once Ana gets it, all
    // 50,000 refusals have been handled.
    liar.write(burst + encodeMessage(ChatMsg{0, 2, "fim"}) + Terminator);
    ASSERT_TRUE(clients[0]->waitFor<ChatMsg>(1, 10000));
    // The handler installed before is put back.
    qInstallMessageHandler(previous);
    EXPECT_GE(lines.load(), 1);
    // 50,000 refusals must produce between 1 and 20 log lines.
    EXPECT_LE(lines.load(), 20);
}

TEST(WorldFile, ReadsTheDemoWorldAndExplainsWhatIsWrong) {
    QString error;
    // TIVARO_SOURCE_DIR is used as a string literal joined to the path, pointing at the demo world
    // in the source tree.
    const auto demo = loadWorldFile(QStringLiteral(TIVARO_SOURCE_DIR "/server/worlds/demo.json"), error);
    ASSERT_TRUE(demo) << error.toStdString();
    EXPECT_EQ(demo->name, "Pra\xE7"
                          "a Tivaro"); // cp1252 for the wire
    EXPECT_FALSE(demo->objects.empty());
    EXPECT_EQ(demo->assistantLogin, "Zod:bia");

    struct Case {
        const char* json;
        const char* errorHolds;
    };
    // Each broken file must fail, and its error must name the problem: a root that is not an
    // object, an object lacking a model, a location with two numbers, a coordinate too large for
    // its field.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"objects": [{"name": "a:obj"}]})", "needs a name and a model"},
        {R"({"objects": [{"name": "a:obj", "model": "m", "location": [1, 2]}]})", "three numbers"},
        {R"({"spawn": {"location": [1e12, 0, 0]}})", "does not fit"},
    };
    for (const Case& c : cases) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(c.json);
        file.close();
        error.clear();
        EXPECT_FALSE(loadWorldFile(file.fileName(), error)) << c.json;
        EXPECT_TRUE(error.contains(c.errorHolds)) << c.json << " -> " << error.toStdString();
    }
    // A path that cannot be opened also fails.
    EXPECT_FALSE(loadWorldFile("/nonexistent/world.json", error));
}

} // namespace
} // namespace tivaro::server
