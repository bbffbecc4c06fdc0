#include "loopback.h"
#include "server/console.h"
#include "server/world_file.h"
#include "server/world_server.h"

#include <QTcpSocket>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace tivaro::server {
namespace {

using testing_support::ProtocolClient;
using testing_support::spinFor;
using testing_support::spinUntil;

WorldDefinition smallWorld() {
    WorldDefinition w;
    w.name = "Teste";
    w.spawn = Placement{{0, -200000, 10000}, {100, 0, 0}};
    w.assistantPlacement = Placement{{150000, 150000, 10000}, {-100, 0, 0}};
    w.objects = {WorldObject{"becker1:obj", "beaker", Placement{{1000, 2000, 3000}, {100, 0, 0}}, 3},
                 WorldObject{"bola:obj", "ball", Placement{{-500, 0, 0}, {0, 100, 0}}, 0}};
    return w;
}

//! The dictionaries are loaded once for the whole suite: they are read-only.
const Assistant& sharedAssistant() {
    static PortugueseEnglish portuguese;
    static EnglishWordNet english;
    static const bool loaded =
        portuguese.load(PortugueseEnglish::DefaultIndex, PortugueseEnglish::DefaultData) &&
        english.load(EnglishWordNet::DefaultDir);
    EXPECT_TRUE(loaded) << "the dictionaries of the assistant are not installed";
    static const Assistant assistant(portuguese, english);
    return assistant;
}

struct Server : testing::Test {
    std::unique_ptr<WorldServer> server;
    int port = 0;
    std::vector<std::unique_ptr<ProtocolClient>> clients;

    void start(ServerOptions options = {}) {
        options.port = 0;
        server = std::make_unique<WorldServer>(options, smallWorld(), &sharedAssistant());
        QString error;
        ASSERT_TRUE(server->listen(error)) << error.toStdString();
        port = server->port();
    }
    void SetUp() override { start(); }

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
    ASSERT_TRUE(spinUntil([&] { return ana.received.size() >= expected.size(); }));
    EXPECT_EQ(ana.received, expected);

    ana.received.clear();
    ProtocolClient& bia = join("Bia");
    EXPECT_EQ(bia.number("Bia"), 2);
    ASSERT_TRUE(ana.waitFor<PosMsg>(1));
    EXPECT_EQ(ana.received,
              (std::vector<AnyMessage>{EnterUserMsg{0, 2, "Bia:user", "bela"},
                                       PosMsg{0, 'U', 2, 0, 0, -200000 + 50000, 10000, 100, 0, 0}}));
    EXPECT_EQ(bia.all<EnterUserMsg>().size(), 3u);
}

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
    EXPECT_TRUE(ana.received.empty());
    EXPECT_EQ(server->users()[1].placement, (Placement{{40, 50, 60}, {100, 0, 0}}));
    EXPECT_EQ(server->objects()[1].placement, (Placement{{7, 8, 9}, {100, 0, 0}}));

    // A newcomer sees where Ana last was.
    ProtocolClient& caio = join("Caio");
    ASSERT_TRUE(caio.waitFor<PosMsg>(5));
    EXPECT_EQ(caio.all<PosMsg>()[1], (PosMsg{0, 'U', 1, 0, 40, 50, 60, 100, 0, 0}));
}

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
    ASSERT_TRUE(caio.waitFor<ChatMsg>(2));
    ASSERT_TRUE(bia.waitFor<GenMsg>());
    spinFor(50);
    EXPECT_EQ(caio.received, (std::vector<AnyMessage>{ChatMsg{0, 1, "oi todos"}, ChatMsg{4, 1, "oi Caio"}}));
    EXPECT_EQ(bia.received, (std::vector<AnyMessage>{ChatMsg{0, 1, "oi todos"}, GenMsg{3, 1, 'U', "IR"}}));
    EXPECT_TRUE(ana.received.empty());
}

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
    caio.protocol.SendMove(NoSocket, 'U', 2, 0, 200);
    ASSERT_TRUE(ana.waitFor<MoveMsg>());
    spinFor(50);
    EXPECT_EQ(ana.all<MoveMsg>(), (std::vector<MoveMsg>{MoveMsg{'U', 2, 0, 200}}));

    // A connection that just closes leaves the same way.
    caio.transport->Disconnect();
    ASSERT_TRUE(ana.waitFor<ExitUserMsg>(2));
    EXPECT_EQ(ana.all<ExitUserMsg>().back(), ExitUserMsg{2});
    ASSERT_EQ(server->users().size(), 2u);
    EXPECT_EQ(server->users()[1].nickname, "Ana");
}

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
    EXPECT_EQ(chats[0].Number, -1);
    EXPECT_NE(chats[0].Msg.find("ana"), std::string::npos);
    EXPECT_NE(chats[0].Msg.find("em uso"), std::string::npos);
    EXPECT_TRUE(copy.all<AcceptMsg>().empty());
    spinFor(50);
    EXPECT_TRUE(ana.received.empty());
    EXPECT_EQ(server->users().size(), 2u);
}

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
        EXPECT_LE(reply.Msg.size(), Assistant::MaxReply);
    }
    // The assistant also introduces itself when asked for its identity.
    ana.protocol.SendGen(NoSocket, 1, 1, 'U', "IR");
    ASSERT_TRUE(ana.waitFor<GenMsg>());
    EXPECT_EQ(ana.all<GenMsg>()[0].Msg.substr(0, 2), "II");
    spinFor(50);
    EXPECT_TRUE(bia.received.empty());
}

TEST_F(Server, ConsoleCommandsReachTheClientsAsTheirMessages) {
    ProtocolClient& ana = join("Ana");
    ProtocolClient& bia = join("Bia");
    spinFor(50);
    clearAll();
    std::vector<QString> printed;
    ServerConsole console(*server, [&](const QString& s) { printed.push_back(s); });
    struct Case {
        QString command;
        AnyMessage expected;
    };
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
        EXPECT_EQ(console.execute(c.command), QString()) << c.command.toStdString();
        ASSERT_TRUE(spinUntil([&] { return !ana.received.empty() && !bia.received.empty(); }))
            << c.command.toStdString();
        EXPECT_EQ(ana.received, (std::vector<AnyMessage>{c.expected}));
        EXPECT_EQ(bia.received, (std::vector<AnyMessage>{c.expected}));
    }

    clearAll();
    console.execute("reconnect Ana 127.0.0.1:2001");
    ASSERT_TRUE(ana.waitFor<ReconnectMsg>());
    EXPECT_EQ(ana.all<ReconnectMsg>()[0], ReconnectMsg{"127.0.0.1:2001"});

    EXPECT_EQ(console.execute("users"), "0 Zod (zod) assistant\n1 Ana (bela)\n2 Bia (bela)");
    EXPECT_TRUE(console.execute("status nada 1").startsWith("usage"));
    EXPECT_TRUE(console.execute("frobnicate").startsWith("unknown command"));

    console.execute("kick 2");
    ASSERT_TRUE(spinUntil([&] { return bia.disconnected; }));
    ASSERT_TRUE(ana.waitFor<ExitUserMsg>());
    EXPECT_EQ(ana.all<ExitUserMsg>()[0], ExitUserMsg{2});
}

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
    EXPECT_FALSE(finished); // still waiting
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    ASSERT_TRUE(ana.waitFor<ChatMsg>(2));
    EXPECT_EQ(ana.all<ChatMsg>()[1].Msg, "dois");
}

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
    ASSERT_TRUE(spinUntil([&] { return server->clientCount() == 5; }));
    const std::string terminator(MessageTerminator);
    garbage.write(QByteArray("\xFF\x00zz", 4) + terminator.c_str() + "P" + terminator.c_str() + "C" +
                  terminator.c_str());
    flood.write(QByteArray(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(spinUntil([&] { return flood.state() == QAbstractSocket::UnconnectedState; }, 10000));
    ASSERT_TRUE(spinUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 5000));
    ASSERT_TRUE(spinUntil([&] { return garbage.state() == QAbstractSocket::UnconnectedState; },
                          5000)); // never logged in
    EXPECT_EQ(server->clientCount(), 2u);

    ana.received.clear();
    bia.protocol.SendMessage(NoSocket, 2, 0, "ainda aqui");
    ASSERT_TRUE(ana.waitFor<ChatMsg>());
    EXPECT_EQ(ana.all<ChatMsg>()[0].Msg, "ainda aqui");
    EXPECT_EQ(server->users().size(), 3u);
}

TEST(WorldFile, ReadsTheDemoWorldAndExplainsWhatIsWrong) {
    QString error;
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
    EXPECT_FALSE(loadWorldFile("/nonexistent/world.json", error));
}

} // namespace
} // namespace tivaro::server
