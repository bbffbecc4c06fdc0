/*
 * Exercises the scene layer on the Null driver and with no world at all: placing, picking,
 * collision, frame requests, animation sequences, element lists, model caches, mip levels,
 * orientation and chasing maths, and reading pictures from the network. Most engine tests use
 * SceneFixture, which loads the generated world and points the default camera straight down, so
 * the viewport centre (234, 100) picks whatever lies under the camera's x and y. Tests that need
 * files make their own folders under the temporary directory, named with the process id, and
 * remove them at the end. The media tree itself is only read or copied from.
 */
#include "scene/basis.h"
#include "scene/body.h"
#include "scene/element_lists.h"
#include "scene/engine.h"
#include "scene/media_paths.h"
#include "scene/mipmaps.h"
#include "scene/model_caches.h"
#include "scene/network_picture.h"
#include "scene/picture_palette.h"
#include "scene/virtual_element.h"
#include "world/connection_list.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tivaro::scene {
namespace {

const std::filesystem::path Media = std::filesystem::path(TIVARO_MEDIA_ROOT) / "Media";
const std::filesystem::path AvatarDir = Media / "Avatar";
namespace fs = std::filesystem;

// Loose comparison for values that went through the engine. The labelled overload further down is
// exact to 1e-9; a numeric third argument such as 0.5 picks this one, and a string literal picks
// the other.
void expectNear(Vec3 a, Vec3 b, double tolerance = 0.01) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

//! The generated world on the Null driver, with a camera looking straight down at the origin.
struct SceneFixture : testing::Test {
    // No window handle (0) is given, yet picking and collision below still work on this 468 x 200
    // viewport, whose centre is (234, 100).
    Engine engine{EngineOptions{Driver::Null, 468, 200, 0, false}};
    SceneFixture() {
        const std::string world = (Media / "World").string() + "/";
        // EXPECT rather than ASSERT, since a constructor cannot return early: a failed load is
        // reported and the test goes on.
        EXPECT_EQ(engine.engine_load_world(world + "World.wld", ".", world + "bitmaps", 0), 1);
        lookDownAt(0, 0);
    }
    // Puts the default camera 3000 above (x, y), looking down with a tiny x component, and draws a
    // frame so the picks that follow see the view from the new place.
    void lookDownAt(double x, double y) {
        const Handle cam = engine.camera_get_default_camera();
        engine.camera_set_location(cam, x, y, 3000);
        engine.camera_set_direction(cam, 0.0001, 0, -1);
        engine.engine_render(nullptr, cam);
    }
    // A fresh template loaded from the avatar folder; the name selects the .md2 file.
    Handle avatarModel(const std::string& name = "bela") {
        return engine.object_create_from_file((AvatarDir / (name + ".md2")).string());
    }
};

//! A concrete object for tests: the real ones add menus and an info box.
struct PlainObject : TVirtualObject {
    using TVirtualObject::TVirtualObject;
    // A no-op, so tests can build objects without any info box.
    void ShowInfo() override {}
};

// Each pass uses one of three dead handles: zero, one never issued, and one already deleted.
// Setters must do nothing, and getters return zero, an empty vector or false.
TEST(EngineHandles, UnknownZeroAndDeletedHandlesAreHarmless) {
    Engine engine(EngineOptions{});
    ASSERT_TRUE(engine.valid());
    EXPECT_NE(engine.engine_is_engine_empty(), 0); // no world yet
    const Handle obj = engine.object_create("peso");
    ASSERT_NE(obj, 0u);
    engine.object_delete(obj);
    for (Handle h : {Handle{0}, Handle{987654}, obj}) {
        engine.object_set_location(h, 1, 2, 3);
        EXPECT_EQ(engine.object_get_location(h), Vec3{});
        engine.object_move(h, Space::Own, 1, 1, 1);
        engine.object_rotate_z(h, 90, Space::Own);
        engine.object_set_bitmap(h, h);
        engine.object_set_light(h, 0, 0, 150);
        engine.object_set_chase_type(h, ChaseType::Follow);
        engine.object_set_object_to_chase(h, h);
        EXPECT_EQ(engine.object_duplicate(h, 0), 0u);
        EXPECT_EQ(engine.object_get_3D_animation(h), 0u);
        EXPECT_EQ(engine.sequence_get_using_name(h, "walk"), 0u);
        engine.object_set_3D_sequence(h, h, 0);
        engine.camera_set_direction(h, 1, 0, 0);
        EXPECT_EQ(engine.camera_get_chase_distance(h), 0.0);
        engine.camera_delete(h);
        engine.object_delete(h);
        // Out-parameters start at 1, so the check after the call proves the engine reset them to
        // zero.
        Vec3 min{1, 1, 1}, max{1, 1, 1};
        EXPECT_FALSE(engine.object_get_bounding_box(h, min, max));
        EXPECT_EQ(min, Vec3{});
    }
    EXPECT_EQ(engine.bitmap_load("/nonexistent.bmp", -1), 0u);
    EXPECT_EQ(engine.object_create_from_file("/nonexistent.md2"), 0u);
    EXPECT_EQ(engine.engine_render(nullptr, 0), 0); // nothing to draw, nothing to report

    engine.camera_delete(engine.camera_get_default_camera()); // the default camera stays
    EXPECT_NE(engine.camera_get_using_name("default"), 0u);

    // After close, the engine acts as a dead one: creation returns 0, and render, which returned 0
    // above with nothing to draw, now reports an error.
    engine.engine_close();
    EXPECT_EQ(engine.object_create("x"), 0u);
    EXPECT_EQ(engine.camera_get_default_camera(), 0u);
    EXPECT_NE(engine.engine_render(nullptr, 0), 0);
}

// Direction (0, 2, 0) comes back normalised to (0, 1, 0). A move of -200 along own x goes forward,
// so y rises by 200 to 400. Turning 90 in own space from +y ends facing -x, and the world move
// then adds (1, 2, 3) unchanged.
TEST_F(SceneFixture, PlacementIsZUpAndObjectsFaceTheirOwnMinusX) {
    const Handle o = engine.object_create("probe");
    engine.object_set_location(o, 100, 200, 300);
    engine.object_set_direction(o, 0, 2, 0);
    expectNear(engine.object_get_direction(o), {0, 1, 0});
    engine.object_move(o, Space::Own, -200, 0, 0); // a forward step is along -x own
    expectNear(engine.object_get_location(o), {100, 400, 300});
    engine.object_rotate_z(o, 90, Space::Own); // positive turns left, seen from above
    expectNear(engine.object_get_direction(o), {-1, 0, 0});
    engine.object_move(o, Space::World, 1, 2, 3);
    expectNear(engine.object_get_location(o), {101, 402, 303});

    // The world's boxes measure what the media tree made them.
    Vec3 min, max;
    // The crate template is a 140 cube centred at z = -5000, below the floor at z = 0 that picking
    // finds later.
    ASSERT_TRUE(engine.object_get_bounding_box(engine.object_get_object_using_name("crate"), min, max));
    expectNear({max.x - min.x, max.y - min.y, max.z - min.z}, {140, 140, 140}, 0.5);
    expectNear({(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}, {0, 0, -5000}, 0.5);
}

TEST_F(SceneFixture, PickingTellsWorldGeometryObjectsAndAvatarsApart) {
    Vec3 point;
    Handle hit = 0;
    int polygon = 0;
    // The ray through the viewport centre from a camera straight above the origin. A result of 0
    // means something was hit.
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, engine.object_get_object_using_name("floor"));
    EXPECT_NEAR(point.z, 0, 0.5);
    EXPECT_NEAR(point.x, 0, 30);
    EXPECT_NEAR(point.y, 0, 30);

    // The duplicate stands on the floor: centred at z = 70 with a height of 140, so the ray now
    // meets its top at z = 140 first.
    const Handle crate = engine.object_duplicate(engine.object_get_object_using_name("crate"), 0);
    engine.object_set_location(crate, 0, 0, 70);
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, crate);
    EXPECT_NEAR(point.z, 140, 0.5);

    // Scaled 3 and centred at z = 300, the avatar reaches above z = 500. The camera moves to x =
    // 2000 first, so the crate at the origin is not under it.
    const Handle avatar = avatarModel();
    engine.object_set_scale(avatar, 3, 3, 3);
    lookDownAt(2000, 0);
    engine.object_set_location(avatar, 2000, 0, 300);
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, avatar);
    EXPECT_GT(point.z, 500);

    // Looking at the sky hits nothing.
    const Handle cam = engine.camera_get_default_camera();
    // A z of +1 points the camera up. A frame is drawn so the next pick uses that view, and a
    // nonzero result means nothing was hit.
    engine.camera_set_direction(cam, 0.0001, 0, 1);
    engine.engine_render(nullptr, cam);
    EXPECT_NE(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
}

// The avatar stands at x = -7000 with a box chasing 330 above its head like a name tag. Both the
// mover and its chaser must be ignored when the mover's own paths are checked.
TEST_F(SceneFixture, MovementIsBlockedByWallsAndObjectsButNotByTheMoverOrItsChasers) {
    const Handle avatar = avatarModel();
    engine.object_set_scale(avatar, 3, 3, 3);
    engine.object_set_location(avatar, -7000, 0, 300);
    const Handle tag = engine.object_duplicate(engine.object_get_object_using_name("box"), 1);
    engine.object_set_chase_type(tag, ChaseType::Follow);
    engine.object_set_object_to_chase(tag, avatar);
    engine.object_set_chase_offset(tag, 0, 0, 330);
    engine.camera_advance_all();

    Vec3 point;
    int polygon = 0;
    Handle hit = 0;
    // The pedestal begins at x = -6000.
    EXPECT_EQ(
        engine.object_is_movement_possible(avatar, {-7000, 0, 300}, {-5500, 0, 300}, point, polygon, hit), 0);
    // A result of 0 means blocked, and the contact point lies on the pedestal's face at x = -6000.
    // A result of 1 means the whole path is free.
    EXPECT_NEAR(point.x, -6000, 0.5);
    EXPECT_EQ(hit, engine.object_get_object_using_name("pedestal"));
    // Free across the open plaza, and from inside its own body.
    EXPECT_EQ(
        engine.object_is_movement_possible(avatar, {-7000, 0, 300}, {-7000, -2000, 300}, point, polygon, hit),
        1);
    // Straight down finds the floor, not the name tag above the head.
    EXPECT_EQ(engine.object_is_movement_possible(avatar, {-7000, 0, 10000000}, {-7000, 0, -10000000}, point,
                                                 polygon, hit),
              0);
    // A ray from far above to far below through the avatar's own spot returns the floor at z = 0,
    // so neither the mover nor its tag counts as an obstacle.
    EXPECT_NEAR(point.z, 0, 0.5);
    // Another avatar is in the way of someone else.
    const Handle other = engine.object_duplicate(avatar, 1);
    // A duplicate of the mover is a separate object, so it blocks, 1000 units along, the same path
    // that was free before.
    engine.object_set_location(other, -7000, -1000, 300);
    EXPECT_EQ(
        engine.object_is_movement_possible(avatar, {-7000, 0, 300}, {-7000, -2000, 300}, point, polygon, hit),
        0);
    EXPECT_EQ(hit, other);
    // A 3-4-12 case: sqrt(9 + 16 + 144) = sqrt(169) = 13 exactly.
    EXPECT_DOUBLE_EQ(engine.math_get_distance({0, 0, 0}, {3, 4, 12}), 13.0);
}

// The listener fires once on the first change after a frame and not again until a frame is drawn.
// frame_wanted stays true until engine_render clears it.
TEST_F(SceneFixture, AFrameIsWantedOnlyWhenWhatIsDrawnChanged) {
    int heard = 0;
    engine.set_change_listener([&] { ++heard; });
    const Handle box = engine.object_create("caixa");
    engine.object_set_location(box, 10, 20, 0);
    EXPECT_EQ(heard, 1); // once for a burst of changes, until the next frame
    EXPECT_TRUE(engine.frame_wanted());
    engine.engine_render(nullptr, 0);
    EXPECT_FALSE(engine.frame_wanted()); // a still scene

    // Writing a value a property already holds must not count as a change. This includes the
    // camera's location and direction, read back and written again.
    engine.object_set_location(box, 10, 20, 0); // as it was: no change
    const Handle cam = engine.camera_get_default_camera();
    const Vec3 at = engine.camera_get_location(cam), looks = engine.camera_get_direction(cam);
    engine.camera_set_location(cam, at.x, at.y, at.z);
    engine.camera_set_direction(cam, looks.x, looks.y, looks.z);
    engine.object_set_visible(box, true);
    EXPECT_FALSE(engine.frame_wanted());
    EXPECT_EQ(heard, 1);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Every kind of change that alters the picture. Each must raise frame_wanted, and one render
    // must clear it again, so no change leaves the scene asking for frames for ever.
    const Change changes[] = {
        {"moved", [&] { engine.object_move(box, Space::World, 1, 0, 0); }},
        {"turned", [&] { engine.object_rotate_z(box, 10, Space::Own); }},
        {"hidden", [&] { engine.object_set_visible(box, false); }},
        {"lit", [&] { engine.object_set_light(box, 0, 0, 150); }},
        {"the camera moved", [&] { engine.camera_set_location(cam, at.x + 5, at.y, at.z); }},
        {"resized", [&] { engine.resize(300, 200); }},
        {"uncovered", [&] { engine.request_frame(); }},
        {"deleted", [&] { engine.object_delete(box); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_TRUE(engine.frame_wanted()) << c.what;
        engine.engine_render(nullptr, 0);
        EXPECT_FALSE(engine.frame_wanted()) << c.what << ": still afterwards";
    }

    // A chaser on its way wants frames until it arrives; an animation playing wants them all along.
    const Handle target = engine.object_create("alvo"), chaser = engine.object_create("rabo");
    // Softness 0.8 closes 1 - 0.9 × 0.8 = 0.28 of the gap per 1/30 s. With 33 ms frames the
    // 500-unit gap is expected to take more than five frames. The loop stops at 1000 so a chaser
    // that never settles fails instead of hanging.
    engine.object_set_chase_softness(chaser, 0.8);
    engine.object_set_object_to_chase(chaser, target);
    engine.object_set_chase_type(chaser, ChaseType::Follow);
    engine.object_set_location(target, 500, 0, 0);
    std::uint32_t now = 1000;
    engine.set_time(now);
    int frames = 0;
    for (; engine.frame_wanted() && frames < 1000; ++frames) {
        engine.set_time(now += 33);
        engine.engine_render(nullptr, 0);
    }
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 1000) << "the chaser never arrived";
    // The test expects an exact match, so arrival must put the chaser on the target rather than
    // ever closer to it.
    EXPECT_EQ(engine.object_get_location(chaser), engine.object_get_location(target));

    // A duplicate playing its cyclic stand sequence keeps frame_wanted true after every render,
    // until the body is hidden.
    const Handle body = engine.object_duplicate(avatarModel(), 0);
    const Handle stand = engine.sequence_get_using_name(engine.object_get_3D_animation(body), "stand");
    ASSERT_NE(stand, 0u);
    engine.object_set_3D_sequence(body, stand, 0);
    for (int i = 0; i < 20; ++i) {
        engine.set_time(now += 100);
        engine.engine_render(nullptr, 0);
        EXPECT_TRUE(engine.frame_wanted()) << "a cyclic animation plays on";
    }
    engine.object_set_visible(body, false);
    engine.engine_render(nullptr, 0);
    EXPECT_FALSE(engine.frame_wanted()) << "nobody sees a hidden one play";
}

TEST_F(SceneFixture, DuplicatesAreIndependentOfTheirTemplateAndOfEachOther) {
    const Handle crate = engine.object_get_object_using_name("crate");
    const Handle a = engine.object_duplicate(crate, 0), b = engine.object_duplicate(crate, 0);
    engine.object_set_location(a, 0, 0, 70);
    engine.object_set_location(b, 3000, 0, 70);
    engine.object_set_scale(b, 2, 2, 2);
    expectNear(engine.object_get_location(crate), {0, 0, -5000});
    expectNear(engine.object_get_scale(a), {1, 1, 1});
    // Each copy collides where it stands, with its own geometry.
    Vec3 point;
    Handle hit = 0;
    int polygon = 0;
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, a);
    engine.object_delete(a);
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, engine.object_get_object_using_name("floor"));
    lookDownAt(3000, 0);
    ASSERT_EQ(engine.engine_2D_point_to_3D(234, 100, point, hit, polygon), 0);
    EXPECT_EQ(hit, b);
    EXPECT_NEAR(point.z, 210, 0.5); // twice the size, still centred at 70
}

TEST_F(SceneFixture, SequencesSwitchByNameAndEmotionsPlayOnce) {
    const Handle avatar = avatarModel();
    const Handle anim = engine.object_get_3D_animation(avatar);
    ASSERT_NE(anim, 0u);
    EXPECT_EQ(engine.object_get_3D_animation(avatar), anim);
    const Handle walk = engine.sequence_get_using_name(anim, "walk"),
                 sad = engine.sequence_get_using_name(anim, "sad");
    ASSERT_NE(walk, 0u);
    ASSERT_NE(sad, 0u);
    EXPECT_EQ(engine.sequence_get_using_name(anim, "ERROR"), 0u);

    // A fixed clock: frameAfter advances it by ms, renders, and reads the avatar's frame, so frame
    // numbers depend only on the steps given.
    std::uint32_t t = 1000;
    const auto frameAfter = [&](std::uint32_t ms) {
        engine.set_time(t += ms);
        engine.engine_render(nullptr, 0);
        return engine.object_get_frame(avatar);
    };
    engine.set_time(t);
    // At speed 16 a 5000 ms wait covers many loops of the walk. The checks only need the frame to
    // stay in the walk's range, and a further 137 ms to show a different frame.
    engine.sequence_set_speed(walk, 16);
    engine.object_set_3D_sequence(avatar, walk, 0);
    const double walkStart = frameAfter(0);
    const double walkLater = frameAfter(5000); // loops: still inside the walk
    EXPECT_GE(walkLater, walkStart);
    EXPECT_NE(frameAfter(137), walkLater);

    // Non-cyclic: after 10 s at speed 6 the sad sequence has ended, and one more second leaves the
    // frame where it stopped.
    engine.sequence_set_speed(sad, 6);
    engine.sequence_set_cyclic(sad, 0);
    engine.object_set_3D_sequence(avatar, sad, 0);
    const double sadStart = frameAfter(0);
    EXPECT_GT(sadStart, walkLater); // sad comes after walk in the model
    const double sadEnd = frameAfter(10000);
    EXPECT_GT(sadEnd, sadStart);
    EXPECT_EQ(frameAfter(1000), sadEnd); // played once: it stays on its last frame
}

// SetSequence compares the string's address, not its text. The same pointer leaves the animation
// running, while another string with equal text restarts it from the sequence's start.
TEST_F(SceneFixture, AnMd2BodyStartsASequenceOnlyWhenANewBufferIsGiven) {
    const Handle model = avatarModel();
    const Handle skin = engine.bitmap_load((AvatarDir / "bela").string(), -1);
    ASSERT_NE(skin, 0u);
    // Built from a skin and the template; its handle is a new object, not the template's.
    TMD2Duplicate body(engine, skin, model);
    ASSERT_NE(body.GetHandle(), 0u);
    EXPECT_NE(body.GetHandle(), model);
    const std::string walk = "walk", walkToo = "walk";
    std::uint32_t t = 500;
    engine.set_time(t);
    body.SetSequence(&walk);
    engine.engine_render(nullptr, 0);
    // 300 ms pass between the renders, so the frame read afterwards has left the sequence's first
    // frame.
    engine.set_time(t += 300);
    engine.engine_render(nullptr, 0);
    const double advanced = engine.object_get_frame(body.GetHandle());
    body.SetSequence(&walk); // the same buffer: not restarted
    engine.engine_render(nullptr, 0);
    EXPECT_EQ(engine.object_get_frame(body.GetHandle()), advanced);
    body.SetSequence(&walkToo); // another buffer of equal text: starts again
    engine.engine_render(nullptr, 0);
    EXPECT_LT(engine.object_get_frame(body.GetHandle()), advanced);

    // At scale 3 the height is a whole number between 550 and 620; the trunc check shows it is cut
    // to an integer.
    body.SetScale(3, 3, 3);
    EXPECT_GT(body.Height(), 550);
    EXPECT_LT(body.Height(), 620);
    EXPECT_EQ(body.Height(), std::trunc(body.Height()));
}

// The crate template is squashed to 2.9 units tall. The body reports a height of 2 (truncated),
// and the object is placed at z = 1, half of that, whatever z was given (999 here). Width stays
// 140, the unscaled x size.
TEST_F(SceneFixture, ObjectsStandOnTheFloorAndGlideOneUnitPerTick) {
    const Handle crate = engine.object_get_object_using_name("crate");
    engine.object_set_scale(crate, 1, 1, 2.9 / 140); // a model 2.9 units tall
    {
        PlainObject small(engine, "thin:obj", {5, 5, 999}, {1, 0, 0}, crate);
        EXPECT_EQ(small.GetBody().Height(), 2.0);
        EXPECT_EQ(small.GetLocation().z, 1.0);
        EXPECT_EQ(small.GetBody().Width(), 140.0);
    }
    engine.object_set_scale(crate, 1, 1, 1);
    // At full size the 140 crate stands at z = 70, half its height, though z = 0 was asked for.
    PlainObject box(engine, "caixote:obj", {0, 0, 0}, {1, 0, 0}, crate);
    EXPECT_EQ(box.GetLocation().z, 70);
    box.SetPlacement({0, 0, 70}, {1, 0, 0});
    // A 10-unit glide along x at one unit per Move(1.0). Ticks 1 to 9 are each one unit further,
    // and the tenth, with exactly 1.0 left, lands on the target in both the object and its engine
    // copy.
    box.MoveTo({10, 0, 70}, {0, 1, 0});
    for (int tick = 1; tick <= 9; ++tick) {
        box.Move(1.0);
        EXPECT_NEAR(box.GetLocation().x, tick, 1e-4) << tick;
    }
    box.Move(1.0); // exactly 1.0 away: lands
    EXPECT_EQ(box.GetLocation(), (Vec3{10, 0, 70}));
    expectNear(engine.object_get_location(box.GetHandle()), {10, 0, 70});
    // A target 0.4 away is nearer than one step, so a single Move lands on it exactly. With
    // nothing left to reach, Move leaves the object where it is.
    box.MoveTo({10.4, 0, 70}, {});
    box.Move(1.0);
    EXPECT_EQ(box.GetLocation(), (Vec3{10.4, 0, 70}));
    box.Move(1.0); // idle: nothing moves
    EXPECT_EQ(box.GetLocation(), (Vec3{10.4, 0, 70}));
}

// Item names come from each item's position (n0, n1, n2), not its caption. A separator's caption
// is "-", and a command keeps its callback to run later.
TEST_F(SceneFixture, MenuItemsAreNamedInOrderAndKeepTheirCommands) {
    int clicked = 0;
    PlainObject becker(engine, "becker1", {0, 0, 0}, {1, 0, 0},
                       engine.object_get_object_using_name("beaker"));
    becker.AddMenuTitle("becker1");
    becker.AddMenuSeparator();
    becker.AddMenuCommand("&Esvaziar", [&] { ++clicked; });
    const auto& items = becker.MenuItems();
    ASSERT_EQ(items.size(), 3u);
    using K = MenuItem::Kind;
    EXPECT_EQ(std::vector<K>({items[0].kind, items[1].kind, items[2].kind}),
              std::vector<K>({K::Title, K::Separator, K::Command}));
    EXPECT_EQ(std::vector<QString>({items[0].name, items[1].name, items[2].name}),
              std::vector<QString>({"n0", "n1", "n2"}));
    EXPECT_EQ(items[1].caption, "-");
    items[2].onClick();
    EXPECT_EQ(clicked, 1);
    // The lifetime token stays live while the object exists.
    EXPECT_FALSE(becker.Lifetime().expired());
}

// Each level halves both sides down to 1 x 1 (a side of 1 stays 1), each pixel the rounded average of the
// square above it, alpha included; a side that is not a power of two is left to the driver.
TEST(MipLevels, AverageEachSquareDownToOnePixel) {
    // Alpha (FF + FF + 00 + FF) / 4 = 191.25 rounds to BF. Red and green, 63.75, round to 40. Blue
    // (00 + FF + 00 + FF) / 4 = 127.5 rounds up to 80. Only the halved levels are returned, not
    // the source.
    const std::vector<std::uint32_t> square = {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF0000FF};
    EXPECT_EQ(MipLevels(square.data(), 2, 2), (std::vector<std::uint32_t>{0xBF404080}));
    // A 4 x 1 strip halves along x only. 0x10 and 0x30 give 0x20, and green FF with 01 gives 80.
    // Then 0x20 and 0x8000 give 0x4010. The 1 x 4 column yields the same.
    const std::vector<std::uint32_t> row = {0x10, 0x30, 0xFF00, 0x0100};
    EXPECT_EQ(MipLevels(row.data(), 4, 1), (std::vector<std::uint32_t>{0x20, 0x8000, 0x4010}));
    EXPECT_EQ(MipLevels(row.data(), 1, 4), (std::vector<std::uint32_t>{0x20, 0x8000, 0x4010}));
    const std::vector<std::uint32_t> big(256 * 32, 0x80402010);
    // 256 x 32 gives 128 x 16, 64 x 8, 32 x 4 and 16 x 2, then 8, 4, 2 and 1 pixels once the
    // height is 1. A flat colour stays flat at every level.
    const std::vector<std::uint32_t> levels = MipLevels(big.data(), 256, 32);
    EXPECT_EQ(levels.size(), 128u * 16 + 64 * 8 + 32 * 4 + 16 * 2 + 8 + 4 + 2 + 1);
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](std::uint32_t p) { return p == 0x80402010; }));
    // Nothing is returned for a side that is not a power of two, a zero or negative side, a 1 x 1
    // picture with nothing to halve, or a null pixel pointer.
    for (const auto& [w, h] : {std::pair{3, 2}, {2, 6}, {0, 4}, {-2, 2}, {1, 1}})
        EXPECT_TRUE(MipLevels(big.data(), w, h).empty()) << w << " x " << h;
    EXPECT_TRUE(MipLevels(nullptr, 2, 2).empty());
}

// Add returns the new element's index and allows duplicate names. Delete and Clear destroy the
// elements, which releases their handles in the engine, and later elements shift down by one.
TEST(ElementLists, PositionsShiftBadPositionsFailAndRemovalDestroys) {
    Engine engine(EngineOptions{});
    const Handle cube = engine.object_create("cube");
    TVirtualObjectList list;
    const auto add = [&](const char* name) {
        return list.Add(std::make_unique<PlainObject>(engine, name, Vec3{}, Vec3{1, 0, 0}, cube));
    };
    EXPECT_EQ(add("a"), 0);
    add("b");
    add("c ");
    add("a");
    EXPECT_EQ(add("b"), 4);
    // Kept so a lookup after the deletion can show the freed handle is no longer listed.
    const Handle bHandle = list.Get(1)->GetHandle();
    const std::size_t handles = engine.handle_count();
    list.Delete(1);
    EXPECT_EQ(engine.handle_count(), handles - 1); // the element, with its copy in the engine, is gone
    EXPECT_EQ(list.Get(1)->GetName(), "c ");
    EXPECT_EQ(list.Count(), 4);
    // Caught by hand to compare the exact message, which names the bad index.
    try {
        list.Get(4);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_EQ(list.IndexOfName("c "), 1);
    EXPECT_EQ(list.IndexOfName("c"), -1); // no trimming
    EXPECT_EQ(list.IndexOfName("A"), -1); // case counts
    EXPECT_EQ(list.IndexOfName("a"), 0);  // the first of that name
    EXPECT_EQ(list.IndexOfHandle(list.Get(2)->GetHandle()), 2);
    EXPECT_EQ(list.IndexOfHandle(bHandle), -1);
    EXPECT_EQ(list.IndexOfHandle(987654), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Five handles are gone in all: the one deleted earlier and the four cleared.
    EXPECT_EQ(engine.handle_count(), handles - 5);
}

// Names are trimmed when compared, so " Ana " answers to "Ana". An unknown name gives 0, the index
// of the first user, and stored names keep their spaces.
TEST(ConnectionList, GetConnectionNumTrimsAndFallsBackToTheFirstUser) {
    world::TConnectionList list;
    for (const char* n : {"Zod", " Ana ", "Bia"})
        list.Add(std::make_unique<world::recInfoList>(world::recInfoList{n}));
    EXPECT_EQ(world::GetConnectionNum(list, "Ana"), 1);
    EXPECT_EQ(world::GetConnectionNum(list, "Bia"), 2);
    EXPECT_EQ(world::GetConnectionNum(list, "ninguem"), 0);
    list.Delete(0);
    EXPECT_EQ(list.Get(0)->Name, " Ana ");
    EXPECT_THROW(list.Get(2), EListError);
}

// The cache is keyed by the exact name given. The loaded template sits at z = -5000, like the
// world's templates.
TEST(ModelCaches, ModelsAndSkinsAreLoadedOnceAndMissingOnesFallBackToCoringa) {
    Engine engine(EngineOptions{});
    TLoadedAvatars avatars(engine, AvatarDir);
    const Handle bela = avatars.Get("bela");
    ASSERT_NE(bela, 0u);
    EXPECT_EQ(avatars.Get("bela"), bela);
    EXPECT_EQ(avatars.Count(), 1u);
    expectNear(engine.object_get_location(bela), {0, 0, -5000});
    EXPECT_NE(avatars.Get("Bela"), bela); // letter case counts for the cache

    // A miss is kept under the name that missed: asking again loads nothing, and every unknown avatar
    // shares the one default model.
    const Handle missing = avatars.Get("nobody");
    ASSERT_NE(missing, 0u);
    EXPECT_EQ(missing, avatars.Get("coringa"));
    // Taken after the first miss, so any further load would show up as a rise.
    const std::size_t handles = engine.handle_count();
    EXPECT_EQ(avatars.Get("nobody"), missing);
    EXPECT_EQ(avatars.Get("somebody else"), missing);
    EXPECT_EQ(engine.handle_count(), handles);

    // A missing skin is cached as 0, and the count of 2 includes that entry.
    TLoadedSkins skins(engine, AvatarDir);
    const Handle skin = skins.Get("bela");
    ASSERT_NE(skin, 0u);
    EXPECT_EQ(skins.Get("bela"), skin);
    EXPECT_EQ(skins.Get("nonexistent"), 0u);
    EXPECT_EQ(skins.Get("nonexistent"), 0u);
    EXPECT_EQ(skins.Count(), 2u);

    // Get does not load: it returns 0 until Add has loaded the name, then finds the object the
    // engine holds under that name.
    TLoadedObjects objects(engine, AvatarDir);
    EXPECT_EQ(objects.Get("beaker"), 0u);
    objects.Add("beaker");
    EXPECT_EQ(objects.Get("beaker"), engine.object_get_object_using_name("beaker"));
}

TEST(ModelCaches, NamesFromTheNetworkNeverLeaveTheAvatarFolder) {
    Engine engine(EngineOptions{});
    TLoadedAvatars avatars(engine, AvatarDir);
    TLoadedSkins skins(engine, AvatarDir);
    const Handle coringa = avatars.Get("coringa");
    // "../Avatar/bela" would reach a real file by leaving the folder and coming back; 300 bytes is more
    // than a file system takes as a name.
    for (const std::string& hostile :
         {std::string("../Avatar/bela"), std::string("/etc/passwd"), std::string("a/b"), std::string(".."),
          std::string("."), std::string(), std::string("..\\bela"), std::string("bela\\..\\bela"),
          std::string(300, 'x')}) {
        // Every rejected name is treated as a miss: the default model for avatars, 0 for skins.
        EXPECT_EQ(avatars.Get(hostile), coringa) << hostile;
        EXPECT_EQ(skins.Get(hostile), 0u) << hostile;
    }
    // isPlainFileName accepts a byte above 127 but rejects an embedded NUL byte.
    EXPECT_TRUE(isPlainFileName("bela"));
    EXPECT_TRUE(isPlainFileName("jo\xE3o.wav"));
    EXPECT_FALSE(isPlainFileName(std::string("a\0b", 3)));
    // A name longer than the file system accepts is simply not a regular file, and no exception
    // escapes.
    EXPECT_FALSE(isRegularFile(AvatarDir / std::string(300, 'x')));
    // Existing components are matched regardless of case and take the case found on disk (BMPs
    // becomes Bmps). From the first component that does not exist, the rest is kept as written.
    EXPECT_EQ(resolveCaseInsensitive(Media / "World", "BMPs/temp"), Media / "World" / "Bmps" / "temp");
    EXPECT_EQ(resolveCaseInsensitive(Media / "World", "BMPS/none/x"),
              Media / "World" / "Bmps" / "none" / "x");
    EXPECT_EQ(resolveCaseInsensitive(Media / "World", "none/x"), Media / "World" / "none" / "x");
}

// A private empty folder: without coringa.md2, the fallback itself misses.
TEST(ModelCaches, WithoutTheDefaultModelAMissLoadsNothing) {
    const fs::path empty = fs::temp_directory_path() / ("tivaro-no-avatars-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    Engine engine(EngineOptions{});
    TLoadedAvatars avatars(engine, empty);
    EXPECT_EQ(avatars.Get("nobody"), 0u); // once asked the default model for itself, without end
    EXPECT_EQ(avatars.Get("coringa"), 0u);
    fs::remove_all(empty);
}

// The name must be rejected before any lookup, so neither the root nor the outside folder is
// opened. A case-insensitive resolver would have to list them to find Outside and SPY.
TEST(ModelCaches, ANameIsCheckedBeforeTheFileSystemIsTouched) {
    // A model outside the avatar folder, reachable by a traversal whose letter case forces a listing.
    const fs::path root = fs::temp_directory_path() / ("tivaro-traversal-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "avatars");
    fs::create_directories(root / "outside");
    fs::copy_file(AvatarDir / "coringa.md2", root / "avatars" / "coringa.md2");
    fs::copy_file(AvatarDir / "bela.md2", root / "outside" / "spy.md2");
    Engine engine(EngineOptions{});
    TLoadedAvatars avatars(engine, root / "avatars");
    const Handle coringa = avatars.Get("coringa");

    // Any folder opened for listing, here or outside, shows up as an event.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    for (const fs::path& dir : {root, root / "outside"})
        ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_ACCESS), 0);
    EXPECT_EQ(avatars.Get("../Outside/spy"), coringa);
    EXPECT_EQ(avatars.Get("../outside/SPY"), coringa);
    char events[4096];
    // With IN_NONBLOCK, read fails at once when no event is queued, so a negative result means no
    // watched folder was opened or read.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the file system was touched";
    close(watch);
    fs::remove_all(root);
}

//! A picture as its format writes it.
QByteArray encoded(int width, int height, const char* format) {
    // A flat red 200, green 30, blue 40 picture saved into memory through QBuffer. The red 200 is
    // what the reading test checks for.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&out, format)) << format;
    return bytes;
}

// ---- orientation and chasing maths ------------------------------------------------------------------

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

TEST(Basis, FacingKeepsUpRightAndTurnsAreAboutOwnAxes) {
    // Any direction gives right-handed unit axes facing it, up as close to world z as it allows.
    for (const Vec3 d : {Vec3{1, 0, 0}, Vec3{0, -3, 0}, Vec3{1, 1, 1}, Vec3{-2, 0.5, -4}}) {
        // Built from the identity basis. The checks hold for each of the four directions,
        // including ones with a downward part.
        const Basis b = Basis::facingTo(d, Basis{});
        expectNear(b.facing(), normalized(d), "facing");
        expectNear(cross(b.z, b.x), b.y, "right-handed");
        EXPECT_NEAR(dot(b.x, b.z), 0, 1e-9);
        EXPECT_GE(b.z.z, 0) << "up stays up";
        expectNear(b.toLocal(b.toWorld({3, -2, 5})), {3, -2, 5}, "own and world axes round trip");
    }
    const Basis turned = Basis::facingTo({0, 1, 0}, Basis{});
    EXPECT_EQ(Basis::facingTo({}, turned), turned); // no direction: kept
    const Basis down = Basis::facingTo({0, 0, -1}, turned);
    expectNear(down.z, {0, 1, 0}, "straight down from upright: the top of the view is where it looked");

    // Sign rules for turn and tilt, and proof that a turn followed by its opposite restores the
    // axes.
    expectNear(Basis{}.rotated(Axis::Z, 90).facing(), {0, -1, 0}, "a positive turn is to the left");
    expectNear(Basis{}.rotated(Axis::Y, 90).facing(), {0, 0, 1}, "a positive tilt looks up");
    expectNear(Basis{}.rotated(Axis::Z, 30).rotated(Axis::Z, -30).x, {1, 0, 0}, "turns undo");
}

TEST(Chasing, AChaserClosesItsFractionEachStepAndFacesWhatItShould) {
    struct Case {
        double softness, seconds, fraction;
    };
    // Each ChaseStep closes 1 - 0.9 × softness of the gap. The lag 0.9 × softness is kept between
    // 0 (softness -1 gives 1) and 0.999 (softness 5 gives 0.001). Two steps at softness 0.5 leave
    // 0.45 × 0.45 of the gap.
    const Case cases[] = {
        {0, ChaseStep, 1},
        {0, 0, 1}, // no lag: there at once
        {1, ChaseStep, 0.1},
        {0.5, ChaseStep, 0.55},                // 1 - 0.9 s of the way each 1/30 s
        {0.5, 2 * ChaseStep, 1 - 0.45 * 0.45}, // steps compound
        {5, ChaseStep, 1 - 0.999},             // never frozen
        {-1, ChaseStep, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChaseFraction(c.softness, c.seconds), c.fraction, 1e-9) << c.softness << " " << c.seconds;
    // Softness 1 closes 0.1 of the 10-unit gap in one step, landing at x = 1.
    expectNear(Approach({0, 0, 0}, {10, 0, 0}, 1, ChaseStep), {1, 0, 0}, "approach");

    // Facing west turns own +x to world +x. An own offset of -10 lands at x = 90, and a camera
    // distance of 300 stands behind at x = 400.
    const Basis west = Basis::facingTo({-1, 0, 0}, Basis{}); // own +x points east
    expectNear(ChasingObjectPlace({100, 0, 0}, west, {0, 0, 50}), {100, 0, 50}, "above, in own axes");
    expectNear(ChasingObjectPlace({100, 0, 0}, west, {-10, 0, 0}), {90, 0, 0}, "ahead is own -x");
    expectNear(ChasingCameraPlace({100, 0, 0}, west, 300), {400, 0, 0}, "a camera stands behind");
    expectNear(ChasingCameraPlace({100, 0, 0}, west, -50), {50, 0, 0}, "or, negative, in front");

    // A name tag turns about the vertical only, its -y toward the camera; right under it, it stays.
    const Basis tag = FacingCamera({0, 0, 0}, {0, -100, 50}, Basis{});
    expectNear(tag.y * -1.0, {0, -1, 0}, "-y toward the camera");
    expectNear(tag.z, {0, 0, 1}, "upright");
    EXPECT_EQ(FacingCamera({5, 5, 0}, {5, 5, 900}, tag), tag);
}

TEST(NetworkPicture, TheSeeThroughColourOfAnEightBitBmpIsItsPaletteEntry) {
    const fs::path dir = fs::temp_directory_path() / ("tivaro-palette-" + std::to_string(getpid()));
    fs::create_directories(dir);
    QImage indexed(4, 4, QImage::Format_Indexed8);
    QList<QRgb> palette(256, qRgb(0, 0, 0)); // a whole palette: Qt writes a short one in fewer bits
    palette[1] = qRgb(10, 20, 30);
    palette[3] = qRgb(255, 0, 0);
    indexed.setColorTable(palette);
    indexed.fill(1);
    const std::string eight = (dir / "eight.bmp").string(), full = (dir / "full.bmp").string();
    ASSERT_TRUE(indexed.save(QString::fromStdString(eight), "BMP"));
    ASSERT_TRUE(indexed.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(full), "BMP"));
    // A file holding only the first 58 bytes of the 8-bit BMP (14-byte file header, 40-byte info
    // header, one 4-byte entry), so asking for entry 3 must fail.
    QFile cut(QString::fromStdString((dir / "cut.bmp").string()));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    QFile whole(QString::fromStdString(eight));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    cut.write(whole.read(58)); // the header and the first palette entry
    cut.close();
    // Colours come back opaque: 10, 20, 30 reads as 0xFF0A141E. An index outside 0 to 255, a file
    // without a palette, one cut before the entry, and a missing file all give nullopt.
    EXPECT_EQ(BmpPaletteColour(eight, 3), 0xFFFF0000u);
    EXPECT_EQ(BmpPaletteColour(eight, 1), 0xFF0A141Eu);
    EXPECT_EQ(BmpPaletteColour(eight, 256), std::nullopt);
    EXPECT_EQ(BmpPaletteColour(eight, -1), std::nullopt);
    EXPECT_EQ(BmpPaletteColour(full, 0), std::nullopt); // no palette
    EXPECT_EQ(BmpPaletteColour((dir / "cut.bmp").string(), 3), std::nullopt);
    EXPECT_EQ(BmpPaletteColour((dir / "missing.bmp").string(), 0), std::nullopt);
    fs::remove_all(dir);
}

TEST(NetworkPicture, CommonFormatsWithinTheLimitAreReadAndTheRestRefused) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool read;
    };
    // Kept so a truncated copy of it can serve as the case cut inside its header.
    const QByteArray jpeg = encoded(16, 8, "JPEG");
    const Case cases[] = {
        {"png", encoded(16, 8, "PNG"), true},
        {"jpeg", jpeg, true},
        {"bmp", encoded(16, 8, "BMP"), true},
        {"wider than the limit", encoded(MaxPictureSide + 1, 2, "PNG"), false},
        {"taller than the limit", encoded(2, MaxPictureSide + 1, "PNG"), false},
        {"a format not taken from the network", encoded(16, 8, "PPM"), false},
        {"cut inside its header", jpeg.left(20), false},
        {"text", QByteArray("<html>not a picture</html>"), false},
        {"nothing", QByteArray(), false},
        {"a GIF signature and garbage", QByteArray("GIF89a\xff\xff\xff\xff\x00\x01garbage"), false},
    };
    for (const Case& c : cases) {
        // const_cast only because QBuffer takes a non-const array; it is opened read-only.
        QBuffer in(const_cast<QByteArray*>(&c.bytes));
        in.open(QIODevice::ReadOnly);
        const std::optional<QImage> picture = ReadNetworkPicture(in);
        ASSERT_EQ(picture.has_value(), c.read) << c.what;
        if (!picture) continue;
        // An accepted picture must come back 16 x 8 in ARGB32, with its red within 8 of 200 to
        // allow for JPEG loss.
        EXPECT_EQ(picture->size(), QSize(16, 8)) << c.what;
        EXPECT_EQ(picture->format(), QImage::Format_ARGB32) << c.what;
        EXPECT_NEAR(qRed(picture->pixel(3, 3)), 200, 8) << c.what;
    }
}

// LoadNetworkPicture returns a bitmap handle only when the file decodes. 64 bytes of 0xFF and a
// missing file both give 0.
TEST(NetworkPicture, TheEngineGetsABitmapOnlyForAPicture) {
    Engine engine{EngineOptions{Driver::Null, 468, 200, 0, false}};
    const fs::path dir = fs::temp_directory_path() / ("tivaro-pictures-" + std::to_string(getpid()));
    fs::create_directories(dir);
    QFile good(QString::fromStdString((dir / "good.jpg").string())),
        bad(QString::fromStdString((dir / "bad.jpg").string()));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly) && bad.open(QIODevice::WriteOnly));
    good.write(encoded(16, 8, "JPEG"));
    bad.write(QByteArray(64, '\xff'));
    good.close();
    bad.close();
    EXPECT_NE(LoadNetworkPicture(engine, dir / "good.jpg"), 0u);
    EXPECT_EQ(LoadNetworkPicture(engine, dir / "bad.jpg"), 0u);
    EXPECT_EQ(LoadNetworkPicture(engine, dir / "missing.jpg"), 0u);
    fs::remove_all(dir);
}

} // namespace
} // namespace tivaro::scene
