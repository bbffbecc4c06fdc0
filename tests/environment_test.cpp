/*
 * Drives a TEnvironment built over a media copy's World.wld and checks what each scene action
 * reports, sends or asks, through a Recorder that takes the place of its kernel reports, world
 * sender and user dialogs. The World fixture creates the engine, the media dirs and the
 * environment, then sets the step factor to 1. Most tests call local() first, which adds and
 * places the local user and clears the reports that arrival produced. Walking, turning, placement
 * and object moves are judged by the kinds and values of the recorded reports after StepWorld
 * ticks, and menus by what their onClick commands send. The Pumped fixture instead runs the render
 * pump under a live event loop and counts the frames it draws.
 */
#include "loopback.h"
#include "media_copy.h"
#include "scene/environment.h"
#include "scene/render_pump.h"
#include "scene/special_entities.h"
#include "scene/user_local.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <variant>

namespace tivaro::scene {
namespace {

namespace fs = std::filesystem;
using testing_support::mediaCopy;

// One recorded report call, with the fields its kind does not carry left at zero: Move and Turn
// fill index and value, Pos fills index, location and direction, and Reloc also sets elemType.
struct Report {
    std::string kind;
    int index = 0;
    double value = 0;
    Vec3 location, direction;
    char elemType = 0;
};

//! Records what the scene reports and sends; answers questions from a script.
struct Recorder : IKernelReports, IWorldSender, IUserDialogs {
    std::vector<Report> reports;
    // Each SendGen or SendMessage call is flattened to one string, destiny first, so expectations
    // compare whole lines.
    std::vector<std::string> sent;
    std::vector<QString> messages;
    // Answers for AskText are consumed front first; a nullopt entry acts as a cancelled dialog.
    std::vector<std::optional<QString>> answers;
    QString lastCaption, lastPrompt;
    //! Runs while a question is open, as the world goes on under a modal dialog.
    std::function<void()> whileAsking;

    void ReportMove(int i, double v) override { reports.push_back({"Move", i, v, {}, {}, 0}); }
    void ReportTurn(int i, double v) override { reports.push_back({"Turn", i, v, {}, {}, 0}); }
    void ReportPos(int i, Vec3 l, Vec3 d) override { reports.push_back({"Pos", i, 0, l, d, 0}); }
    void ReportReloc(char t, int i, Vec3 l, Vec3 d) override { reports.push_back({"Reloc", i, 0, l, d, t}); }
    // The char type is appended to a std::string, so destiny 3, number 1, type 'U' and msg "IR"
    // give "Gen 3 1 U IR".
    void SendGen(int destiny, int number, char type, const std::string& msg) override {
        sent.push_back("Gen " + std::to_string(destiny) + " " + std::to_string(number) + " " + type + " " +
                       msg);
    }
    // SendMessage takes number before destiny but records destiny first, the same order as
    // SendGen.
    void SendMessage(int number, int destiny, const std::string& msg) override {
        sent.push_back("Chat " + std::to_string(destiny) + " " + std::to_string(number) + " " + msg);
    }
    std::optional<QString> AskText(const QString& caption, const QString& prompt) override {
        lastCaption = caption, lastPrompt = prompt;
        // The hook runs before the answer is taken, so the world can change between a command
        // asking and it using the reply.
        if (whileAsking) whileAsking();
        // An empty queue answers nullopt, just as a cancelled dialog would.
        auto a = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    // Keeps only the kinds, in call order, so a test can match the whole sequence of report types
    // in one comparison.
    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (const Report& r : reports)
            k.push_back(r.kind);
        return k;
    }
};

struct World : testing::Test {
    Engine engine{EngineOptions{}};
    MediaDirs dirs = MediaDirs::under(mediaCopy());
    Recorder rec;
    std::unique_ptr<TEnvironment> env;

    World() {
        // The same Recorder is passed as each of the three interfaces, so reports, sends and
        // dialogs all land in one object.
        EnvironmentHost host{&rec, &rec, &rec, nullptr, false};
        env = std::make_unique<TEnvironment>(engine, dirs, host, (dirs.world / "World.wld").string(),
                                             (dirs.world / "bitmaps").string());
        env->SetStepFactor(1.0); // as once the login is accepted
    }
    //! The local user, placed at (x, y) facing direction.
    TUserLocal& local(double x, double y, Vec3 direction) {
        // The user is added at the origin and then placed, so the Pos that the placement produces
        // is among the reports cleared below.
        env->AddLocalUser("Ana", {0, 0, 0}, {1, 0, 0}, "ana", "ana");
        env->PlaceUser(env->LocalIndex(), {x, y, 0}, direction);
        rec.reports.clear();
        return *env->LocalUser();
    }
    // The model height of the local user; a standing avatar's centre is expected at half of it
    // above the ground.
    double h() const { return env->LocalUser()->MD2Body().Height(); }
};

// With Zod, Ana and Caio at 0, 1 and 2, removing index 0 shifts Ana to 0. Removing index 1 then
// drops Caio, and a further removal at 1 is out of range with only Ana left.
TEST_F(World, LocalIndexFollowsAddsAndRemovesAndKindsPickTheClass) {
    env->AddRemoteUser("Zod", {}, {1, 0, 0}, "zod", "zod", "bia");
    env->AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
    env->AddRemoteUser("Caio", {}, {1, 0, 0}, "caio", "caio", "bio");
    EXPECT_EQ(env->LocalIndex(), 1);
    // Kind "bia" yields a TVirtualBia and "bio" a TRemoteUser, so the class follows the kind
    // argument.
    EXPECT_NE(dynamic_cast<TVirtualBia*>(env->GetUser(0)), nullptr);
    EXPECT_NE(dynamic_cast<TRemoteUser*>(env->GetUser(2)), nullptr);
    EXPECT_EQ(env->CurrentCamera(), env->RenderCamera());
    env->RemoveUser(0);
    EXPECT_EQ(env->LocalIndex(), 0);
    env->RemoveUser(1);
    EXPECT_EQ(env->LocalIndex(), 0);
    EXPECT_EQ(env->IndexOfUser("Ana"), 0);
    EXPECT_EQ(env->IndexOfUser("Caio"), -1);
    EXPECT_THROW(env->RemoveUser(1), EListError);
}

// WalkLocal(-1) reports Move -200 at once, and the two ticks move the avatar without reporting. A
// step of -200 goes along the facing, so y runs from -2000 to -1600, and WalkLocal(0) reports Move
// 0 and then the resulting Pos.
TEST_F(World, WalkingReportsMoveThenMoveZeroAndPos) {
    TUserLocal& ana = local(0, -2000, {0, 1, 0});
    env->WalkLocal(-1);
    env->StepWorld();
    env->StepWorld();
    env->WalkLocal(0);
    ASSERT_EQ(rec.kinds(), (std::vector<std::string>{"Move", "Move", "Pos"}));
    EXPECT_EQ(rec.reports[0].value, -200);
    EXPECT_EQ(rec.reports[1].value, 0);
    EXPECT_NEAR(rec.reports[2].location.y, -1600, 1e-6);  // two steps of 200 along its facing
    EXPECT_NEAR(rec.reports[2].location.z, h() / 2, 1.0); // half the height of the frame it stands in
    EXPECT_EQ(ana.MD2Body().CurrentSequence(), &ana.SequenceName(Sequence::Stand));

    rec.reports.clear();
    // At step factor 1 a turn input of 1.0 is reported as 6 degrees. One tick turns the +y facing
    // so that direction x becomes -sin 6°.
    env->TurnLocal(1.0);
    env->StepWorld(); // turning while standing probes a move of no length
    env->TurnLocal(0.0);
    ASSERT_EQ(rec.kinds(), (std::vector<std::string>{"Turn", "Turn", "Pos"}));
    EXPECT_EQ(rec.reports[0].value, 6.0);
    EXPECT_NEAR(rec.reports[2].direction.x, -std::sin(6 * M_PI / 180), 1e-9); // turned left
}

// Placed 150 short of the pedestal and facing +x, one 200 step would enter it. The tick reports
// Move 0 and a 'U' Reloc at the unchanged x, and the avatar stops and stands.
TEST_F(World, AWallStopsTheWalkWithMoveZeroAndReloc) {
    TUserLocal& ana = local(-6150, 0, {1, 0, 0}); // the pedestal begins at x = -6000
    env->WalkLocal(-1);
    rec.reports.clear();
    env->StepWorld();
    ASSERT_EQ(rec.kinds(), (std::vector<std::string>{"Move", "Reloc"}));
    EXPECT_EQ(rec.reports[0].value, 0);
    EXPECT_EQ(rec.reports[1].elemType, 'U');
    EXPECT_NEAR(rec.reports[1].location.x, -6150, 1e-6);
    EXPECT_EQ(ana.GetStep(), 0);
    EXPECT_EQ(ana.MD2Body().CurrentSequence(), &ana.SequenceName(Sequence::Stand));

    // Turning while walking probes a whole step ahead: blocked, it stops the walk and does not turn.
    env->SetUserStep(env->LocalIndex(), -200);
    // Sets the walk and a 6-degree turn directly, without the reports that WalkLocal and TurnLocal
    // would make.
    env->SetUserTurn(env->LocalIndex(), 6);
    rec.reports.clear();
    // Called directly rather than through a tick: the probe ahead hits the pedestal, so only Move
    // 0 is reported and the direction's x stays 1.
    ana.Turn();
    ASSERT_EQ(rec.kinds(), (std::vector<std::string>{"Move"}));
    EXPECT_NEAR(ana.GetDirection().x, 1, 1e-9);
}

// Beyond the walls, placement still puts the centre at h/2. Stepping into empty space neither
// moves the avatar nor reports, and it does not clear the step of 200.
TEST_F(World, OffTheEdgeOfTheWorldItWalksInPlaceAndSaysNothing) {
    TUserLocal& ana = local(8600, 0, {-1, 0, 0}); // outside the walls: no floor below
    EXPECT_NEAR(ana.GetLocation().z, h() / 2, 1e-6);
    env->SetUserStep(env->LocalIndex(), 200); // walking away from the wall, into nothing
    env->StepWorld();
    env->StepWorld();
    EXPECT_TRUE(rec.reports.empty());
    EXPECT_NEAR(ana.GetLocation().x, 8600, 1e-6);
    EXPECT_EQ(ana.GetStep(), 200);
}

// Twelve ticks of -200 from y 1000 facing +y never lower the ground level. The ground ends at the
// terrace's 360, with the centre at 360 plus half the height and no Reloc on the way.
TEST_F(World, StepsAreClimbedAndTheFloorIsFollowed) {
    TUserLocal& ana = local(4800, 1000, {0, 1, 0}); // south of the steps, facing them
    env->WalkLocal(-1);
    std::vector<double> grounds;
    for (int tick = 0; tick < 12; ++tick) {
        env->StepWorld();
        grounds.push_back(ana.GroundLevel());
    }
    EXPECT_EQ(grounds.front(), 0);
    EXPECT_EQ(grounds.back(), 360); // up on the terrace
    for (std::size_t i = 1; i < grounds.size(); ++i)
        EXPECT_GE(grounds[i], grounds[i - 1]);
    EXPECT_NEAR(ana.GetLocation().z, 360 + h() / 2, 0.5);
    EXPECT_EQ(rec.kinds(), std::vector<std::string>{"Move"}); // no block on the way
}

TEST_F(World, PlacementSnapsToTheFloorAndAnswersWithPos) {
    local(0, 0, {1, 0, 0});
    // A z of 99999 is ignored: the user drops onto the floor under (5000, 5000), which is the
    // terrace at 360, and one Pos reports it.
    env->PlaceUser(env->LocalIndex(), {5000, 5000, 99999}, {0, 1, 0});
    ASSERT_EQ(rec.kinds(), std::vector<std::string>{"Pos"});
    EXPECT_NEAR(rec.reports[0].location.z, 360 + h() / 2, 1e-6);
    // A z below the floor is raised in the same way, to h/2 over ground 0.
    env->MoveUserTo(env->LocalIndex(), {0, 0, -500}, {1, 0, 0}); // a Reloc is answered the same way
    EXPECT_NEAR(rec.reports.back().location.z, h() / 2, 1e-6);
}

TEST_F(World, CameraKeysTiltByFiveThenSwingBackByTen) {
    local(0, 0, {1, 0, 0});
    const Handle camera = env->CurrentCamera();
    // Gives the camera pitch in degrees from its direction vector: acos of x over the length,
    // negated when z is below zero.
    const auto angle = [&] {
        const Vec3 c = engine.camera_get_direction(camera);
        const double l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        return std::acos(c.x / l) * 180 / M_PI * (c.z < 0 ? -1 : 1);
    };
    engine.camera_set_direction(camera, std::cos(27 * M_PI / 180), 0, std::sin(27 * M_PI / 180));
    std::vector<double> angles;
    for (int i = 0; i < 5; ++i) {
        // Starting at 27, key 33 adds 5 while the pitch is under 30 and otherwise subtracts 10,
        // giving 32, 22, 27, 32, 22.
        env->CameraKey(33);
        angles.push_back(std::round(angle()));
    }
    EXPECT_EQ(angles, (std::vector<double>{32, 22, 27, 32, 22})); // +5 while under 30, then -10
    env->CameraKey(34);                                           // 22 < 30: -5
    EXPECT_EQ(std::round(angle()), 17);
    engine.camera_set_direction(camera, std::cos(40 * M_PI / 180), 0, std::sin(40 * M_PI / 180));
    env->CameraKey(34); // 40: +10
    EXPECT_EQ(std::round(angle()), 50);
    // Key 35 levels the camera to pitch 0.
    env->CameraKey(35);
    EXPECT_NEAR(angle(), 0, 1e-6);
    env->CameraKey(40); // not a camera key
    EXPECT_NEAR(angle(), 0, 1e-6);
}

// Each DoAction code is judged by its effect. 8 keeps the stand sequence, 11 plays Wave, 9
// multiplies the scale by 1.125 up to a 4.5 bound on x, 4 is refused at that bound, 2 divides x
// and y, 0 reverses the facing, and 14 or -3 change only LastAction.
TEST_F(World, ActionsKeepTheirBoundsAndNeverRestartTheCurrentSequence) {
    env->AddRemoteUser("Caio", {}, {1, 0, 0}, "caio", "caio", "user");
    TVirtualUser& caio = *env->GetUser(0);
    const auto scale = [&] { return engine.object_get_scale(caio.GetHandle()); };
    EXPECT_NEAR(scale().x, 3.1, 1e-9); // from its definition file
    const std::string* stand = caio.MD2Body().CurrentSequence();
    caio.DoAction(8); // already standing: the same buffer, not restarted
    // Sequences are compared by address, so the same pointer means the sequence was not set again.
    EXPECT_EQ(caio.MD2Body().CurrentSequence(), stand);
    caio.DoAction(11);
    EXPECT_EQ(caio.MD2Body().CurrentSequence(), &caio.SequenceName(Sequence::Wave));

    std::vector<double> xs;
    for (int i = 0; i < 4; ++i)
        caio.DoAction(9), xs.push_back(scale().x);
    EXPECT_NEAR(xs[0], 3.1 * 1.125, 1e-9);
    EXPECT_NEAR(xs[2], 3.1 * 1.125 * 1.125 * 1.125, 1e-9); // 4.41
    // 3.1 × 1.125³ ≈ 4.41 is kept. One more factor would give about 4.97, over the 4.5 bound, so
    // the fourth call leaves x unchanged.
    EXPECT_EQ(xs[3], xs[2]);                               // the next, 4.97, would pass 4.5
    const double height = caio.MD2Body().Height();
    env->MakeNameTags();
    // After scaling, the name tag sits at 0.55 of the model height above the avatar's centre.
    EXPECT_NEAR(engine.object_get_location(caio.NameTag()).z, caio.GetLocation().z + 0.55 * height, 1.0);
    caio.DoAction(4); // fatter: 4.97 in x is refused too
    EXPECT_EQ(scale().x, xs[2]);
    caio.DoAction(2); // thinner: x and y only
    EXPECT_NEAR(scale().x, xs[2] / 1.125, 1e-9);
    EXPECT_NEAR(scale().z, xs[2], 1e-9);
    for (int code : {14, -3}) {
        const Vec3 before = scale();
        caio.DoAction(code);
        EXPECT_EQ(scale(), before);
        EXPECT_EQ(caio.LastAction(), code);
    }
    const Vec3 facing = caio.GetDirection();
    caio.DoAction(0);
    // Action 0 turns the avatar around, so the x of its direction flips sign.
    EXPECT_NEAR(caio.GetDirection().x, -facing.x, 1e-9);
}

TEST_F(World, MenusAndWhatTheirCommandsSend) {
    // Every menu starts with the element's name and a separator; the "bia" kind adds three
    // question items and the beaker adds two state items.
    const auto captions = [](const TVirtualElement& e) {
        std::vector<std::string> out;
        for (const MenuItem& a : e.MenuItems())
            out.push_back(a.caption.toStdString());
        return out;
    };
    env->AddRemoteUser("Zod", {}, {1, 0, 0}, "zod", "zod", "bia");
    env->AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
    env->AddRemoteUser("Bia", {}, {1, 0, 0}, "bela", "bela", "user");
    env->AddObject("becker1", "beaker", {}, {1, 0, 0});
    auto& zod = dynamic_cast<TVirtualBia&>(*env->GetUser(0));
    auto& bia = dynamic_cast<TRemoteUser&>(*env->GetUser(2));
    auto& becker = dynamic_cast<TVirtualBecker&>(*env->Objects().Get(0));
    EXPECT_EQ(captions(bia), (std::vector<std::string>{"Bia", "-", "&Info"}));
    EXPECT_EQ(captions(zod), (std::vector<std::string>{"Zod", "-", "&Significado", "&Tradução",
                                                       "&Onde encontrar", "-", "&Info"}));
    EXPECT_EQ(captions(becker), (std::vector<std::string>{"becker1", "-", "&Esvaziar", "E&stado"}));

    // Destinies in the sent lines are the target's index plus one: Zod at 0 gets 1 and Bia at 2
    // gets 3. The number is 1, the local user's index.
    bia.MenuItems()[2].onClick(); // the third user: Destiny 3
    // One answer per question, taken in call order: "casa" for item 3, an empty text for item 2
    // that is still sent with a double space, nullopt for the first item-4 click, and the last one
    // for the second.
    rec.answers = {QString("casa"), QString(""), std::nullopt, QString::fromUtf8("coração")};
    zod.MenuItems()[3].onClick();
    EXPECT_EQ(rec.lastCaption, "Pergunte a Zod...");
    EXPECT_EQ(rec.lastPrompt, "Zod, how can I say <> in English?");
    zod.MenuItems()[2].onClick();
    zod.MenuItems()[4].onClick(); // cancelled: nothing sent
    zod.MenuItems()[4].onClick();
    EXPECT_EQ(rec.sent, (std::vector<std::string>{
                            "Gen 3 1 U IR", "Chat 1 1 Zod, how can I say casa in English?",
                            "Chat 1 1 Zod, what does  mean?", "Chat 1 1 Zod, tell me about cora\xE7\xE3o."}));
    // State 7 is set, yet Estado shows 0 after Esvaziar, and neither command adds to sent.
    env->SetObjectState(0, 7);
    becker.MenuItems()[2].onClick(); // empty: here only
    becker.MenuItems()[3].onClick();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], QString::fromUtf8("O estado do béquer becker1 é 0"));
    EXPECT_EQ(rec.sent.size(), 4u);
}

// The hook removes Zod and re-adds Bia and then Zod during the question, which leaves Ana 0, Bia 1
// and Zod 2. The copied command still reaches Zod at destiny 3, with number 0 for the local index.
TEST_F(World, TheAssistantLeavingWhileItsQuestionIsOpenIsHarmless) {
    env->AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
    env->AddRemoteUser("Zod", {}, {1, 0, 0}, "zod", "zod", "bia");
    rec.answers = {QString("casa"), QString("casa")};
    // The assistant leaves (and comes back under another number) while the question is asked.
    rec.whileAsking = [&] {
        env->RemoveUser(1);
        env->AddRemoteUser("Bia", {}, {1, 0, 0}, "bela", "bela", "user");
        env->AddRemoteUser("Zod", {}, {1, 0, 0}, "zod", "zod", "bia");
    };
    // As a shown menu does, the command is a copy: its element goes away while it runs.
    std::function<void()> ask = env->GetUser(1)->MenuItems()[2].onClick;
    ask();
    EXPECT_EQ(rec.sent, std::vector<std::string>{"Chat 3 0 Zod, what does casa mean?"});
    // It leaves for good: the question goes nowhere (not to everybody).
    rec.whileAsking = [&] { env->ClearUsers(); };
    ask = env->GetUser(2)->MenuItems()[2].onClick;
    ask();
    EXPECT_EQ(rec.sent.size(), 1u);
}

// With no users, the avatar and render cameras are 0 and the named CameraAvatar is gone. Input and
// ticks then do nothing, while the tick timer keeps running.
TEST_F(World, ClearingTheUsersGoesBackToTheDefaultCamera) {
    local(0, 0, {1, 0, 0});
    env->AddRemoteUser("Caio", {}, {1, 0, 0}, "caio", "caio", "user");
    env->ClearUsers();
    EXPECT_EQ(env->CurrentCamera(), env->DefaultCamera());
    EXPECT_EQ(env->AvatarCamera(), 0u);
    EXPECT_EQ(env->RenderCamera(), 0u);
    EXPECT_EQ(engine.camera_get_using_name("CameraAvatar"), 0u);
    EXPECT_EQ(env->Users().Count(), 0);
    env->WalkLocal(-1); // there is no local user: nothing happens
    env->TurnLocal(1);
    env->CameraKey(33);
    env->StepWorld();
    EXPECT_TRUE(rec.reports.empty());
    EXPECT_TRUE(env->TickTimer().isActive());
}

TEST_F(World, ObjectsArePickedDraggedAndReportedOnRelease) {
    env->AddObject("caixote", "crate", {}, {1, 0, 0});
    env->AddRemoteUser("Caio", {}, {1, 0, 0}, "caio", "caio", "user");
    env->PlaceObject(0, {0, 0, 70}, {1, 0, 0});
    env->PlaceUser(0, {2000, 0, 300}, {1, 0, 0});
    const Handle camera = engine.camera_get_default_camera();
    // The default camera looks down from z 3000, so after a render the screen point (234, 100)
    // lands on the crate at the origin.
    engine.camera_set_location(camera, 0, 0, 3000);
    engine.camera_set_direction(camera, 0.0001, 0, -1);
    env->RenderFrame();

    ASSERT_TRUE(env->SelectAt(234, 100));
    EXPECT_EQ(env->SelectedHandle(), env->Objects().Get(0)->GetHandle());
    // A left-button drag of 20 pixels moves the crate in the plane. Only the release reports, with
    // one 'O' Reloc at the new place.
    env->DragSelected(LeftButton, 254, 100);
    const Vec3 moved = env->Objects().Get(0)->GetLocation();
    EXPECT_GT(std::abs(moved.x) + std::abs(moved.y), 1.0);
    env->ReleaseSelected();
    ASSERT_EQ(rec.kinds(), std::vector<std::string>{"Reloc"});
    EXPECT_EQ(rec.reports[0].elemType, 'O');
    EXPECT_EQ(rec.reports[0].index, 0);
    EXPECT_EQ(rec.reports[0].location, moved);

    env->PlaceObject(0, {0, 0, 70}, {1, 0, 0});
    // ElementAt finds elements that SelectAt refuses: with the camera over the avatar it returns
    // the user, yet SelectAt is false.
    EXPECT_EQ(env->ElementAt(234, 100), env->Objects().Get(0));
    engine.camera_set_location(camera, 2000, 0, 3000);
    env->RenderFrame();
    EXPECT_FALSE(env->SelectAt(234, 100)); // an avatar cannot be held
    EXPECT_EQ(env->ElementAt(234, 100), env->GetUser(0));
    engine.camera_set_location(camera, -3000, -3000, 3000);
    env->RenderFrame();
    EXPECT_FALSE(env->SelectAt(234, 100)); // nor the world itself
}

TEST_F(World, NameTagFilesStayInTheirFolderWhateverTheNickname) {
    const fs::path folder = dirs.world / "Bmps" / "temp";
    // For each nickname the tag file name is plain and holds no "..", and MakeNameTags writes that
    // file into Bmps/temp. Nothing is written two levels above the world folder.
    for (const char* nick : {"../../evil", "/etc/passwd", "a\\b", "..", "", "Jo\xE3o"}) {
        const std::string file = TVirtualUser::NameTagFileName(nick);
        EXPECT_TRUE(isPlainFileName(file)) << nick;
        EXPECT_EQ(file.find(".."), std::string::npos) << nick;
        env->AddRemoteUser(nick, {}, {1, 0, 0}, "bela", "bela", "user");
        env->MakeNameTags();
        EXPECT_TRUE(fs::exists(folder / file)) << nick;
    }
    EXPECT_FALSE(fs::exists(dirs.world.parent_path().parent_path() / "evil.bmp"));
    EXPECT_EQ(TVirtualUser::NameTagFileName("Ana"), "Ana.bmp");
}

TEST_F(World, AStreamOfArrivalsAndDeparturesLeavesNoFilesAndNoGrowth) {
    const fs::path folder = dirs.world / "Bmps" / "temp";
    const auto files = [&] {
        std::error_code ec;
        // On a missing folder ec is set and the iterator equals end, so the count is 0 instead of
        // an exception.
        return std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator());
    };
    env->AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
    const auto filesBefore = files();
    // Each cycle adds a distinct visitor at index 1 and removes it; 2000 cycles must leave the
    // file count and the engine's handle count unchanged.
    const auto cycle = [&](int i) {
        env->AddRemoteUser("visitante" + std::to_string(i), {}, {1, 0, 0}, "ninguem", "ninguem", "user");
        env->RemoveUser(1);
    };
    cycle(0);
    // Counted after one cycle, so whatever the first visitor loads once is part of the baseline.
    const std::size_t handles = engine.handle_count();
    for (int i = 1; i < 2000; ++i)
        cycle(i);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(engine.handle_count(), handles); // no model loaded again, no texture left behind
}

TEST_F(World, ObjectsGlideOnTheTick) {
    env->AddObject("bola", "ball", {}, {1, 0, 0});
    env->PlaceObject(0, {100, 0, 60}, {1, 0, 0});
    // Three ticks bring x from 100 to 103, and the fourth lands it exactly on 103.5.
    env->MoveObjectTo(0, {103.5, 0, 60}, {1, 0, 0});
    for (int i = 0; i < 3; ++i)
        env->StepWorld();
    EXPECT_NEAR(env->Objects().Get(0)->GetLocation().x, 103, 1e-4);
    env->StepWorld();
    EXPECT_EQ(env->Objects().Get(0)->GetLocation().x, 103.5);
}

//! A world with the render pump, on the Null driver: frames are counted, not drawn.
struct Pumped {
    Engine engine{EngineOptions{}};
    MediaDirs dirs = MediaDirs::under(mediaCopy());
    std::unique_ptr<TEnvironment> env;
    // A frameRate of 0 leaves the pump uncapped; the host's other members keep their defaults,
    // unlike World's Recorder host.
    explicit Pumped(int frameRate = 0) {
        EnvironmentHost host;
        host.frameRate = frameRate;
        env = std::make_unique<TEnvironment>(engine, dirs, host, (dirs.world / "World.wld").string(),
                                             (dirs.world / "bitmaps").string());
    }
    long frames() const { return env->RenderedFrames(); }
    //! Frames drawn over ms of a running event loop.
    long framesOver(int ms) const {
        const long before = frames();
        testing_support::spinFor(ms);
        return frames() - before;
    }
    //! Somebody standing in the world: their idle animation plays on.
    void arrive() { env->AddRemoteUser("Bia", {0, 0, 0}, {1, 0, 0}, "bela", "bela", "user"); }
};

// The first frame is drawn only once the event loop runs. A still, empty world then draws nothing,
// and an avatar's idle animation brings frames back.
TEST(RenderPump, AStillWorldDrawsNothingAndShutdownServesTheLastRequest) {
    {
        Pumped world;
        EXPECT_EQ(world.frames(), 0); // nothing before the event loop runs again
        ASSERT_TRUE(testing_support::spinUntil([&] { return world.frames() > 0; })); // the first picture
        testing_support::spinFor(300);
        EXPECT_EQ(world.framesOver(1000), 0) << "nothing moves: nothing to draw";
        world.arrive();
        EXPECT_GT(world.framesOver(1000), 5) << "an avatar's animation plays";
        EXPECT_TRUE(world.env->TickTimer().isActive());
        // The destructor stops the pump while serving its pending request; a wait that served none would
        // hang here.
        world.env.reset();
        // Checked after env is gone, because the engine is closed when the environment is
        // destroyed.
        EXPECT_FALSE(world.engine.valid()); // closed last
    }
}

TEST(RenderPump, NothingIsDrawnWhileHiddenAndShowingDrawsAtOnce) {
    Pumped world;
    world.arrive();
    ASSERT_TRUE(testing_support::spinUntil([&] { return world.frames() > 5; }));
    // While hidden, a pending request is still served within 100 ms, and after that no frames come
    // although ticks go on.
    world.env->SetShown(false);
    testing_support::spinFor(100); // a request under way is served
    EXPECT_EQ(world.framesOver(1000), 0);
    EXPECT_TRUE(world.env->TickTimer().isActive()); // the world goes on
    const long hidden = world.frames();
    world.env->SetShown(true);
    EXPECT_TRUE(testing_support::spinUntil([&] { return world.frames() > hidden; }, 1000));

    // A still world that was covered draws its picture again when uncovered.
    world.env->ClearUsers();
    testing_support::spinFor(300);
    const long still = world.frames();
    // After ClearUsers the world is still, so one RequestFrame draws exactly one frame and no more
    // follow.
    world.env->RequestFrame();
    EXPECT_TRUE(testing_support::spinUntil([&] { return world.frames() == still + 1; }, 1000));
    testing_support::spinFor(200);
    EXPECT_EQ(world.frames(), still + 1);
}

TEST(RenderPump, AFrameRateCapsTheRequests) {
    // At 20 frames a second the count over the measured time stays within 20 per second plus two.
    // SetFrameRate(0) then lifts the cap, and more than 100 frames follow within 5 s.
    Pumped world(20);
    world.arrive();
    ASSERT_TRUE(testing_support::spinUntil([&] { return world.frames() > 0; }));
    QElapsedTimer clock;
    clock.start();
    const long capped = world.framesOver(1000);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    EXPECT_GT(capped, 0);
    EXPECT_LE(capped, 20 * seconds + 2); // a Null frame takes microseconds: without the cap, thousands

    world.env->SetFrameRate(0);
    const long uncappedFrom = world.frames();
    EXPECT_TRUE(testing_support::spinUntil([&] { return world.frames() > uncappedFrom + 100; }, 5000));
}

} // namespace
} // namespace tivaro::scene
