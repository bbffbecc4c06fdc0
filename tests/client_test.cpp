// The client's core end to end: real kernels, connection managers and the reference server on loopback.
#include "common/cp1252.h"
#include "core_internals.h"
#include "ftp_server.h"
#include "loopback.h"
#include "media_copy.h"
#include "scene/special_entities.h"
#include "scene/user_local.h"
#include "scene/virtual_element.h"
#include "scene/virtual_user.h"
#include "server/console.h"
#include "server/world_server.h"
#include "world/chat_import.h"
#include "world/chat_log.h"
#include "world/client_core.h"
#include "world/outdoor_banners.h"
#include "world/reconnect_policy.h"
#include "world/recorded_ui.h"
#include "world/user_settings.h"
#include "world/world_directory.h"

#include <QImage>
#include <QTcpServer>
#include <SDL2/SDL_mixer.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace tivaro::world {
namespace {

namespace fs = std::filesystem;
using testing_support::mediaCopy;
using testing_support::ProtocolClient;
using testing_support::spinFor;
using testing_support::spinUntil;

// The base directory comes from mediaCopy(), and renderPump is off: no frame is drawn on its own,
// so tests call RenderFrame or MakeNameTags when they need frames.
TKernel::Options headless() {
    TKernel::Options options;
    options.baseDir = mediaCopy();
    options.renderPump = false;
    return options;
}

//! One client: what the desktop program has, with a recording window.
struct Client {
    // Members are initialized in declaration order, so core exists before kernel, module and
    // connections are taken from it.
    ClientCore core{headless()};
    RecordedUi ui;
    TKernel* kernel = &CoreInternals::Kernel(core);
    TdModule* module = &CoreInternals::Module(core);
    TConnectionList& connections = core.ConnectionList();

    // These identity fields are the ones the identity test later reads back in the information
    // box. ui follows the core before any connection, so it records every event from the first
    // one.
    explicit Client(const std::string& nick, const std::string& avatar = "bela") {
        core.Profile().SetIdentity(
            {fromWire(nick), fromWire(avatar), "gosto de xadrez", "Recife", "30", "31/12/1990", 1, 0});
        ui.Follow(core);
    }
    scene::TEnvironment& env() const { return kernel->Environment(); }
    // Returns once the local user exists, which happens only after the server has answered the
    // login; false if spinUntil's wait runs out.
    bool join(int port) {
        module->ConnectTo("127.0.0.1", port);
        const bool joined = spinUntil([&] { return env().LocalUser() != nullptr; });
        env().MakeNameTags(); // those the next frames would make: counts of handles start after them
        return joined;
    }
    //! Puts the avatar at (x, y), facing east, as the world will know it.
    void standAt(double x, double y) { env().PlaceUser(env().LocalIndex(), {x, y, 0}, {1, 0, 0}); }
    //! Whether the user numbered index is seen at (x, y) here, soon.
    bool seesAt(int index, double x, double y) const {
        return spinUntil([&] {
            return Nearby::Metres(env().GetUser(index)->GetLocation(), {x, y, 0}) < 0.01;
        });
    }
    // The connection list's order is the user numbering, so position i here is user i.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < connections.Count(); ++i)
            out.push_back(connections.Get(i)->Name);
        return out;
    }
};

// A fresh server for each test. Port 0 lets the system choose a free port, which is read back
// after listen.
struct EndToEnd : testing::Test {
    std::unique_ptr<server::WorldServer> server;
    int port = 0;

    void SetUp() override { server = startServer(); }
    std::unique_ptr<server::WorldServer> startServer() {
        server::ServerOptions options;
        options.port = 0;
        server::WorldDefinition world;
        // Wire values are hundredths of scene units, so this spawn lies at y = -2000 in the scene,
        // facing +x.
        world.spawn = server::Placement{{0, -200000, 0}, {100, 0, 0}}; // facing east, newcomers side by side
        // One object, becker1, with status 2, which clients report as its state.
        world.objects = {
            server::WorldObject{"becker1:obj", "beaker", server::Placement{{50000, 0, 0}, {100, 0, 0}}, 2}};
        // With a null assistant the server still puts its assistant first as user 0, listed as Zod
        // below, so the first client is user 1.
        auto s = std::make_unique<server::WorldServer>(options, world, nullptr);
        QString error;
        EXPECT_TRUE(s->listen(error)) << error.toStdString();
        port = s->port();
        return s;
    }
};

TEST_F(EndToEnd, LoginNumbersEverybodyAsTheServerDoes) {
    Client ana("Ana"), bia("Bia");
    ASSERT_TRUE(ana.join(port));
    ASSERT_TRUE(bia.join(port));
    // Three connections, the assistant and both clients in arrival order, seen alike by each
    // client.
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 3; }));
    for (Client* c : {&ana, &bia}) {
        EXPECT_EQ(c->names(), (std::vector<std::string>{"Zod", "Ana", "Bia"}));
        EXPECT_EQ(c->env().Users().Count(), 3);
        EXPECT_EQ(c->env().Objects().Count(), 1);
        EXPECT_TRUE(c->ui.messageBoxEnabled);
        EXPECT_TRUE(c->ui.worldFocused);
        EXPECT_EQ(c->env().StepFactor(), 1.0);
        EXPECT_EQ(c->ui.Recipients(), (std::vector<std::string>{"Zod", "TODOS", "Ana", "Bia"}));
        EXPECT_EQ(c->ui.Selected(), 1);
    }
    EXPECT_EQ(ana.env().LocalIndex(), 1);
    EXPECT_EQ(bia.env().LocalIndex(), 2);
    // User 0 is made as the special TVirtualBia entity.
    EXPECT_NE(dynamic_cast<scene::TVirtualBia*>(ana.env().GetUser(0)), nullptr);
    EXPECT_EQ(ana.ui.notices, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
    EXPECT_EQ(ana.env().Objects().Get(0)->GetState(), 2);
}

TEST_F(EndToEnd, AWalkIsRelayedAndSeenInTheOtherScene) {
    Client ana("Ana"), bia("Bia");
    ASSERT_TRUE(ana.join(port));
    ASSERT_TRUE(bia.join(port));
    // The spy is a raw protocol client logged in after both, so it is user 3. Its buffer is
    // cleared after 100 ms so only the walk's messages remain.
    ProtocolClient spy;
    ASSERT_TRUE(spy.login(port, "Spy"));
    spinFor(100);
    spy.received.clear();

    // The second KeyDown is an auto-repeat and sends nothing, so exactly two Move messages reach
    // the spy.
    ana.kernel->KeyDown(Key::Up);
    ana.kernel->KeyDown(Key::Up); // auto-repeat: nothing more
    // Bia sees user 1 take step -200, the step that Key::Up gives.
    ASSERT_TRUE(spinUntil([&] { return bia.env().GetUser(1)->GetStep() == -200; }));
    ASSERT_TRUE(spinUntil([&] { return ana.env().LocalUser()->GetLocation().x > 500; })); // a few ticks
    ana.kernel->KeyUp(Key::Up);
    // KeyUp sends a final Pos after the stopping Move; waiting for it makes sure both Moves have
    // arrived.
    ASSERT_TRUE(spy.waitFor<PosMsg>());
    const auto moves = spy.all<MoveMsg>();
    ASSERT_EQ(moves.size(), 2u);
    // Step -200 travels as -20000 hundredths; the second Move, with speed 0, is the stop sent on
    // KeyUp.
    EXPECT_EQ(moves[0], (MoveMsg{'U', 1, 0, -20000}));
    EXPECT_EQ(moves[1], (MoveMsg{'U', 1, 0, 0}));
    const scene::Vec3 mine = ana.env().LocalUser()->GetLocation();
    // Bia's copy of user 1 ends within 0.02 units of where Ana stopped.
    ASSERT_TRUE(spinUntil([&] { return std::abs(bia.env().GetUser(1)->GetLocation().x - mine.x) < 0.02; }));
    EXPECT_NEAR(bia.env().GetUser(1)->GetLocation().y, mine.y, 0.02);
}

TEST_F(EndToEnd, AWallStopsTheWalkWithMoveZeroAndReloc) {
    Client ana("Ana");
    ASSERT_TRUE(ana.join(port));
    ProtocolClient spy;
    ASSERT_TRUE(spy.login(port, "Spy"));
    // Placing the user sends a Pos; waiting for it lets the buffer be cleared before the walk
    // starts.
    ana.env().PlaceUser(ana.env().LocalIndex(), {-6150, 0, 0}, {1, 0, 0}); // the pedestal is 150 ahead
    ASSERT_TRUE(spy.waitFor<PosMsg>(5));
    spy.received.clear();
    ana.kernel->KeyDown(Key::Up);
    ASSERT_TRUE(spy.waitFor<RelocMsg>());
    const auto moves = spy.all<MoveMsg>();
    // The wall stops the walk: a Move with speed, then a Move with speed 0, then a Reloc.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].Speed, 0);
    // -615000 hundredths is x = -6150, so the walk ended where it started.
    EXPECT_EQ(spy.all<RelocMsg>()[0].PosX, -615000);
    ana.kernel->KeyUp(Key::Up);
}

TEST_F(EndToEnd, TheNearestAreSaidByClockAndMetresAndAWalkToSomebodyEndsBesideThemOnTheServer) {
    Client ana("Ana"), bia("Bia");
    ASSERT_TRUE(ana.join(port));
    ASSERT_TRUE(bia.join(port));
    const scene::Vec3 start = ana.env().LocalUser()->GetLocation(); // facing east (+x)
    const double metre = Nearby::UnitsPerMetre;
    // Facing +x, +y is her left, so Bia stands 3 m behind and 1.5 m to the left: hypot(3, 1.5) ≈
    // 3.354 m away, at 7 o'clock.
    bia.standAt(start.x - 3 * metre, start.y + 1.5 * metre);
    ASSERT_TRUE(ana.seesAt(2, start.x - 3 * metre, start.y + 1.5 * metre));
    std::vector<NearbyThing> near = ana.core.Nearby();
    // The list holds the assistant, Bia and the beaker.
    ASSERT_GE(near.size(), 3u); // Zod, Bia and the beaker; never Ana herself
    const auto bia_ =
        std::find_if(near.begin(), near.end(), [](const NearbyThing& t) { return t.name == "Bia"; });
    ASSERT_NE(bia_, near.end());
    EXPECT_EQ(bia_->kind, NearbyThing::Kind::Person);
    EXPECT_NEAR(bia_->metres, std::hypot(3, 1.5), 0.05);
    EXPECT_EQ(bia_->clock, 7) << "behind, to the left";
    // After turning toward her, she is at 12 o'clock.
    ana.core.TurnToward(*bia_);
    const std::vector<NearbyThing> turned = ana.core.Nearby();
    EXPECT_EQ(std::find_if(turned.begin(), turned.end(), [](const NearbyThing& t) { return t.name == "Bia"; })
                  ->clock,
              12)
        << "straight ahead now";
    ana.core.TurnToward(*bia_); // the walk below starts facing her

    // near is sorted nearest first and never lists the user herself.
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end(), [](const NearbyThing& a, const NearbyThing& b) {
        return a.metres < b.metres;
    }));
    EXPECT_EQ(std::count_if(near.begin(), near.end(), [](const NearbyThing& t) { return t.name == "Ana"; }),
              0);

    // walkEnded reports how each walk ended, collected here in order.
    std::vector<Walker::End> ends;
    QObject::connect(&ana.core, &ClientCore::walkEnded,
                     [&](Walker::End why, const QString&) { ends.push_back(why); });
    ana.core.WalkTo(*bia_);
    ASSERT_TRUE(spinUntil([&] { return !ends.empty(); }, 20000));
    EXPECT_EQ(ends, std::vector<Walker::End>{Walker::End::Arrived});
    // The world was told where she stopped: within 1.5 m of Bia, by the server's own record.
    const auto placeOf = [&](const char* nick) {
        for (const auto& u : server->users())
            if (u.nickname == nick)
                return scene::Vec3{u.placement.location[0] / 100.0, u.placement.location[1] / 100.0, 0};
        return scene::Vec3{1e9, 1e9, 0};
    };
    ASSERT_TRUE(spinUntil([&] {
        // Arrival is judged by the server's positions, so the walk's final Pos must have reached
        // it.
        return Nearby::Metres(placeOf("Ana"), placeOf("Bia")) <= Walker::StopWithin;
    })) << Nearby::Metres(placeOf("Ana"), placeOf("Bia"));
    EXPECT_EQ(ana.env().LocalUser()->GetStep(), 0) << "standing";

    // Somebody who moves on while Ana walks to her is followed to where she is now.
    const scene::Vec3 here = ana.env().LocalUser()->GetLocation();
    // Bia first stands 5 m further along x, then moves 4 m toward -y while the walk is under way.
    // The walk follows her and ends within StopWithin + 0.1 m of her new place.
    const scene::Vec3 then{here.x + 5 * metre, here.y - 4 * metre, 0};
    bia.standAt(here.x + 5 * metre, here.y);
    ASSERT_TRUE(ana.seesAt(2, here.x + 5 * metre, here.y));
    ana.core.WalkTo(*bia_);
    spinFor(500);
    ASSERT_TRUE(ana.core.WalkingTo());
    bia.standAt(then.x, then.y);
    const std::size_t walks = ends.size();
    ASSERT_TRUE(spinUntil([&] { return ends.size() > walks; }, 20000));
    EXPECT_EQ(ends.back(), Walker::End::Arrived);
    EXPECT_LE(Nearby::Metres(ana.env().LocalUser()->GetLocation(), then), Walker::StopWithin + 0.1);

    // An arrow key takes the control back at once; a walk to somebody who leaves ends with a word.
    ana.core.WalkTo(near.back());
    // near.back() is the farthest thing; an arrow key ends that walk at once, with TookOver.
    ASSERT_TRUE(ana.core.WalkingTo());
    ana.core.KeyDown(Key::Left);
    EXPECT_FALSE(ana.core.WalkingTo());
    EXPECT_EQ(ends.back(), Walker::End::TookOver);
    ana.core.KeyUp(Key::Left);
    ana.core.WalkTo(*bia_);
    // Bia leaving during the walk ends it with Gone, or with Arrived when Ana is already close
    // enough.
    bia.module->UserLeaves();
    ASSERT_TRUE(
        spinUntil([&] { return ends.back() == Walker::End::Gone || ends.back() == Walker::End::Arrived; }));
}

TEST_F(EndToEnd, SomebodyLeavingIsHeardFromWhereTheyStoodThroughTheMixer) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    for (Client* c : {&ana, &bia, &caio})
        ASSERT_TRUE(c->join(port));
    const scene::Vec3 start = ana.env().LocalUser()->GetLocation(); // facing east (+x)
    const double metre = Nearby::UnitsPerMetre;
    // Facing +x, Bia stands 5 m to the left and Caio 10 m to the right.
    bia.standAt(start.x, start.y + 5 * metre);   // left
    caio.standAt(start.x, start.y - 10 * metre); // right
    ASSERT_TRUE(ana.seesAt(2, start.x, start.y + 5 * metre));
    ASSERT_TRUE(ana.seesAt(3, start.x, start.y - 10 * metre));
    SoundPlayer& sounds = CoreInternals::Kernel(ana.core).Sounds();
    bia.module->UserLeaves();
    // Each departure plays DepartureCue, placed where the user stood.
    ASSERT_TRUE(spinUntil([&] { return sounds.lastCue().filename() == ClientCore::DepartureCue; }));
    const SoundPlayer::Placed left = sounds.lastCuePlace();
    // An angle of 270 is left and 90 is right, within 3 degrees. The distance is metres over
    // CueFarthest, scaled to 0..255 and truncated, so 10 m gives a larger value than 5 m.
    EXPECT_NEAR(left.angle, 270, 3) << "on the left";
    EXPECT_EQ(left.distance, static_cast<int>(5 / ClientCore::CueFarthest * 255));
    // Mix_Playing counts the channels playing; it is checked only when an audio device is open.
    if (sounds.audible()) EXPECT_GT(Mix_Playing(-1), 0) << "heard beside the world's sounds";
    caio.module->UserLeaves();
    ASSERT_TRUE(spinUntil([&] { return std::abs(sounds.lastCuePlace().angle - 90) <= 3; })) << "on the right";
    EXPECT_EQ(sounds.lastCuePlace().distance, static_cast<int>(10 / ClientCore::CueFarthest * 255))
        << "farther, fainter";
}

TEST_F(EndToEnd, AWalkIntoAWallStopsWithABumpAndAWord) {
    Client ana("Ana");
    ASSERT_TRUE(ana.join(port));
    ana.standAt(-6150, 0); // the pedestal is 150 ahead
    std::vector<NearbyThing> near = ana.core.Nearby();
    const auto beaker = std::find_if(
        near.begin(), near.end(), [](const NearbyThing& t) { return t.kind == NearbyThing::Kind::Object; });
    ASSERT_NE(beaker, near.end()); // far beyond the pedestal
    EXPECT_EQ(beaker->clock, 12);
    std::vector<Walker::End> ends;
    QObject::connect(&ana.core, &ClientCore::walkEnded,
                     [&](Walker::End why, const QString&) { ends.push_back(why); });
    ana.core.WalkTo(*beaker);
    ASSERT_TRUE(spinUntil([&] { return !ends.empty(); }, 10000));
    EXPECT_EQ(ends, std::vector<Walker::End>{Walker::End::Blocked});
    EXPECT_EQ(CoreInternals::Kernel(ana.core).Sounds().lastCue().filename(), ClientCore::BumpCue);
    EXPECT_EQ(ana.env().LocalUser()->GetStep(), 0) << "stopped, not pressing on";
}

TEST(Nearby, ClockPositionsHeadingsAndNamesSafeToSpeak) {
    const scene::Vec3 east{1, 0, 0}, here{0, 0, 0};
    const std::pair<scene::Vec3, int> clocks[] = {
        {{10, 0, 0}, 12}, {{10, -10, 0}, 2}, {{0, -10, 0}, 3},   {{-10, 0, 0}, 6},
        {{0, 10, 0}, 9},  {{10, 5, 0}, 11},  {{10, 0.1, 0}, 12}, {{0, 0, 0}, 12},
    };
    for (const auto& [there, hour] : clocks)
        EXPECT_EQ(Nearby::ClockPosition(east, here, there), hour) << there.x << "," << there.y;
    EXPECT_NEAR(Nearby::DegreesLeft(east, here, {0, 10, 0}), 90, 1e-9);
    EXPECT_NEAR(Nearby::DegreesLeft(east, here, {10, -10, 0}), -45, 1e-9);
    EXPECT_EQ(Nearby::Heading({0, 1, 0}), 0);   // north
    EXPECT_EQ(Nearby::Heading({1, 0, 0}), 2);   // east
    EXPECT_EQ(Nearby::Heading({-1, -1, 0}), 5); // south-west
    EXPECT_NEAR(Nearby::Metres({0, 0, 0}, {3 * Nearby::UnitsPerMetre, 4 * Nearby::UnitsPerMetre, 99}), 5,
                1e-9);
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("  Bia\t\n"), QStringLiteral("Bia")},
        {QString::fromUtf8("\u202Eaib\u202C \u200Bx"), QStringLiteral("aib x")},
        {QStringLiteral("a\x1b[31mb"), QStringLiteral("a [31mb")},
        {QString(200, QLatin1Char('x')), QString(Nearby::LongestName - 1, QLatin1Char('x')) + QChar(0x2026)},
        {QStringLiteral("\u200E\u200F"), QString()},
    };
    for (const auto& [name, spoken] : names)
        EXPECT_EQ(Nearby::Speakable(name), spoken) << name.toStdString();
}

TEST_F(EndToEnd, ChatReachesEverybodyOrOneWithTheirLines) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    for (Client* c : {&ana, &bia, &caio})
        ASSERT_TRUE(c->join(port));
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 4; }));
    // Setting the action locally tells nobody; the explicit Action message from user 2 does, so
    // the others show her line with emotion 6.
    bia.env().UserAction(bia.env().LocalIndex(), 6); // sad; Ana and Caio learn of it through the server
    bia.module->Codec().SendAction(NoSocket, 'U', 2, 6);
    // The second number is the destination: 0 is everybody, otherwise the user's number plus one,
    // so 3 reaches Bia, user 2.
    ana.kernel->SendMessage(1, 0, "oi \xE0 todos");
    ana.kernel->SendMessage(1, 3, "segredo");
    bia.kernel->SendMessage(2, 0, "estou triste");
    // The kernel's SendMessage shows nothing to its sender: Ana gets only Bia's line, while Bia
    // and Caio get two lines each.
    ASSERT_TRUE(spinUntil(
        [&] { return bia.ui.chat.size() == 2 && caio.ui.chat.size() == 2 && ana.ui.chat.size() == 1; }));
    // Each entry pairs an emotion number with the line shown.
    EXPECT_EQ(bia.ui.chat[0], (std::pair<int, std::string>{0, "< Ana para TODOS >: oi \xE0 todos"}));
    EXPECT_EQ(bia.ui.chat[1], (std::pair<int, std::string>{0, "< Ana para Bia >: segredo"}));
    EXPECT_EQ(caio.ui.chat[1], (std::pair<int, std::string>{6, "< Bia para TODOS >: estou triste"}));
    EXPECT_EQ(ana.ui.chat[0].first, 6);
    // An incoming line plays novamsg.wav.
    EXPECT_EQ(bia.kernel->Sounds().lastWave().filename(), "novamsg.wav");

    // The administrator's line is shown from "ADM" with no emotion.
    server->say("bem-vindos");
    ASSERT_TRUE(spinUntil([&] { return caio.ui.chat.size() == 3; }));
    // The administrator's line carries emotion 8.
    EXPECT_EQ(caio.ui.chat[2], (std::pair<int, std::string>{8, "< ADM para TODOS >: bem-vindos"}));
}

TEST_F(EndToEnd, SoundsFallBackAndNeverLeaveTheirFolders) {
    Client ana("Ana");
    ASSERT_TRUE(ana.join(port));
    struct Case {
        char kind;
        std::string name;
        std::string expected; // relative to Media/Sound
    };
    // Names are taken relative to the kind's folder. A name that is missing, climbs out with "..",
    // is absolute, is empty or is too long becomes that folder's Coringa.
    const Case cases[] = {{'W', "sino.wav", "Wav/sino.wav"},
                          {'W', "nada.wav", "Wav/Coringa"},
                          {'W', "../Mid/tema.mid", "Wav/Coringa"},
                          {'M', "tema.mid", "Mid/tema.mid"},
                          {'M', "", "Mid/Coringa"},
                          {'M', "/etc/passwd", "Mid/Coringa"},
                          {'W', std::string(300, 'x'), "Wav/Coringa"}}; // longer than a file name may be
    for (const Case& c : cases) {
        server->playSound(c.kind, c.name);
        const auto& last = [&]() -> const fs::path& {
            return c.kind == 'W' ? ana.kernel->Sounds().lastWave() : ana.kernel->Sounds().lastMidi();
        };
        ASSERT_TRUE(spinUntil([&] { return last() == ana.kernel->Dirs().sound / c.expected; }))
            << c.name << " -> " << last();
    }
}

TEST_F(EndToEnd, TheDisconnectCommandDoesNothingWhileNotConnected) {
    Client ana("Ana");
    // Before any connection, leaving shows nothing and UserDisconnect reports false.
    ana.module->UserLeaves();
    EXPECT_TRUE(ana.ui.notices.empty());
    EXPECT_FALSE(ana.module->UserDisconnect());
    // So a refused connection afterwards still raises its alarm.
    QTcpServer closed;
    // Listening and then closing yields a local port on which nobody answers.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int nobody = closed.serverPort();
    closed.close();
    ana.module->ConnectTo("127.0.0.1", nobody);
    ASSERT_TRUE(spinUntil([&] { return ana.ui.notices.size() >= 2; }));
    // The refused attempt ends with a notice whose second field, expected, is false, so the window
    // warns.
    EXPECT_EQ(ana.ui.notices.back(), (std::pair<int, bool>{3, false}));
}

TEST_F(EndToEnd, TheUsersCommandsSendWhatTheWindowWould) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    for (Client* c : {&ana, &bia, &caio})
        ASSERT_TRUE(c->join(port));
    // Three clients and the assistant take numbers 0 to 3, so the spy is user 4.
    ProtocolClient spy; // user 4
    ASSERT_TRUE(spy.login(port, "Spy"));
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 5; }));
    spy.received.clear();

    struct Case {
        std::string recipient, text;
        bool sent;
        std::string echo; // "" when nothing is shown
    };
    const Case cases[] = {
        {"TODOS", "oi", true, "< Ana para TODOS>:oi"},
        {" Caio ", "segredo", true, "< Ana para Caio>:segredo"}, // position 3: Destiny 4
        {"TODOS", "", true, "< Ana para TODOS>:"},
        {"Ana", "para mim", false, ""},    // oneself: nothing at all
        {" ANA ", "para mim", false, ""},  // oneself, whatever the letter case
        {"Ninguem", "perdido", false, ""}, // not here: nobody else gets it in their place
    };
    for (const Case& c : cases) {
        const std::size_t echoes = ana.ui.chat.size();
        // SendText returns whether anything was sent; a line that is not sent adds no echo.
        EXPECT_EQ(ana.core.SendText(fromWire(c.recipient), fromWire(c.text)), c.sent) << c.recipient;
        if (c.sent)
            EXPECT_EQ(ana.ui.chat.back().second, c.echo);
        else
            EXPECT_EQ(ana.ui.chat.size(), echoes) << c.recipient;
    }
    ASSERT_TRUE(spy.waitFor<ChatMsg>(2));
    ASSERT_TRUE(spinUntil([&] { return caio.ui.chat.size() == 3; }));
    spinFor(50);
    // The spy gets only public lines, each with destination 0 and source 1; the empty text is sent
    // too.
    EXPECT_EQ(spy.all<ChatMsg>(), (std::vector<ChatMsg>{{0, 1, "oi"}, {0, 1, ""}}));
    // Caio's three lines are the first public one, the private one and the empty one.
    EXPECT_EQ(caio.ui.chat[1].second, "< Ana para Caio >: segredo");
    // Bia, addressed by nobody privately, gets only the two public lines.
    EXPECT_EQ(bia.ui.chat.size(), 2u);

    // An appearance change is applied, sent, and leaves the far view; an emotion keeps the view.
    spy.received.clear();
    ana.core.SetView(ClientCore::View::FirstPerson);
    // An appearance change such as Fatter switches first person to the far third-person view and
    // sends action 4. An emotion such as Happy sends 5 and keeps the near view.
    ana.core.DoAction(ActionCode::Fatter);
    EXPECT_EQ(ana.env().LocalUser()->CurrentView(), scene::TUserLocal::View::ThirdPersonFar);
    ana.core.SetView(ClientCore::View::ThirdPersonNear);
    ana.core.DoAction(ActionCode::Happy);
    EXPECT_EQ(ana.env().LocalUser()->CurrentView(), scene::TUserLocal::View::ThirdPersonNear);
    EXPECT_EQ(ana.env().LocalUser()->LastAction(), 5);
    ASSERT_TRUE(spy.waitFor<ActionMsg>(2));
    EXPECT_EQ(spy.all<ActionMsg>(), (std::vector<ActionMsg>{{'U', 1, 4}, {'U', 1, 5}}));
    ASSERT_TRUE(spinUntil([&] { return bia.env().GetUser(1)->LastAction() == 5; }));

    // Identity requests go to the one named, never to everybody.
    EXPECT_FALSE(ana.core.RequestIdentity("TODOS"));
    EXPECT_FALSE(ana.core.RequestIdentity("Ninguem"));
    EXPECT_TRUE(ana.core.RequestIdentity("Bia"));
    ASSERT_TRUE(spinUntil([&] { return !ana.ui.boxes.empty(); }));
    EXPECT_EQ(ana.ui.boxes.size(), 1u);
    EXPECT_TRUE(spy.all<GenMsg>().empty());
}

TEST_F(EndToEnd, AnIgnoredUserIsSeenButNotHeard) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    ASSERT_TRUE(ana.join(port));
    ASSERT_TRUE(bia.join(port));
    ASSERT_TRUE(caio.join(port));
    ASSERT_TRUE(spinUntil([&] {
        const auto names = bia.names();
        return std::count(names.begin(), names.end(), "Caio") == 1 &&
               std::count(names.begin(), names.end(), "Ana") == 1;
    }));
    // The ignored name is trimmed and compared without case.
    bia.kernel->SetIgnored({" ana "}); // as typed: blanks and letter case do not matter
    // numberOf gives a user's number from Bia's own list.
    const auto numberOf = [&](const std::string& name) {
        const auto names = bia.names();
        return static_cast<std::int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    ana.core.SendText("TODOS", "oi de Ana");
    ana.core.SendText("Bia", "segredo de Ana");
    caio.core.SendText("TODOS", "oi de Caio");
    // Caio's line was sent last; once it arrives, plus 200 ms more, Ana's earlier lines would have
    // been shown if they were going to be.
    ASSERT_TRUE(spinUntil([&] {
        return std::any_of(bia.ui.chat.begin(), bia.ui.chat.end(), [](const auto& line) {
            return line.second.find("oi de Caio") != std::string::npos;
        });
    }));
    spinFor(200);
    for (const auto& line : bia.ui.chat)
        EXPECT_EQ(line.second.find("de Ana"), std::string::npos) << line.second;
    // Ignoring hides lines, not the avatar.
    EXPECT_NE(bia.env().GetUser(numberOf("Ana")), nullptr); // still there to be seen

    // A link message from an ignored user is dropped. From Caio the items go in pairs of label and
    // address, and the third, unpaired item is dropped.
    bia.kernel->HandleUrl(NoSocket, UrlMsg{0, numberOf("Ana"), {"isca", "http://isca.example/"}});
    bia.kernel->HandleUrl(NoSocket, UrlMsg{0, numberOf("Caio"), {"mapa", "http://mapa.example/", "sobra"}});
    ASSERT_EQ(bia.ui.links.size(), 1u);
    EXPECT_EQ(bia.ui.links[0], (Links{{"mapa", "http://mapa.example/"}})) << "an odd last item is no link";

    // A picture for an object from Ana is not even fetched; the same from Caio is.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((bia.kernel->Dirs().temp / "foto.bmp").string()), "BMP"));
    // handle_count counts engine handles, so a loaded picture adds one.
    const std::size_t handles = bia.kernel->Engine().handle_count();
    // The same Gen adds no handle when it comes from Ana, and one when it comes from Caio.
    bia.module->PClienteGen(GenMsg{0, numberOf("Ana"), 'U', "Gbecker1;foto.bmp"});
    spinFor(100);
    EXPECT_EQ(bia.kernel->Engine().handle_count(), handles);
    bia.module->PClienteGen(GenMsg{0, numberOf("Caio"), 'U', "Gbecker1;foto.bmp"});
    EXPECT_TRUE(spinUntil([&] { return bia.kernel->Engine().handle_count() == handles + 1; }));

    // Asking who Bia is: Caio learns, Ana does not.
    EXPECT_TRUE(ana.core.RequestIdentity("Bia"));
    // Bia does not answer Ana, whom she ignores, and does answer Caio. The 300 ms after Caio's box
    // give Ana's answer time to arrive had it been sent.
    EXPECT_TRUE(caio.core.RequestIdentity("Bia"));
    ASSERT_TRUE(spinUntil([&] { return !caio.ui.boxes.empty(); }));
    spinFor(300);
    EXPECT_TRUE(ana.ui.boxes.empty());
}

TEST_F(EndToEnd, PrivateLinesGoToTheirConversationAndADepartedPersonRefusesTheSend) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    for (Client* c : {&ana, &bia, &caio})
        ASSERT_TRUE(c->join(port));
    // Both must know all four users before private lines can be addressed.
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 4 && bia.connections.Count() == 4; }));
    EXPECT_TRUE(bia.core.SendText("Ana", "oi Ana"));
    EXPECT_TRUE(caio.core.SendText("TODOS", "oi todos"));
    ASSERT_TRUE(spinUntil([&] { return ana.ui.chat.size() == 2; }));
    // Conversations are found without regard to case and are named as the sender's nickname
    // arrived.
    const Conversations::Conversation* withBia = ana.core.Conversations().Find("bia");
    ASSERT_NE(withBia, nullptr);
    EXPECT_EQ(ana.core.Conversations().All().size(), 1u) << "a public line is no conversation";
    EXPECT_EQ(withBia->person, "Bia");
    // One unread line, Bia's; Caio's public line makes no conversation.
    EXPECT_EQ(withBia->unread, 1);

    // The reply, typed in the conversation, reaches Bia alone and privately.
    EXPECT_TRUE(ana.core.SendPrivately(" Bia ", "oi Bia"));          // as the Send command: the name as it is
    ASSERT_TRUE(spinUntil([&] { return bia.ui.chat.size() == 3; })); // her echo, Caio's line, the reply
    EXPECT_EQ(bia.ui.chat[2].second, "< Ana para Bia >: oi Bia");
    withBia = ana.core.Conversations().Find("Bia");
    ASSERT_EQ(withBia->entries.size(), 2u);
    // The reply joins the conversation as the user's own line.
    EXPECT_TRUE(withBia->entries[1].own);
    EXPECT_EQ(withBia->entries[1].text, "oi Bia");
    ana.core.MarkConversationRead("Bia");
    EXPECT_EQ(ana.core.Conversations().Unread(), 0);
    // Bia's side holds both her line and the reply.
    EXPECT_EQ(bia.core.Conversations().Find("Ana")->entries.size(), 2u);
    spinFor(200);
    EXPECT_EQ(caio.ui.chat.size(), 1u) << "Caio heard his own line and nothing private";

    // Bia leaves: a line to her is not sent, and her conversation says so.
    bia.module->UserLeaves();
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 3; }));
    const std::size_t caioHeard = caio.ui.chat.size();
    // With Bia gone the line is not sent. It is still added to her conversation, marked
    // undelivered.
    EXPECT_FALSE(ana.core.SendPrivately("Bia", "ainda a\xED?"));
    withBia = ana.core.Conversations().Find("Bia");
    ASSERT_EQ(withBia->entries.size(), 3u);
    EXPECT_TRUE(withBia->entries[2].undelivered);
    spinFor(200);
    EXPECT_EQ(caio.ui.chat.size(), caioHeard) << "never to somebody else in her place";
}

TEST_F(EndToEnd, ContactsAreAnnouncedWhenTheyArriveAndLeaveAndKeptInTheSettings) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-contacts-" + std::to_string(getpid()));
    fs::create_directories(folder);
    TKernel::Options options = headless();
    // A settings file of its own, so contacts are written and can be read back.
    options.userSettings = folder / "user.ini";
    ClientCore ana(options);
    ana.Profile().SetIdentity({.nickname = "Ana"});
    RecordedUi ui;
    ui.Follow(ana);
    EXPECT_TRUE(ana.SetContact(" bia ", true));
    EXPECT_TRUE(ana.SetContact("Caio", true));
    EXPECT_TRUE(ana.SetContact("CAIO", false));
    EXPECT_FALSE(ana.SetContact("TODOS", true));
    EXPECT_EQ(UserSettings(options.userSettings).Contacts(), std::vector<std::string>{"bia"});
    EXPECT_EQ(Profile(options.userSettings).Contacts(), std::vector<std::string>{"bia"}) << "read back";

    ana.ConnectTo("127.0.0.1", port);
    ASSERT_TRUE(spinUntil([&] { return ana.InWorld(); }));
    Client bia("Bia"), caio("Caio");
    ASSERT_TRUE(bia.join(port));
    ASSERT_TRUE(caio.join(port));
    ASSERT_TRUE(spinUntil([&] { return ana.ConnectionList().Count() == 4; }));
    // The announcement uses the name the avatar arrived with; Caio, no longer a contact, is not
    // announced.
    EXPECT_EQ(ui.contacts, (std::vector<std::pair<std::string, bool>>{{"Bia", true}}));
    EXPECT_EQ(ana.ContactsNow(), (std::vector<ClientCore::ContactNow>{{"Bia", true}}))
        << "as her avatar is named";
    bia.module->UserLeaves();
    ASSERT_TRUE(spinUntil([&] { return ui.contacts.size() == 2; }));
    EXPECT_EQ(ui.contacts[1], (std::pair<std::string, bool>{"Bia", false}));
    // Once she has left, ContactsNow falls back to the name as stored.
    EXPECT_EQ(ana.ContactsNow(), (std::vector<ClientCore::ContactNow>{{"bia", false}}));
    fs::remove_all(folder);
}

TEST_F(EndToEnd, TheConnectionReportsItsStatesAndAMoveRaisesNoAlarm) {
    using S = TdModule::State;
    Client bia("Bia");
    std::vector<S> states;
    // stateChanged is recorded from before the connection, so the first state seen is Connecting.
    QObject::connect(bia.module, &TdModule::stateChanged, [&](S s) { states.push_back(s); });
    std::vector<std::pair<Notice, bool>> notices;
    QObject::connect(&bia.core, &ClientCore::noticed,
                     [&](const ConnectionNotice& n) { notices.emplace_back(n.kind, n.expected); });
    ASSERT_TRUE(bia.join(port));
    EXPECT_EQ(states, (std::vector<S>{S::Connecting, S::LoggingIn, S::InWorld}));
    // Every notice on the one channel, the kernel's Connected too, as the window was told it.
    EXPECT_EQ(notices, (std::vector<std::pair<Notice, bool>>{{Notice::Connecting, false},
                                                             {Notice::Connected, false}}));
    ASSERT_EQ(bia.ui.notices.size(), notices.size());
    // UserDisconnect reports true only between the user's Disconnect and reaching Idle, as the
    // checks below show.
    EXPECT_FALSE(bia.module->UserDisconnect());

    // The server sends Bia elsewhere: every end on the way is expected.
    auto second = startServer();
    // A second server of the same kind on its own port; reconnectUser(1, ...) sends Bia, user 1,
    // there.
    const int secondPort = second->port();
    states.clear();
    notices.clear();
    server->reconnectUser(1, "127.0.0.1:" + std::to_string(secondPort));
    ASSERT_TRUE(spinUntil([&] { return second->users().size() == 2 && bia.module->state() == S::InWorld; }));
    // A move passes through Moving and then a whole new login.
    EXPECT_EQ(states, (std::vector<S>{S::Moving, S::Connecting, S::LoggingIn, S::InWorld}));
    int ends = 0;
    // Every Ended notice during the move is marked expected, so none alarms.
    for (const auto& [kind, expected] : notices)
        if (kind == Notice::Ended) {
            EXPECT_TRUE(expected);
            ++ends;
        }
    EXPECT_GE(ends, 1);

    states.clear();
    bia.core.Disconnect();
    EXPECT_TRUE(bia.module->UserDisconnect());
    ASSERT_TRUE(spinUntil([&] { return bia.module->state() == S::Idle; }));
    // The user's own close passes through ClosedByUser to Idle.
    EXPECT_EQ(states, (std::vector<S>{S::ClosedByUser, S::Idle}));
    EXPECT_FALSE(bia.module->UserDisconnect());
}

TEST_F(EndToEnd, ChoosingAnotherWorldWhileAnAttemptIsUnderWayEndsItQuietly) {
    using S = TdModule::State;
    Client bia("Bia");
    // Nothing listens there; the refusal has not arrived yet when the user picks another world.
    QTcpServer closed;
    // A port closed before use, so an attempt to it would be refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int nobody = closed.serverPort();
    closed.close();
    bia.module->ConnectTo("127.0.0.1", nobody);
    // ConnectTo returns while still Connecting, so the second ConnectTo replaces an attempt that
    // is under way.
    ASSERT_EQ(bia.module->state(), S::Connecting);
    bia.module->ConnectTo("127.0.0.1", port);
    ASSERT_TRUE(spinUntil([&] { return bia.module->state() == S::InWorld; }));
    // The transport ends on the second server's port.
    EXPECT_EQ(bia.module->Transport().Port(), port);
    testing_support::spinFor(200);
    // After 200 ms the abandoned attempt has raised no box and no unexpected end.
    EXPECT_TRUE(bia.ui.boxes.empty());
    for (const auto& [kind, expected] : bia.ui.notices)
        EXPECT_TRUE(kind != static_cast<int>(Notice::Ended) || expected)
            << "an alarm for the abandoned attempt";
}

TEST_F(EndToEnd, AnIdentityRequestIsAnsweredAndShownAndAReplyNobodyAskedForIsDropped) {
    Client ana("Ana"), bia("Bia");
    ASSERT_TRUE(ana.join(port));
    ASSERT_TRUE(bia.join(port));
    // Twenty replies Ana never asked for: no box piles up.
    for (int i = 0; i < 20; ++i)
        bia.kernel->SendGen(2, 2, 'U', EncodeInfoReply(InfoBlock{})); // to Ana, user 1
    // Twenty info replies from Bia with destination 2 (user 1 plus one) reach Ana unrequested, and
    // none opens a box.
    testing_support::spinFor(300);
    EXPECT_TRUE(ana.ui.boxes.empty());
    ASSERT_TRUE(ana.core.RequestIdentity("Bia")); // user 2
    ASSERT_TRUE(spinUntil([&] { return !ana.ui.boxes.empty(); }));
    // The box shows Bia's identity as set in Client; the sex and country numbers given there are
    // shown as words.
    EXPECT_EQ(ana.ui.boxes[0].first, QString::fromUtf8("Informações do usuário Bia"));
    EXPECT_EQ(ana.ui.boxes[0].second,
              QString::fromUtf8("Descrição: gosto de xadrez\nEstado/Local: Recife\nIdade: 30\n"
                                "Nascimento: 31/12/1990\nSexo: Feminino\nPaís: Brasil"));

    // Sex and country left empty in the form travel as -1: the box still shows, without them.
    Identity blank = bia.core.Profile().Identity();
    // -1 in both fields still yields a box, with both values empty.
    blank.sex = blank.country = -1;
    bia.core.Profile().SetIdentity(blank);
    ASSERT_TRUE(ana.core.RequestIdentity("Bia"));
    ASSERT_TRUE(spinUntil([&] { return ana.ui.boxes.size() == 2; }));
    EXPECT_TRUE(ana.ui.boxes[1].second.endsWith(QString::fromUtf8("Sexo: \nPaís: ")));
}

TEST_F(EndToEnd, ALeaveRenumbersBothClientsAndTheLocalIndexFollows) {
    Client ana("Ana"), bia("Bia"), caio("Caio");
    for (Client* c : {&ana, &bia, &caio})
        ASSERT_TRUE(c->join(port));
    ASSERT_TRUE(spinUntil([&] { return bia.connections.Count() == 4; }));
    // Ana, user 1, leaves, and every higher number drops by one.
    ana.module->UserLeaves();
    ASSERT_TRUE(spinUntil([&] { return bia.connections.Count() == 3 && caio.connections.Count() == 3; }));
    for (Client* c : {&bia, &caio}) {
        EXPECT_EQ(c->names(), (std::vector<std::string>{"Zod", "Bia", "Caio"}));
        EXPECT_EQ(c->ui.Recipients(), (std::vector<std::string>{"Zod", "TODOS", "Bia", "Caio"}));
    }
    EXPECT_EQ(bia.env().LocalIndex(), 1);
    EXPECT_EQ(caio.env().LocalIndex(), 2);
    // The leaver's own lists empty too, and her end is marked expected.
    ASSERT_TRUE(spinUntil([&] { return ana.connections.Count() == 0; }));
    EXPECT_EQ(ana.ui.notices.back(), (std::pair<int, bool>{3, true})); // expected: no alarm
    // Caio now speaks as user 2.
    caio.kernel->SendMessage(2, 0, "ainda aqui");
    // Caio, once user 3, now sends as 2 and is still named correctly.
    ASSERT_TRUE(spinUntil([&] { return !bia.ui.chat.empty(); }));
    EXPECT_EQ(bia.ui.chat[0].second, "< Caio para TODOS >: ainda aqui");
}

TEST_F(EndToEnd, LosingTheServerEmptiesEveryList) {
    Client bia("Bia");
    ASSERT_TRUE(bia.join(port));
    // Destroying the server closes every connection.
    server.reset();
    ASSERT_TRUE(spinUntil([&] { return bia.connections.Count() == 0; }));
    EXPECT_EQ(bia.env().Users().Count(), 0);
    EXPECT_EQ(bia.env().Objects().Count(), 0);
    EXPECT_TRUE(bia.ui.Recipients().empty());
    EXPECT_FALSE(bia.ui.messageBoxEnabled);
    EXPECT_FALSE(bia.ui.worldFocused);
    EXPECT_EQ(bia.ui.notices.back(), (std::pair<int, bool>{3, false})); // unexpected: the window warns
    // Lost, unlike the Idle reached through the user's own disconnect.
    EXPECT_EQ(bia.module->state(), TdModule::State::Lost);
}

TEST_F(EndToEnd, ReconnectMovesTheClientToAnotherServer) {
    // The second server starts first; SetUp then replaces the fixture's server with a new one and
    // updates port, so the two ports differ.
    auto second = startServer();
    const int secondPort = second->port();
    SetUp(); // a fresh first server on its own port
    Client bia("Bia");
    ASSERT_TRUE(bia.join(port));
    server->reconnectUser(1, "127.0.0.1:" + std::to_string(secondPort));
    // Two users on the second server: its assistant and Bia.
    ASSERT_TRUE(spinUntil([&] { return second->users().size() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return bia.env().LocalUser() != nullptr && bia.connections.Count() == 2; }));
    // The first server is back to its assistant alone, and the move raised no box.
    EXPECT_EQ(server->users().size(), 1u);
    EXPECT_TRUE(bia.ui.boxes.empty());

    // A place without a port cannot be reached: Bia's lists are emptied before the error box is
    // shown.
    second->reconnectUser(1, "127.0.0.1"); // no port
    ASSERT_TRUE(spinUntil([&] { return !bia.ui.boxes.empty(); }));
    EXPECT_EQ(bia.ui.boxes[0].second, QString::fromUtf8("Erro no restabelecimento da conexão."));
    EXPECT_EQ(bia.connections.Count(), 0); // cleared before the error
}

TEST_F(EndToEnd, GenPicturesAreReadOnlyFromTheTempFolder) {
    Client bia("Bia");
    ASSERT_TRUE(bia.join(port));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((bia.kernel->Dirs().temp / "foto.bmp").string()), "BMP"));
    ASSERT_TRUE(
        picture.save(QString::fromStdString((bia.kernel->Dirs().world / "segredo.bmp").string()), "BMP"));
    const std::size_t handles = bia.kernel->Engine().handle_count();
    // A path out of the temp folder, an absolute path, "..", a missing file and an unknown object
    // load nothing; only a plain name present in temp is loaded.
    for (const char* file : {"../World/segredo.bmp", "/etc/passwd", "..", "nada.bmp"})
        server->showPicture("becker1", file);
    server->showPicture("nobody", "foto.bmp");
    spinFor(150);
    EXPECT_EQ(bia.kernel->Engine().handle_count(), handles); // nothing was loaded
    server->showPicture("becker1", "foto.bmp");
    ASSERT_TRUE(spinUntil([&] { return bia.kernel->Engine().handle_count() == handles + 1; }));
}

TEST_F(EndToEnd, GenPicturesAreFetchedFromTheListHostIntoTheTempFolderFirst) {
    namespace fs = std::filesystem;
    const fs::path remote = fs::temp_directory_path() / ("tivaro-pictures-" + std::to_string(getpid()));
    fs::create_directories(remote);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((remote / "quadro.png").string()), "PNG"));
    // A local FTP server serves remote, and SetPictureHost points the module at it.
    testing_support::FtpServer ftp(remote);
    ASSERT_GT(ftp.port(), 0);
    Client bia("Bia");
    ASSERT_TRUE(bia.join(port));
    bia.module->SetPictureHost(ftp.host());
    const std::size_t handles = bia.kernel->Engine().handle_count();
    // Names that are not plain, and objects that are not there, are not even asked for.
    server->showPicture("becker1", "../quadro.png");
    server->showPicture("nobody", "quadro.png");
    server->showPicture("becker1", "quadro.png");
    // Only the plain name on a known object is fetched, copied into temp and then loaded.
    ASSERT_TRUE(spinUntil([&] { return bia.kernel->Engine().handle_count() == handles + 1; }, 10000));
    EXPECT_EQ(testing_support::readFile(bia.kernel->Dirs().temp / "quadro.png"),
              testing_support::readFile(remote / "quadro.png"));
    // One RETR in all: the other two requests were turned down before any fetch.
    EXPECT_EQ(ftp.commands().filter(QStringLiteral("RETR")), QStringList{QStringLiteral("RETR quadro.png")});
    fs::remove_all(remote);
}

// ---- reconnection -------------------------------------------------------------------------------------

TEST(Reconnection, WaitsGrowToAMinuteTheAlarmIsGivenOnceAndTheUserStopsIt) {
    // A fresh policy has automatic rejoin off: every loss alarms and no timer starts.
    ReconnectPolicy policy;
    EXPECT_TRUE(policy.AlarmsOnLoss()); // off: every loss alarms, nothing is tried
    policy.Lost();
    EXPECT_FALSE(policy.Retrying());
    EXPECT_FALSE(policy.Timer()->isActive());

    policy.SetAutomatic(true);
    // Automatic, but no world chosen yet, so there is nothing to rejoin and no timer.
    policy.Lost(); // nothing chosen yet: nothing to rejoin
    EXPECT_FALSE(policy.Timer()->isActive());
    policy.Chosen({"127.0.0.1", 2000, "Teste"});
    std::vector<int> waits;
    std::vector<bool> alarms;
    // Each loss doubles the wait from 2 s, capped at 60: 2, 4, 8, 16, 32, then 64 cut to 60. Only
    // the first loss of a series alarms.
    for (int loss = 0; loss < 7; ++loss) {
        alarms.push_back(policy.AlarmsOnLoss());
        policy.Lost();
        waits.push_back(policy.Timer()->interval() / 1000);
        EXPECT_TRUE(policy.Timer()->isActive());
    }
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 60, 60}));
    EXPECT_EQ(alarms, (std::vector<bool>{true, false, false, false, false, false, false}));
    // Back in: the next loss alarms again and waits 2 s; the user's disconnect stops the tries.
    policy.Connected();
    // Connected ends the series: the next loss alarms again and waits 2 s.
    EXPECT_TRUE(policy.AlarmsOnLoss());
    policy.Lost();
    EXPECT_EQ(policy.Delay(), 2);
    // Stop halts the timer and the retrying but keeps the last choice.
    policy.Stop();
    EXPECT_FALSE(policy.Timer()->isActive());
    EXPECT_FALSE(policy.Retrying());
    EXPECT_EQ(policy.LastChoice()->world, "Teste"); // still there to rejoin by hand
    // The wait over, the owner is told to connect again.
    bool told = false;
    QObject::connect(&policy, &ReconnectPolicy::tryAgain, [&] { told = true; });
    // Starting the timer with 0 fires tryAgain on the next pass of the event loop.
    policy.Timer()->start(0);
    EXPECT_TRUE(spinUntil([&] { return told; }));
}

TEST_F(EndToEnd, TheCoreRejoinsALostWorldByItselfAndTheUsersDisconnectStopsIt) {
    Client bia("Bia");
    // Automatic rejoin is turned on before entering, so the policy records the world to rejoin.
    bia.core.SetAutomaticRejoin(true);
    std::vector<ConnectionNotice> notices;
    QObject::connect(&bia.core, &ClientCore::noticed,
                     [&](const ConnectionNotice& n) { notices.push_back(n); });
    ASSERT_TRUE(bia.core.EnterAt("127.0.0.1", port, "Teste"));
    ASSERT_TRUE(spinUntil([&] { return bia.core.InWorld(); }));
    EXPECT_EQ(bia.core.RejoinableWorld(), "Teste");
    // The port is saved so a new server can start on the same one after the reset.
    const quint16 at = static_cast<quint16>(port);
    server.reset(); // the world goes away, and comes back
    ASSERT_TRUE(spinUntil([&] { return bia.core.Retrying(); }));
    ASSERT_EQ(notices.back().kind, Notice::Ended);
    EXPECT_TRUE(notices.back().alarm) << "the first loss of a series is told";
    // The first Ended notice alarms and carries the first wait.
    EXPECT_EQ(notices.back().retryIn, ReconnectPolicy::FirstWait);
    server::ServerOptions options;
    options.port = at;
    server = std::make_unique<server::WorldServer>(options, server::WorldDefinition{}, nullptr);
    QString error;
    ASSERT_TRUE(server->listen(error)) << error.toStdString();
    // Up to 15 s for the retry timer to fire and the login to complete.
    ASSERT_TRUE(spinUntil([&] { return bia.core.InWorld() && !bia.core.Retrying(); }, 15000));
    // Lost again, then the user disconnects: no try follows.
    server.reset();
    ASSERT_TRUE(spinUntil([&] { return bia.core.Retrying(); }));
    // Disconnect during the wait stops the retries at once.
    bia.core.Disconnect();
    EXPECT_FALSE(bia.core.Retrying());
}

// ---- the user's own file -------------------------------------------------------------------------------

TEST(UserSettings, EachSectionIsReadAndWrittenKeepingEveryOtherByte) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-user-settings-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "user.ini";
    // A file with CRLF line ends and a comment line before the first section.
    testing_support::writeFile(file, "; meu\r\n[tivaro]\r\nhistorico=50\r\nreconectar=1\r\n[ignorados]\r\n"
                                     "Bia=1\r\nCaio=0\r\n");
    const UserSettings settings(file);
    EXPECT_EQ(settings.HistoryLimit(), 50);
    EXPECT_TRUE(settings.AutoReconnect());
    EXPECT_EQ(settings.Ignored(), std::vector<std::string>{"Bia"});
    // Setting Caio, stored as 0, to 1 rewrites that line in place; "a=b" cannot be a key.
    EXPECT_TRUE(settings.SetIgnored("Caio", true));
    EXPECT_FALSE(settings.SetIgnored("a=b", true)); // cannot be a key: kept for this run only
    // The identity is added as a [userinfo] section at the end, and every earlier byte stays,
    // comment included.
    EXPECT_TRUE(settings.SaveIdentity({"Ana", "1", "10/03/1990", "34", "0", "Recife", "oi; tudo", ""}));
    EXPECT_EQ(
        testing_support::readFile(file),
        "; meu\r\n[tivaro]\r\nhistorico=50\r\nreconectar=1\r\n[ignorados]\r\nBia=1\r\nCaio=1\r\n"
        "[userinfo]\r\nApelido=Ana\r\nSexo=1\r\nAniv=10/03/1990\r\nIdade=34\r\nPais=0\r\nLocal=Recife\r\n"
        "Obs=oi; tudo\r\n");
    EXPECT_EQ(settings.Identity().description, "oi; tudo");
    EXPECT_EQ(settings.Ignored(), (std::vector<std::string>{"Bia", "Caio"}));
    // Missing or malformed values fall back; a file that cannot be written says so.
    testing_support::writeFile(file, "[tivaro]\r\nhistorico=muitos\r\n");
    // "muitos" is no number, so there is no history limit; a missing reconectar reads as false.
    EXPECT_EQ(settings.HistoryLimit(), std::nullopt);
    EXPECT_FALSE(settings.AutoReconnect());
    // The unfocused frame rate defaults to 20, and 0 is allowed. A negative, non-numeric or
    // out-of-range value falls back: 4294967301 is 2^32 + 5 and would read as 5 if wrapped to 32
    // bits.
    const std::pair<const char*, int> rates[] = {{"", 20},
                                                 {"quadros_sem_foco=5", 5},
                                                 {"quadros_sem_foco=0", 0},
                                                 {"quadros_sem_foco=-3", 20},
                                                 {"quadros_sem_foco=rápido", 20},
                                                 {"quadros_sem_foco=4294967301", 20},
                                                 {"quadros_sem_foco=-99999999999", 20}};
    for (const auto& [line, rate] : rates) {
        testing_support::writeFile(file, std::string("[tivaro]\r\n") + line + "\r\n");
        EXPECT_EQ(settings.ReadPreferences().unfocusedFrameRate, rate) << line;
    }
    // With a folder at the settings path, every save returns false.
    const UserSettings blocked(folder); // a folder where the file should be
    EXPECT_FALSE(blocked.SaveIdentity({"Ana", "0", "", "", "0", "", "", ""}));
    EXPECT_FALSE(blocked.SetIgnored("Bia", true));
    fs::remove_all(folder);
}

TEST(UserSettings, PreferencesFallBackToTheirDefaultsAndAreReadBackAsSaved) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-preferences-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "user.ini";
    // Volume 300, sons=talvez, idioma=fr and tamanho_texto=10 are each rejected, leaving every
    // preference at its default.
    testing_support::writeFile(file, "[tivaro]\r\nvolume_sons=300\r\nsons=talvez\r\nidioma=fr\r\n"
                                     "tamanho_texto=10\r\n[contatos]\r\nBia=1\r\n");
    const UserSettings settings(file);
    EXPECT_EQ(settings.ReadPreferences(), Preferences{}) << "out of range: the defaults";
    Preferences chosen;
    chosen.sounds = false;
    chosen.soundVolume = 35;
    chosen.musicVolume = 0;
    chosen.notifications = false;
    chosen.unfocusedFrameRate = 0;
    chosen.language = "en";
    chosen.chatTextSize = 150;
    chosen.showTimes = true;
    chosen.highlightWords = QString::fromUtf8("reunião, festa");
    chosen.spoken.publicLines = false;
    chosen.spoken.presence = false;
    chosen.cues.bump = false;
    chosen.cues.steps = true;
    ASSERT_TRUE(settings.SavePreferences(chosen));
    EXPECT_EQ(settings.ReadPreferences(), chosen);
    Preferences pasted = chosen; // a pasted line break cannot start a line of its own in the file
    // Line breaks in a saved value become blanks, so "[contatos]" stays inside the value and
    // cannot start a section.
    pasted.highlightWords = QStringLiteral("bolo\r\n[contatos]\r\nCaio=1");
    ASSERT_TRUE(settings.SavePreferences(pasted));
    EXPECT_EQ(settings.ReadPreferences().highlightWords, QStringLiteral("bolo [contatos] Caio=1"));
    EXPECT_EQ(settings.ReadPreferences().unfocusedFrameRate, 0);
    EXPECT_EQ(settings.Contacts(), std::vector<std::string>{"Bia"}) << "the other sections stay";
    // Saving to a folder's path fails.
    EXPECT_FALSE(UserSettings(folder).SavePreferences(chosen));
    // Past 32 bits: not a number that wrapped or read as 0 (both volumes silenced).
    testing_support::writeFile(
        file, "[tivaro]\r\nvolume_sons=4294967296\r\nvolume_musica=18446744073709551616\r\n");
    // 4294967296 is 2^32 and 18446744073709551616 is 2^64. Both would wrap to 0, so the defaults
    // are kept instead.
    EXPECT_EQ(settings.ReadPreferences(), Preferences{});
    testing_support::writeFile(file, "[tivaro]\r\nhistorico=4294967396\r\n");
    // 4294967396 is 2^32 + 100, and it is rejected rather than read as 100.
    EXPECT_EQ(settings.HistoryLimit(), std::nullopt);
    fs::remove_all(folder);
}

TEST(Profile, UserIniIsReadOnceAChangeHoldsForTheRunAndIsKeptAndAnnounced) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-profile-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "user.ini";
    testing_support::writeFile(file,
                               "[userinfo]\r\nApelido=Bia\r\nSexo=1\r\nPais=x\r\n[tivaro]\r\nidioma=en\r\n"
                               "mundo=Pra\xE7"
                               "a\r\nconversa=70\r\nhistorico=7\r\nreconectar=1\r\n"
                               "[contatos]\r\nCaio=1\r\n[ignorados]\r\nZe=1\r\n");
    // The file is read once, at construction; Pais=x gives -1.
    Profile profile(file);
    EXPECT_EQ(profile.Identity().nickname, "Bia");
    EXPECT_EQ(profile.Identity().sex, 1);
    EXPECT_EQ(profile.Identity().country, -1) << "a choice that is not a number is none";
    EXPECT_EQ(profile.Prefs().language, "en");
    EXPECT_EQ(profile.LastWorld(), QString::fromUtf8("Praça"));
    EXPECT_EQ(profile.ChatShare(), 70);
    EXPECT_EQ(profile.HistoryLimit(), 7);
    EXPECT_TRUE(profile.AutoReconnect());
    EXPECT_EQ(profile.Contacts(), std::vector<std::string>{"Caio"});
    EXPECT_EQ(profile.Ignored(), std::vector<std::string>{"Ze"});

    // Read once: the file changed behind it is not read again.
    testing_support::writeFile(file, "[tivaro]\r\nidioma=pt\r\n");
    EXPECT_EQ(profile.Prefs().language, "en");

    int announced = 0;
    // The signal fires once per SetPreferences, carrying the new values, and the file is written
    // as well.
    QObject::connect(&profile, &Profile::preferencesChanged, [&](const Preferences& p) {
        ++announced;
        EXPECT_EQ(p.language, "pt");
    });
    Preferences p = profile.Prefs();
    p.language = "pt";
    EXPECT_TRUE(profile.SetPreferences(p));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(UserSettings(file).ReadPreferences().language, "pt");
    // SetIdentity is written too: a fresh Profile on the file reads the same identity back.
    EXPECT_TRUE(profile.SetIdentity({"Ana", "bela", "oi", "Recife", "30", "10/03/1990", 0, 1}));
    EXPECT_EQ(Profile(file).Identity(), (Identity{"Ana", "bela", "oi", "Recife", "30", "10/03/1990", 0, 1}));

    // A file that cannot be written: the change holds for this run, and says it was not kept.
    fs::remove(file);
    // Replacing the file with a folder makes every later write fail.
    fs::create_directories(file);
    // 95 lies above ChatShareRange.high, so the value held is clamped to it even though saving
    // failed.
    EXPECT_FALSE(profile.SetChatShare(95));
    EXPECT_EQ(profile.ChatShare(), Preferences::ChatShareRange.high) << "within its range";
    EXPECT_FALSE(profile.SetContact("Dora", true));
    EXPECT_EQ(profile.Contacts(), (std::vector<std::string>{"Caio", "Dora"}));
    fs::remove_all(folder);
}

//! A headless client's options with a chat page in a folder of its own, gone at the end.
struct ChatFolder {
    // The constructor's remove_all keeps a store from a previous run from adding lines.
    std::filesystem::path folder;
    TKernel::Options options = headless();
    explicit ChatFolder(const char* name)
        : folder(std::filesystem::temp_directory_path() /
                 ("tivaro-" + std::string(name) + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder);
        // The chat page sits in the folder, and ChatLog::StoreOf derives the store's path from it.
        options.chatPage = folder / "HTMLChat" / "chat.html";
    }
    ~ChatFolder() { std::filesystem::remove_all(folder); }
};

TEST(ClientCore, EveryLineShownIsKeptInTheStoreWithItsWorldAndKind) {
    const ChatFolder chat("kept");
    const TKernel::Options& options = chat.options;
    {
        ClientCore core(options);
        core.Profile().SetIdentity({.nickname = "Ana"});
        // EnterAt to a closed port cannot connect, but it still names the world that each line
        // below is stored with.
        QTcpServer closed; // nobody answers there: the world is named all the same
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const int nobody = closed.serverPort();
        closed.close();
        ASSERT_TRUE(core.EnterAt("127.0.0.1", nobody, QString::fromUtf8("Praça")));
        // Events feeds lines straight into the core, as if the kernel had reported them.
        IClientUi& events = CoreInternals::Events(core);
        events.Chat(ChatLine{"Bia", "TODOS", false, 0, "ol\xE1 a todos", false});
        events.Chat(ChatLine{"Bia", "Ana", true, 0, "s\xF3 para voc\xEA", false});
        events.Chat(ChatLine{"Ana", "Bia", true, 0, "oi Bia", true});
        // A TTY line is stored as a Notice with no sender or recipient.
        events.TTY(0, "N\xE3o foi poss\xEDvel desenhar o gr\xE1\x66ico.");
    } // the batch is written as the client closes
    // The store is written as the core is destroyed at the end of the block; a separate reader
    // then sees the four lines oldest first.
    const std::vector<ChatStore::Line> kept =
        ChatStore(ChatLog::StoreOf(options.chatPage), ChatStore::Mode::ReadOnly).All();
    ASSERT_EQ(kept.size(), 4u);
    using K = ChatStore::Kind;
    const std::tuple<QString, QString, QString, K, bool> expected[] = {
        {"Bia", "TODOS", QString::fromUtf8("olá a todos"), K::Public, false},
        {"Bia", "Ana", QString::fromUtf8("só para você"), K::Private, false},
        {"Ana", "Bia", "oi Bia", K::Private, true},
        {"", "", QString::fromUtf8("Não foi possível desenhar o gráfico."), K::Notice, false},
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const ChatStore::Line& l = kept[i];
        EXPECT_EQ(std::tuple(l.sender, l.recipient, l.text, l.kind, l.own), expected[i]) << i;
        EXPECT_EQ(l.world, QString::fromUtf8("Praça")) << i;
    }
}

TEST(MentionRule, TheNameOrAChosenWordWholeWithoutAccentsOrCase) {
    MentionRule rule;
    // The name is trimmed; the word list is split at commas, with empty entries dropped.
    rule.Set(QStringLiteral(" Ana "), QString::fromUtf8("reunião, , C++ ,  festa junina"));
    // A match needs whole words, compared without accents or case: "reuniao" matches, but
    // "reuniões" and "Anamaria" do not. A word ending in a sign, such as "c++", needs no blank
    // after it, and inner blanks must be single, as in the list.
    const std::pair<const char*, bool> cases[] = {
        {"oi, Ana!", true},
        {"ANA, vem ver", true},
        {"\xE2\x80\x8B"
         "ana"
         "\xE2\x80\x8B",
         true}, // between zero-width spaces
        {"Anamaria chegou", false},
        {"banana", false},
        {"ana2", false},
        {"a reuniao comeca", true},
        {"REUNIÃO!", true},
        {"reuniões", false},
        {"quem usa c++?", true},
        {"c++x", true},              // a word that ends in a sign needs no blank after it
        {"a Festa   Junina", false}, // the words as typed, one blank between them
        {"a festa junina", true},
        {"\xEF\xBC\xA1\xEF\xBD\x8E\xEF\xBD\x81 chegou", true}, // full-width letters fold to plain ones
        {"oi a todos", false},
        {"", false},
    };
    for (const auto& [text, mention] : cases)
        EXPECT_EQ(rule.Matches(QString::fromUtf8(text)), mention) << text;
    // Words trims each entry, drops empty ones and keeps an inner blank, as in "c d".
    EXPECT_EQ(MentionRule::Words(QStringLiteral(" a ,b,, c d ,")), (QStringList{"a", "b", "c d"}));

    MentionRule none;
    none.Set(QString(), QStringLiteral(" , "));
    EXPECT_FALSE(none.Matches(QStringLiteral("oi"))) << "no name yet, no words: nothing is a mention";
    MentionRule many; // a pasted list: at most MostWords words, each cut to LongestWord
    QStringList words;
    // 1000 words of at least 302 characters each. Only the first MostWords are kept, each cut to
    // LongestWord, so "w1" plus LongestWord - 2 x's, exactly LongestWord long, matches, while w999
    // was not kept.
    for (int i = 0; i < 1000; ++i)
        words << QStringLiteral("w%1").arg(i) + QString(300, QLatin1Char('x'));
    many.Set(QStringLiteral("Ana"), words.join(QLatin1Char(',')));
    EXPECT_TRUE(many.Matches(QStringLiteral("w1") + QString(MentionRule::LongestWord - 2, QLatin1Char('x'))));
    EXPECT_FALSE(
        many.Matches(QStringLiteral("w999") + QString(MentionRule::LongestWord - 4, QLatin1Char('x'))));
}

TEST(ClientCore, AMentionIsMarkedKeptChimesAndListedWhoeverSaysIt) {
    const ChatFolder chat("mentions");
    TKernel::Options options = chat.options;
    options.userSettings = chat.folder / "user.ini";
    ClientCore core(options);
    // The nickname has an accented letter; matching folds accents, so "lucia" counts.
    core.Profile().SetIdentity({.nickname = QString::fromUtf8("Lúcia")});
    Preferences p = core.Profile().Prefs();
    p.highlightWords = QStringLiteral("bolo");
    core.Profile().SetPreferences(p);
    std::vector<Said> heard;
    QObject::connect(&core, &ClientCore::said, [&](const Said& line) { heard.push_back(line); });
    IClientUi& events = CoreInternals::Events(core);
    // A marked line plays MentionCue.
    SoundPlayer& sounds = CoreInternals::Kernel(core).Sounds();
    events.Chat(ChatLine{"Bia", "TODOS", false, 0, "oi lucia!", false});
    EXPECT_EQ(sounds.lastCue().filename(), ClientCore::MentionCue);
    EXPECT_TRUE(std::filesystem::is_regular_file(sounds.lastCue())) << "the media tree has the chime";
    events.Chat(ChatLine{"Bia", "TODOS", false, 0, "tem BOLO", false});
    events.Chat(ChatLine{"Caio", "L\xFA\x63ia", true, 0, "Oi, L\xFA\x63ia", false});
    events.Chat(ChatLine{"Bia", "TODOS", false, 0, "oi a todos", false});
    // Her own line, and one whose sender equals her name apart from case, are never mentions.
    events.Chat(ChatLine{"L\xFA\x63ia", "TODOS", false, 0, "sou a L\xFA\x63ia", true}); // her own
    events.Chat(
        ChatLine{"l\xFA\x63ia", "TODOS", false, 0, "lucia de novo", false}); // hers, as the world compares
    std::vector<bool> marks;
    for (const Said& line : heard)
        marks.push_back(line.mention);
    // Marked in order: her name, the chosen word in capitals, her name in a private line; the last
    // three are not marked.
    EXPECT_EQ(marks, (std::vector<bool>{true, true, true, false, false, false}));
    ASSERT_NE(core.Conversations().Find("Caio"), nullptr);
    EXPECT_TRUE(core.Conversations().Find("Caio")->entries.back().mention);

    p.highlightWords.clear(); // words no longer chosen mark no new line; the kept ones stay
    core.Profile().SetPreferences(p);
    events.Chat(ChatLine{"Bia", "TODOS", false, 0, "mais bolo", false});
    EXPECT_FALSE(heard.back().mention);
    // Flushed so the store's mention list includes every line so far.
    core.ChatLog()->Store().Flush();
    std::vector<QString> listed;
    for (const ChatStore::Line& l : core.ChatLog()->Store().Mentions({}, 10))
        listed.push_back(l.text);
    // Only the three marked lines, newest first; the later "mais bolo" was never marked.
    EXPECT_EQ(listed, (std::vector<QString>{QString::fromUtf8("Oi, Lúcia"), "tem BOLO", "oi lucia!"}))
        << "newest first";
    EXPECT_EQ(core.ChatLog()->Store().Mentions(QStringLiteral("bolo"), 10).size(), 1u) << "searched within";
    // Search results come newest first, so back() is the oldest "lucia" match, the first line,
    // still marked.
    EXPECT_TRUE(core.ChatLog()->Store().Search(QStringLiteral("lucia"), 10).back().mention);
    EXPECT_FALSE(core.ChatLog()->Store().Search(QStringLiteral("todos"), 10).front().mention);
}

TEST(ClientCore, PrivateConversationsComeBackAfterARestartWithWhatWasUnread) {
    const ChatFolder chat("talks");
    const TKernel::Options& options = chat.options;
    {
        ClientCore core(options);
        core.Profile().SetIdentity({.nickname = "Ana"});
        IClientUi& events = CoreInternals::Events(core);
        // Two private lines from Bia and one of the user's own, then marked read; one more arrives
        // after that.
        events.Chat(ChatLine{"Bia", "Ana", true, 0, "um", false});
        events.Chat(ChatLine{"Bia", "Ana", true, 0, "dois", false});
        events.Chat(ChatLine{"Ana", "Bia", true, 0, "oi Bia", true});
        core.MarkConversationRead("bia"); // seen so far
        events.Chat(ChatLine{"Bia", "Ana", true, 0, "tr\xEAs", false});
        events.Chat(ChatLine{"Caio", "Ana", true, 0, "e a\xED?", false});
        events.Chat(ChatLine{"Caio", "TODOS", false, 0, "p\xFA\x62lica", false}); // no conversation
        // LinesKeptAcrossARestart + 20 lines from Dora make her conversation the latest and exceed
        // what is restored.
        for (int i = 0; i < ClientCore::LinesKeptAcrossARestart + 20; ++i)
            events.Chat(ChatLine{"Dora", "Ana", true, 0, std::to_string(i), false});
        core.MarkConversationRead("Dora");
    }
    ClientCore again(options);
    const Conversations& talks = again.Conversations();
    ASSERT_EQ(talks.All().size(), 3u);
    // The order after the restart matches the order before it.
    EXPECT_EQ(talks.All()[0]->person, "Dora") << "the latest first, as before";
    const Conversations::Conversation* bia = talks.Find("Bia");
    ASSERT_NE(bia, nullptr);
    std::vector<QString> texts;
    for (const auto& e : bia->entries)
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<QString>{"um", "dois", "oi Bia", QString::fromUtf8("três")}));
    EXPECT_TRUE(bia->entries[2].own);
    // Only the line that came after the read mark is unread.
    EXPECT_EQ(bia->unread, 1) << "what came after she was read";
    EXPECT_EQ(talks.Find("caio")->unread, 1);
    // Dora's conversation comes back with its last LinesKeptAcrossARestart lines, the newest
    // numbered LinesKeptAcrossARestart + 19, and none of them unread.
    EXPECT_EQ(talks.Find("Dora")->entries.size(),
              static_cast<std::size_t>(ClientCore::LinesKeptAcrossARestart));
    EXPECT_EQ(talks.Find("Dora")->entries.back().text,
              QString::number(ClientCore::LinesKeptAcrossARestart + 19));
    EXPECT_EQ(talks.Find("Dora")->unread, 0);
}

TEST(UserSettings, HowLongTheChatIsKeptReadsAsOfferedAndAnythingElseAsForEver) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-keep-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "user.ini";
    // Only the offered day counts and the two words read as themselves; 45, 0, -1 and x all read
    // as keeping for ever.
    const std::pair<const char*, int> cases[] = {{"sempre", Preferences::KeepForEver},
                                                 {"nunca", Preferences::KeepNothing},
                                                 {"30", 30},
                                                 {"90", 90},
                                                 {"365", 365},
                                                 {"45", Preferences::KeepForEver},
                                                 {"0", Preferences::KeepForEver},
                                                 {"-1", Preferences::KeepForEver},
                                                 {"x", Preferences::KeepForEver}};
    for (const auto& [kept, days] : cases) {
        testing_support::writeFile(file, std::string("[tivaro]\r\nguardar_conversas=") + kept + "\r\n");
        EXPECT_EQ(UserSettings(file).ReadPreferences().keepDays, days) << kept;
    }
    // Each offered value saves and reads back unchanged.
    for (const int days : Preferences::KeepDays) {
        Preferences p;
        p.keepDays = days;
        ASSERT_TRUE(UserSettings(file).SavePreferences(p));
        EXPECT_EQ(UserSettings(file).ReadPreferences().keepDays, days);
    }
    fs::remove_all(folder);
}

TEST(ClientCore, TheChatIsKeptForItsDaysOrNotAtAllAndEverythingKeptCanBeErased) {
    const ChatFolder chat("privacy");
    const TKernel::Options& options = chat.options;
    const fs::path store = ChatLog::StoreOf(options.chatPage);
    {
        ChatStore old(store); // a line from a hundred days ago, and one from yesterday
        const qint64 day = 24LL * 60 * 60 * 1000, now = QDateTime::currentMSecsSinceEpoch();
        old.Add({now - 100 * day, "Praça", "Bia", "TODOS", "antiga"});
        old.Add({now - day, "Praça", "Bia", "TODOS", "recente"});
    }
    ClientCore core(options);
    Preferences p = core.Profile().Prefs();
    p.keepDays = 90;
    // Setting 90 days deletes the 100-day line at once.
    core.Profile().SetPreferences(p);
    // texts flushes the core's store and then reads the file through a separate reader.
    const auto texts = [&] {
        core.ChatLog()->Store().Flush();
        std::vector<QString> all;
        for (const ChatStore::Line& l : ChatStore(store, ChatStore::Mode::ReadOnly).All())
            all.push_back(l.text);
        return all;
    };
    EXPECT_EQ(texts(), std::vector<QString>{"recente"}) << "older than 90 days: gone";
    IClientUi& events = CoreInternals::Events(core);
    // With KeepNothing the new private line is not stored, yet its conversation is shown.
    p.keepDays = Preferences::KeepNothing;
    core.Profile().SetPreferences(p);
    events.Chat(ChatLine{"Bia", "Ana", true, 0, "segredo", false});
    EXPECT_EQ(texts(), std::vector<QString>{"recente"}) << "nothing new kept";
    EXPECT_EQ(core.Conversations().All().size(), 1u) << "the conversation is shown all the same";

    p.keepDays = Preferences::KeepForEver;
    core.Profile().SetPreferences(p);
    // Port 1 only gives a place to enter. Each EnterAt begins a new chat page, and the second
    // moves the first into the history.
    ASSERT_TRUE(core.EnterAt("127.0.0.1", 1, "Praça")); // a page is begun
    events.Chat(ChatLine{"Bia", "Ana", true, 0, "de novo", false});
    ASSERT_TRUE(core.EnterAt("127.0.0.1", 1, "Praça")); // a new page: the old one goes into the history
    ASSERT_FALSE(core.ChatLog()->History().Pages().empty());
    // EraseChatHistory empties the store, the page history and the conversations.
    core.EraseChatHistory();
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(core.ChatLog()->History().Pages().empty());
    EXPECT_TRUE(core.Conversations().All().empty());
}

TEST(ChatImport, ThePagesFromBeforeTheStoreComeInOnceDatedAndInTheirPlaceByTime) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-import-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path page = folder / "HTMLChat" / "chat.html";
    // write builds an old-style chat page line by line, then writes its times file beside it, one
    // time per line.
    const auto write = [&](const std::vector<std::string>& lines, const std::vector<std::string>& times) {
        ChatFile file(page, folder / "GIF", 0);
        file.CreateHTMLChatFile();
        for (const std::string& line : lines)
            file.UpdateHTMLChatFile(5, line);
        file.DestroyHTMLFile();
        std::ofstream out(ChatFile::TimesOf(page), std::ios::binary);
        for (const std::string& t : times)
            out << t << "\n";
    };
    // A conversation put away at 00:30 on the 14th, begun the evening before.
    write({"< Bia para TODOS >: boa noite & <b>at\xE9</b>", "< Ana para Bia>:oi Bia", "Conex\xE3o Falhou!"},
          {"23:50:00", "00:10:00", "00:20:00"});
    // Keep puts the page into the history with its world and the time it was put away.
    ChatHistory history(folder / "HTMLChat" / "history");
    history.Keep(page, QString::fromUtf8("Praça"), QDateTime(QDate(2026, 12, 14), QTime(0, 30)));
    // A file in the history folder that is not a page.
    std::ofstream(folder / "HTMLChat" / "history" / "2026-12-15_10-00-00-000 Junk.html") << "not a page";
    write({"< Caio para TODOS >: mais recente"}, {"09:00:00"}); // the last session's page, not put away
    const fs::path file = ChatLog::StoreOf(page);
    {
        // A line already in the store with the current time, so the imported older lines must sort
        // before it.
        ChatStore live(file); // a line stored already: the past goes before it
        live.Add({QDateTime::currentMSecsSinceEpoch(), "Vila", "Dora", "TODOS", "agora"});
    }
    const std::vector<ChatImport::Page> pages = ChatImport::PagesOf(page, history.Pages());
    ASSERT_EQ(pages.size(), 3u);
    std::vector<int> steps;
    // Run reports 4 lines, three from the kept page and one from the current page. Progress is
    // reported once per page, the junk page included.
    EXPECT_EQ(ChatImport::Run(file, pages, [&](int done, int) { steps.push_back(done); }), 4);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3})) << "the junk page is skipped, and counted";
    // A second run imports nothing.
    EXPECT_EQ(ChatImport::Run(file, pages), 0) << "once";

    const std::vector<ChatStore::Line> all = ChatStore(file, ChatStore::Mode::ReadOnly).All();
    std::vector<QString> texts;
    for (const ChatStore::Line& l : all)
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<QString>{QString::fromUtf8("boa noite & <b>até</b>"), "oi Bia",
                                           QString::fromUtf8("Conexão Falhou!"), "mais recente", "agora"}))
        << "oldest first, the live line last";
    EXPECT_EQ(all[0].sender, "Bia");
    EXPECT_EQ(all[0].kind, ChatStore::Kind::Public);
    EXPECT_EQ(all[0].world, QString::fromUtf8("Praça"));
    // 23:50 is later than the 00:30 at which the page was kept, so it is dated the day before;
    // 00:10 is earlier, so it keeps the same day.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(all[0].time), QDateTime(QDate(2026, 12, 13), QTime(23, 50)))
        << "the evening before it was put away";
    // "< Ana para Bia>", with no blank before >, is the user's own line, stored as own and
    // Private.
    EXPECT_TRUE(all[1].own);
    EXPECT_EQ(all[1].kind, ChatStore::Kind::Private);
    EXPECT_EQ(all[1].recipient, "Bia");
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(all[1].time), QDateTime(QDate(2026, 12, 14), QTime(0, 10)));
    EXPECT_EQ(all[2].kind, ChatStore::Kind::Notice);
    // "bia" finds Bia's public line by its sender and the private line by its recipient and text,
    // newest first.
    const std::vector<ChatStore::Line> found = ChatStore(file, ChatStore::Mode::ReadOnly).Search("bia", 10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "oi Bia") << "newest first";
    fs::remove_all(folder);
}

TEST(Recipients, TheOneWhoLeftWhileChosenIsNobodysPlaceUntilTheyReturnByName) {
    Recipients people;
    // choose selects the row that holds a name.
    const auto choose = [&](const char* name) { people.Choose(people.index(people.Names().indexOf(name))); };
    for (const char* name : {"Ana", "Bia", "Caio"})
        people.Arrived(name);
    EXPECT_EQ(people.Names(), (QStringList{"Ana", "TODOS", "Bia", "Caio"}));
    EXPECT_EQ(people.Chosen(), "TODOS") << "everybody, after the first to enter";
    choose("Bia");
    // Left takes a user's number: 1 is Bia, although she sits at row 2.
    people.Left(1); // Bia, the second to enter
    EXPECT_EQ(people.Chosen(), "") << "never somebody else in her place";
    EXPECT_EQ(people.Departed(), "Bia");
    people.Arrived("Dora");
    EXPECT_EQ(people.Chosen(), "");
    // A return matched by name, ignoring blanks and case, brings the choice back.
    people.Arrived(" bia");
    EXPECT_EQ(people.Chosen(), " bia") << "back, by name";
    EXPECT_EQ(people.Departed(), "");
    people.Left(0); // Ana, the first: TODOS heads the list, the choice stays on Bia
    EXPECT_EQ(people.Names(), (QStringList{"TODOS", "Caio", "Dora", " bia"}));
    EXPECT_EQ(people.Chosen(), " bia");
    people.Clear();
    EXPECT_TRUE(people.Names().isEmpty());
    EXPECT_EQ(people.Chosen(), "");
}

TEST(Conversations, OnePerPersonWhateverTheCaseBoundedAndPublicLinesStayOut) {
    Conversations talks;
    // A public line makes no conversation and returns an empty name.
    EXPECT_EQ(talks.Add(ChatLine{"Bia", "TODOS", false, 8, "oi", false}), "");
    EXPECT_EQ(talks.Add(ChatLine{"Bia", "Ana", true, 8, "oi", false}), "Bia");
    // " bia" joins the existing conversation, which keeps its first spelling.
    EXPECT_EQ(talks.Add(ChatLine{"Ana", " bia", true, 8, "ol\xE1", true}), "Bia");
    EXPECT_EQ(talks.Add(ChatLine{"Caio", "Ana", true, 8, "e a\xED", false}), "Caio");
    ASSERT_EQ(talks.All().size(), 2u);
    EXPECT_EQ(talks.All()[0]->person, "Caio") << "the latest first";
    // Bia's conversation holds one unread line from her and one of the user's own; Unread totals 2
    // across both conversations.
    EXPECT_EQ(talks.Find("BIA")->unread, 1) << "the user's own line is not unread";
    EXPECT_EQ(talks.Unread(), 2);
    // Past KeptLines the oldest lines go, and the last one kept is number KeptLines + 49.
    for (std::size_t i = 0; i < Conversations::KeptLines + 50; ++i)
        talks.Add(ChatLine{"Caio", "Ana", true, 8, std::to_string(i), false});
    EXPECT_EQ(talks.Find("caio")->entries.size(), Conversations::KeptLines);
    EXPECT_EQ(talks.Find("caio")->entries.back().text, QString::number(Conversations::KeptLines + 49));
    // KeptConversations + 5 new conversations push out the ones silent longest, Bia's among them.
    for (std::size_t i = 0; i < Conversations::KeptConversations + 5; ++i)
        talks.Add(ChatLine{"u" + std::to_string(i), "Ana", true, 8, "oi", false});
    EXPECT_EQ(talks.All().size(), Conversations::KeptConversations);
    EXPECT_EQ(talks.Find("Bia"), nullptr) << "the longest silent went";

    // Lines of a megabyte are kept cut, and a conversation keeps a bounded amount of text.
    const std::string huge(1 << 20, 'x');
    // 200 lines of 1 MiB each. Every line is cut to LongestKeptLine characters plus " [...]",
    // older lines go until the byte total fits KeptBytes, and total still counts all 200.
    for (int i = 0; i < 200; ++i)
        talks.Add(ChatLine{"Dora", "Ana", true, 8, huge, false});
    const Conversations::Conversation* dora = talks.Find("Dora");
    EXPECT_EQ(dora->entries.back().text, QString(LongestKeptLine, 'x') + " [...]");
    EXPECT_LE(dora->bytes, Conversations::KeptBytes);
    std::size_t counted = 0;
    for (const auto& e : dora->entries)
        counted += e.bytes;
    EXPECT_EQ(counted, dora->bytes);
    EXPECT_EQ(dora->total, 200u);
}

TEST(WorldDirectory, AChoiceLeadsToItsWorldThenToTheTypedHostOnTheDefaultPort) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-worlds-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The list's first two lines are a banner address and an FTP host; then come triples of name,
    // host and port.
    testing_support::writeFile(folder / "servers.dat",
                               "http://b.example/\r\nftp.example\r\nPraça\r\n10.0.0.1\r\n"
                               "2001\r\nVila\r\n10.0.0.2\r\n2002 \r\nCais\r\n10.0.0.3");
    testing_support::writeFile(folder / "ControlRegTV.ini",
                               "[ControlRegTV]\r\nhttp=http://banner.example/\r\nftp=lista.example\r\n");
    const WorldDirectory worlds(folder / "servers.dat", folder / "ControlRegTV.ini");
    ASSERT_EQ(worlds.Worlds().size(), 3u);
    EXPECT_EQ(worlds.Worlds()[0].name, "Praça");
    EXPECT_EQ(worlds.BannerUrl(), "http://banner.example/"); // the settings, not the list's own two lines
    EXPECT_EQ(worlds.FtpHost(), "lista.example");
    struct Case {
        int index;
        std::string typed;
        std::vector<HostPort> candidates;
    };
    // The chosen entry's host and port come first, then the typed text as a host on port 2000. A
    // port of "2002 " with a trailing blank, a missing port, index -1 or an index past the end
    // leave only the typed host, and an empty box gives nothing.
    const Case cases[] = {
        {0, "Praça", {{"10.0.0.1", 2001}, {"Praça", 2000}}},
        {1, "Vila", {{"Vila", 2000}}},          // "2002 " is not a port
        {2, "Cais", {{"Cais", 2000}}},          // the file ends before the port
        {-1, "10.0.0.9", {{"10.0.0.9", 2000}}}, // typed by hand
        {7, "x", {{"x", 2000}}},                // no such entry
        {0, "", {}},                            // an empty box leads nowhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(worlds.Candidates(c.index, c.typed), c.candidates) << c.index << " " << c.typed;

    // Missing files read as empty, and without a host nothing is fetched.
    WorldDirectory none(folder / "nothing.dat", folder / "nothing.ini");
    // Missing files give no worlds and no FTP host, and Refresh starts no fetch and writes no
    // file.
    EXPECT_TRUE(none.Worlds().empty());
    EXPECT_EQ(none.FtpHost(), "");
    none.Refresh();
    EXPECT_EQ(none.Fetches().Running(), 0);
    EXPECT_FALSE(fs::exists(folder / "nothing.dat"));
    fs::remove_all(folder);
}

TEST(WorldDirectory, TheListIsFetchedForTheNextStartAndItsFirstLinesBecomeTheSettings) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivaro-worlds-ftp-" + std::to_string(getpid()));
    const fs::path remote = folder / "ftp";
    // The remote list has LF line ends and different first two lines.
    testing_support::writeFile(remote / "servers.dat",
                               "http://novo.example/\nftp.novo\nNovo\n127.0.0.1\n2000\n");
    testing_support::FtpServer ftp(remote);
    ASSERT_GT(ftp.port(), 0);
    testing_support::writeFile(folder / "servers.dat", "h\r\nf\r\nVelho\r\n127.0.0.1\r\n2000\r\n");
    testing_support::writeFile(folder / "ControlRegTV.ini",
                               "[ControlRegTV]\r\nhttp=\r\nftp=" + ftp.host() + "\r\n");
    WorldDirectory worlds(folder / "servers.dat", folder / "ControlRegTV.ini");
    // Refresh fetches into servers.dat for the next start; this object keeps the list it already
    // read.
    worlds.Refresh();
    ASSERT_TRUE(testing_support::spinUntil([&] { return worlds.Fetches().Running() == 0; }, 10000));
    EXPECT_EQ(worlds.Worlds()[0].name, "Velho"); // this run keeps what it read
    const WorldDirectory next(folder / "servers.dat", folder / "ControlRegTV.ini");
    ASSERT_EQ(next.Worlds().size(), 1u);
    // The next directory reads the fetched file, and its first two lines become the banner address
    // and the FTP host.
    EXPECT_EQ(next.Worlds()[0].name, "Novo");
    EXPECT_EQ(next.BannerUrl(), "http://novo.example/");
    EXPECT_EQ(next.FtpHost(), "ftp.novo");
    fs::remove_all(folder);
}

TEST(ClientCore, IgnoringHoldsForTheRunWithoutASettingsFileAndNeverTakesEverybody) {
    ClientCore core(headless());
    // Without a settings file SetIgnored returns false, yet the name holds for this run, stored
    // trimmed as "Bia".
    EXPECT_FALSE(core.SetIgnored(" Bia ", true)); // not kept anywhere: this run only
    EXPECT_TRUE(core.IsIgnored("bia"));
    EXPECT_FALSE(core.SetIgnored("TODOS", true));
    EXPECT_FALSE(core.SetIgnored("   ", true));
    EXPECT_EQ(core.Profile().Ignored(), std::vector<std::string>{"Bia"});
    // Removing uses the same comparison without case.
    core.SetIgnored("BIA", false);
    EXPECT_TRUE(core.Profile().Ignored().empty());
}

TEST(ClientCore, PreferencesReachTheMixerAndTheFrameCapAtOnce) {
    TKernel::Options options = headless();
    // A frame rate of 60, which comes back once the unfocused cap is lifted.
    options.frameRate = 60;
    ClientCore core(options);
    SoundPlayer& sounds = CoreInternals::Kernel(core).Sounds();
    Preferences p;
    p.soundVolume = 50;
    p.musicVolume = 25;
    p.unfocusedFrameRate = 5;
    core.Profile().SetPreferences(p);
    sounds.PlayWave("novamsg.wav");
    if (!sounds.audible()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    // Volume 50 of 100 maps to half of MIX_MAX_VOLUME, and 25 to a quarter.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    // Unfocused, the frame rate drops to the cap of 5.
    core.SetFocused(false);
    EXPECT_EQ(core.Environment().FrameRate(), 5);
    p.sounds = false;
    p.unfocusedFrameRate = 0; // no cap: the screen's rate
    core.Profile().SetPreferences(p);
    // Sounds off sets the channel volume to 0 and leaves the music as it was; a cap of 0 means
    // none, so the configured 60 applies.
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(core.Environment().FrameRate(), 60);
    sounds.PlayWave("Coringa");
    EXPECT_FALSE(Mix_Playing(0)) << "silenced sounds are not played";
    core.SetFocused(true);
    EXPECT_EQ(core.Environment().FrameRate(), 60);
}

// ---- the kernel alone --------------------------------------------------------------------------------

TEST(Kernel, ValuesTravelAsHundredthsCutTowardZero) {
    // Values are multiplied by 100 and truncated toward zero: -0.5 gives -50, and ±0.009 gives 0.
    // 0.29 gives 28 because 0.29 × 100 in binary floating point is just under 29.
    const std::pair<double, std::int32_t> cases[] = {{-0.5, -50},  {12.345, 1234}, {0.29, 28},
                                                     {1.239, 123}, {-1.239, -123}, {0.009, 0},
                                                     {-0.009, 0},  {200, 20000}};
    for (const auto& [value, wire] : cases)
        EXPECT_EQ(TKernel::ToWire(value), wire) << value;
}

TEST(Kernel, LoginsSplitAtTheFirstColon) {
    using P = std::pair<std::string, std::string>;
    // The login is trimmed and split at its first colon only; without a colon the nickname is
    // empty and the whole text is the user part.
    EXPECT_EQ(TKernel::SplitLogin("bob:bia"), (P{"bob", "bia"}));
    EXPECT_EQ(TKernel::SplitLogin("  bob:user:x "), (P{"bob", "user:x"}));
    EXPECT_EQ(TKernel::SplitLogin("bob"), (P{"", "bob"}));
}

//! A client without a connection, fed messages by hand.
struct LoneKernel {
    // A core that never connects; messages are handed to the kernel with NoSocket, as if a server
    // had sent them.
    ClientCore core{headless()};
    RecordedUi ui;
    TKernel* kernel = &CoreInternals::Kernel(core);
    TConnectionList& connections = core.ConnectionList();
    LoneKernel() {
        core.Profile().SetIdentity({.nickname = "Ana"});
        ui.Follow(core);
    }
    scene::TEnvironment& env() const { return core.Environment(); }
};

TEST(Kernel, HostileAvatarNamesFallBackAndKeepTheNumberingInStep) {
    LoneKernel k;
    // Ana enters first and is user 0.
    k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Ana:user", "ana"});
    // Each odd avatar name falls back to a usable avatar instead of being refused, so all five
    // still get a user and a model: seven users in all, with Bia as user 6.
    const std::string hostile[] = {std::string(300, 'x'), "../../../../etc/hostname", std::string("a\0b", 3),
                                   "..", ""};
    for (const std::string& avatar : hostile)
        k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Caio:user", avatar});
    k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Bia:user", "bela"});
    ASSERT_EQ(k.connections.Count(), 7);
    EXPECT_EQ(k.env().Users().Count(), k.connections.Count());
    for (int i = 1; i <= 5; ++i)
        EXPECT_NE(k.env().GetUser(i)->GetHandle(), 0u) << i;
    // Later messages still land on the right user.
    k.kernel->HandleMessage(NoSocket, ChatMsg{0, 6, "oi"});
    // Chat from source 6 is shown as Bia's, so no arrival was skipped in the numbering.
    EXPECT_EQ(k.ui.chat.back().second, "< Bia para TODOS >: oi");
    // A Move of 500 hundredths gives step 5.
    k.kernel->HandleMove(NoSocket, MoveMsg{'U', 6, 0, 500});
    EXPECT_EQ(k.env().GetUser(6)->GetStep(), 5);
}

TEST(Kernel, DeparturesLeaveTheRecipientListByPositionAndNeverMoveTheSelection) {
    struct Case {
        std::vector<const char*> entering;
        int selected, leaving; // a row of the list; a user's number
        std::vector<std::string> after;
        int selectedAfter;
    };
    const Case cases[] = {
        // Names that differ only in letter case: the one that left goes, not the first look-alike.
        {{"Ana", "Bia", "bia"}, 3, 2, {"Ana", "TODOS", "Bia"}, -1},
        {{"Ana", "Bia", "bia"}, 2, 2, {"Ana", "TODOS", "Bia"}, 2},
        {{"Ana", "Bia", "bia"}, 3, 1, {"Ana", "TODOS", "bia"}, 2},
        // The first user goes: "TODOS" heads the list, and is not selected in the leaver's place.
        {{"Bia", "Ana", "Caio"}, 0, 0, {"TODOS", "Ana", "Caio"}, -1},
        {{"Bia", "Ana", "Caio"}, 1, 0, {"TODOS", "Ana", "Caio"}, 0},
    };
    for (const Case& c : cases) {
        LoneKernel k;
        for (const char* nick : c.entering)
            k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, nick + std::string(":user"), "ana"});
        k.core.Recipients().Choose(k.core.Recipients().index(c.selected));
        k.kernel->HandleExitUser(NoSocket, ExitUserMsg{c.leaving});
        EXPECT_EQ(k.ui.Recipients(), c.after) << c.leaving;
        EXPECT_EQ(k.ui.Selected(), c.selectedAfter) << c.leaving;
    }
    // After the first user left, the others still leave from their own rows.
    LoneKernel k;
    for (const char* nick : {"Bia", "Ana", "Caio", "caio"})
        k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, nick + std::string(":user"), "ana"});
    k.kernel->HandleExitUser(NoSocket, ExitUserMsg{0});
    k.kernel->HandleExitUser(NoSocket, ExitUserMsg{2}); // "caio", now number 2
    EXPECT_EQ(k.ui.Recipients(), (std::vector<std::string>{"TODOS", "Ana", "Caio"}));
}

TEST(Kernel, APictureSentAgainAndAgainKeepsOneBitmapPerPictureNotPerMessage) {
    LoneKernel k;
    // Counted before any object, so perObject can be measured.
    const std::size_t empty = k.kernel->Engine().handle_count();
    for (const char* object : {"becker1:obj", "bola:obj", "caixa:obj"})
        k.kernel->HandleEnterObj(NoSocket, EnterObjMsg{0, 0, object, "beaker"});
    // The handles each object adds.
    const std::size_t perObject = (k.kernel->Engine().handle_count() - empty) / 3;
    const auto put = [&](const char* file, const QColor& colour) {
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString((k.kernel->Dirs().temp / file).string())));
    };
    put("foto.png", Qt::red);
    put("outra.png", Qt::blue);
    scene::Engine& engine = k.kernel->Engine();
    // Counted after both picture files are written and before either is shown.
    const std::size_t handles = engine.handle_count();
    for (int i = 0; i < 20; ++i) // the same picture, on one object and on several
        for (const char* object : {"becker1", "bola", "becker1"})
            EXPECT_TRUE(k.kernel->ShowPicture(object, "foto.png"));
    // Sixty showings of one file on two objects load a single bitmap.
    EXPECT_EQ(engine.handle_count(), handles + 1);
    EXPECT_EQ(k.env().Pictures().Loaded(), 1u);
    // Another picture on one of them: both stay while each is shown somewhere.
    EXPECT_TRUE(k.kernel->ShowPicture("bola", "outra.png"));
    // A second picture adds a second bitmap.
    EXPECT_EQ(engine.handle_count(), handles + 2);
    // The last object showing a picture takes another, or goes: its bitmap is freed.
    EXPECT_TRUE(k.kernel->ShowPicture("becker1", "outra.png"));
    // bola already shows outra.png; once becker1 takes it too, foto.png is shown nowhere and its
    // bitmap is freed.
    EXPECT_EQ(engine.handle_count(), handles + 1);
    // Object numbers shift after each exit, so number 0 is first becker1 and then bola.
    k.kernel->HandleExitObj(NoSocket, ExitObjMsg{0});          // becker1
    k.kernel->HandleExitObj(NoSocket, ExitObjMsg{0});          // bola
    // Both objects' own handles are gone, and so is outra.png's bitmap, since nothing shows it.
    EXPECT_EQ(engine.handle_count(), handles - 2 * perObject); // and the picture nobody shows
    EXPECT_EQ(k.env().Pictures().Loaded(), 0u);
    // A file written anew under the same name is a new picture, not the old one again.
    EXPECT_TRUE(k.kernel->ShowPicture("caixa", "foto.png"));
    put("foto.png", Qt::green);
    // Moving the file's time 5 s ahead makes it differ from the first write even where timestamps
    // are coarse.
    std::filesystem::last_write_time(k.kernel->Dirs().temp / "foto.png",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_TRUE(k.kernel->ShowPicture("caixa", "foto.png"));
    // One loaded: the new picture replaced the old one on caixa.
    EXPECT_EQ(k.env().Pictures().Loaded(), 1u);
    k.kernel->ResetWorld();
    EXPECT_EQ(k.env().Pictures().Loaded(), 0u);
}

TEST(Kernel, ABurstOfArrivalsAndDeparturesLeavesNothingBehind) {
    LoneKernel k;
    k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Ana:user", "ana"});
    // Each avatar's model and skin are loaded once and kept for the next to wear them.
    for (const char* avatar : {"bela", "caio"}) {
        // Each avatar enters and leaves once before counting, so its model and skin are already
        // kept and are not counted as new handles.
        k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Bia:user", avatar});
        k.kernel->HandleExitUser(NoSocket, ExitUserMsg{1});
    }
    // Tags for the users present are made before the files are counted.
    k.env().MakeNameTags();
    scene::Engine& engine = k.kernel->Engine();
    const std::size_t handles = engine.handle_count();
    const auto recipients = k.ui.Recipients();
    const auto tags = [&] {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(k.kernel->Dirs().nameTags))
            ++files;
        return files;
    };
    const std::size_t tagFiles = tags();
    constexpr int Burst = 2000;
    // The arrivals alternate between the two avatars.
    for (int i = 0; i < Burst; ++i)
        k.kernel->HandleEnterUser(
            NoSocket, EnterUserMsg{0, 0, "visitante" + std::to_string(i) + ":user", i % 2 ? "bela" : "caio"});
    EXPECT_EQ(k.env().Users().Count(), Burst + 1);
    EXPECT_EQ(k.ui.Recipients().size(), recipients.size() + Burst);
    // An arrival makes no tag: they are made as the world is drawn, a few milliseconds a frame.
    spinFor(100);
    EXPECT_FALSE(k.env().GetUser(1)->NameTagMade());
    // RenderFrame returns true while tags remain; one frame made user 1's tag but not the last
    // user's.
    EXPECT_TRUE(k.env().RenderFrame()) << "tags are left for the next frames";
    EXPECT_TRUE(k.env().GetUser(1)->NameTagMade());
    EXPECT_FALSE(k.env().GetUser(Burst)->NameTagMade());
    k.env().MakeNameTags(); // the rest, as the frames after would
    ASSERT_TRUE(k.env().GetUser(Burst)->NameTagMade());
    EXPECT_EQ(tags(), tagFiles + Burst);
    // At each step users 0 to i are present. Odd i removes user i, the last; even i removes user 1
    // at the front, so the lists shrink from both ends.
    for (int i = Burst; i >= 1; --i) // from the last, and from the front
        k.kernel->HandleExitUser(NoSocket, ExitUserMsg{i % 2 ? i : 1});
    EXPECT_EQ(k.env().Users().Count(), 1);
    // Every handle of the burst is gone, and the recipient list is as it was before.
    EXPECT_EQ(engine.handle_count(), handles);
    EXPECT_EQ(k.ui.Recipients(), recipients);
    EXPECT_EQ(tags(), tagFiles); // no name-tag picture left on the disk
}

TEST(Kernel, MessagesForUnknownNumbersAreDroppedAndChangeNothing) {
    LoneKernel k;
    k.kernel->HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Ana:user", "ana"});
    // 5 and -1 name nobody: Ana, user 0, is alone.
    k.kernel->HandleExitUser(NoSocket, ExitUserMsg{5});
    k.kernel->HandleExitUser(NoSocket, ExitUserMsg{-1});
    // Destination 3 means user 2, who is absent; source 4 is absent too.
    k.kernel->HandleMessage(NoSocket, ChatMsg{3, 0, "to nobody"});
    k.kernel->HandleMessage(NoSocket, ChatMsg{0, 4, "from nobody"});
    // A Pos for user 9 and a Status for object 0, with no objects present, are dropped.
    k.kernel->HandlePos(NoSocket, PosMsg{0, 'U', 9, 0, 0, 0, 0, 100, 0, 0});
    k.kernel->HandleStatus(NoSocket, StatusMsg{0, 'O', 0, 3});
    EXPECT_EQ(k.connections.Count(), 1);
    EXPECT_EQ(k.env().Users().Count(), 1);
    EXPECT_TRUE(k.ui.chat.empty());
}

TEST(Kernel, HeldKeysActOnceAndOtherKeysAreLeftToTheWindow) {
    LoneKernel k;
    TKernel& kernel = *k.kernel;
    kernel.HandleEnterUser(NoSocket, EnterUserMsg{0, 0, "Ana:user", "ana"});
    scene::TUserLocal& ana = *kernel.Environment().LocalUser();

    // Up sets step -200 and reports the key as handled.
    EXPECT_TRUE(kernel.KeyDown(Key::Up));
    EXPECT_EQ(ana.GetStep(), -200);
    // Up and Down are a pair: the second, pressed while the first is held, changes nothing, and
    // releasing either one stops the walk.
    EXPECT_TRUE(kernel.KeyDown(Key::Down)); // Up still held: nothing
    EXPECT_EQ(ana.GetStep(), -200);
    kernel.KeyUp(Key::Down); // releasing either of the pair stops the walk
    EXPECT_EQ(ana.GetStep(), 0);
    // Left sets turn 6; releasing Right, its pair, stops the turn.
    kernel.KeyDown(Key::Left);
    EXPECT_EQ(ana.GetTurn(), 6);
    kernel.KeyUp(Key::Right);
    EXPECT_EQ(ana.GetTurn(), 0);

    // Page Up, Page Down and End are handled by the kernel.
    for (const int key : {Key::PageUp, Key::PageDown, Key::End})
        EXPECT_TRUE(kernel.KeyDown(key)) << key;
    for (const int key : {int('A'), 16 /* Shift */, 36 /* Home */, 13 /* Enter */})
        EXPECT_FALSE(kernel.KeyDown(key)) << key; // the window types them into the message box
}

// ---- the banner boards ------------------------------------------------------------------------------------

struct Banners : testing::Test {
    // The pictures live in a folder of their own that holds banner1.jpg; remote is the FTP
    // server's root.
    std::filesystem::path jpg =
        std::filesystem::temp_directory_path() / ("tivaro-banners-" + std::to_string(getpid()));
    std::filesystem::path remote = jpg / "remote";
    // The headless core's engine provides the Banner1 board checked below.
    ClientCore core{headless()};
    scene::Engine& engine = CoreInternals::Kernel(core).Engine();

    Banners() {
        std::filesystem::create_directories(remote);
        picture(jpg / "banner1.jpg", Qt::red);
    }
    ~Banners() override { std::filesystem::remove_all(jpg); }
    static void picture(const std::filesystem::path& file, QColor colour) {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPEG"));
    }
};

TEST_F(Banners, AChosenWorldShowsThePictureOnDiskAtOnceAndABadFileLeavesTheBoardsAsTheyWere) {
    ASSERT_NE(engine.object_get_object_using_name("Banner1"), 0u);
    TOutdoorBanners banners(engine, jpg);
    // Start loads the picture on disk at once and starts the 90 s refresh timer.
    banners.Start();
    const scene::Handle first = banners.BannerBitmap();
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(banners.tmrLoadOutdoor().isActive());
    EXPECT_EQ(banners.tmrLoadOutdoor().interval(), 90000);

    const std::size_t handles = engine.handle_count();
    // An update loads a new bitmap and frees the old one: a new handle, the same count.
    banners.UpdateWorldBanners(); // a new picture replaces the old: one bitmap all along
    EXPECT_NE(banners.BannerBitmap(), first);
    EXPECT_EQ(engine.handle_count(), handles);

    const scene::Handle shown = banners.BannerBitmap();
    std::string jpeg = testing_support::readFile(jpg / "banner1.jpg");
    // A JPEG cut after 30 bytes, 2000 bytes of one value and an empty file each fail to load,
    // leaving the shown bitmap and the count unchanged.
    for (const std::string& bad : {jpeg.substr(0, 30), std::string(2000, '\xff'), std::string()}) {
        testing_support::writeFile(jpg / "banner1.jpg", bad);
        banners.UpdateWorldBanners();
        EXPECT_EQ(banners.BannerBitmap(), shown);
        EXPECT_EQ(engine.handle_count(), handles);
    }
    // A missing file also leaves the board as it was.
    std::filesystem::remove(jpg / "banner1.jpg");
    banners.UpdateWorldBanners();
    EXPECT_EQ(banners.BannerBitmap(), shown);
}

TEST_F(Banners, AWorldWithoutBoardsStillLoadsThePicture) {
    // An engine with default options and no world, so there is no Banner1 board.
    scene::Engine bare{scene::EngineOptions{}}; // no world loaded: no boards
    TOutdoorBanners banners(bare, jpg);
    banners.Start();
    EXPECT_NE(banners.BannerBitmap(), 0u);
}

TEST_F(Banners, EachTickShowsThePictureFetchedAtTheLastAndNoneIsFetchedAfterDisconnecting) {
    picture(remote / "banner1.jpg", Qt::green);
    testing_support::FtpServer ftp(remote);
    ASSERT_GT(ftp.port(), 0);
    TOutdoorBanners banners(engine, jpg);
    // Fetches use the local FTP server, and the timer is shortened to 100 ms so ticks come
    // quickly.
    banners.SetFtpAccount(FtpAccount{ftp.host()});
    banners.tmrLoadOutdoor().setInterval(100);
    banners.Start();
    const auto fetched = [&] { return ftp.commands().filter(QStringLiteral("RETR banner1.jpg")).size(); };
    ASSERT_TRUE(spinUntil([&] { return fetched() >= 1; }, 10000));
    // Each tick fetches banner1.jpg into the local folder.
    ASSERT_TRUE(spinUntil([&] {
        return testing_support::readFile(jpg / "banner1.jpg") ==
               testing_support::readFile(remote / "banner1.jpg");
    }));
    // The transfer asks for 8-bit bytes.
    EXPECT_TRUE(ftp.commands().contains(QStringLiteral("TYPE L 8")));
    banners.Stop();
    // Stop halts the timer; once the fetch under way ends, 400 ms, four intervals, bring no new
    // RETR.
    spinUntil([&] { return banners.Fetches().Running() == 0; });
    const qsizetype after = fetched();
    spinFor(400);
    EXPECT_EQ(fetched(), after);
}

} // namespace
} // namespace tivaro::world
