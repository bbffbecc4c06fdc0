// On a real display (Xvfb in the test run): the world with avatars is drawn, not a blank picture.
#include "scene/engine.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

namespace tivaro::scene {
namespace {

const std::string Media = std::string(TIVARO_MEDIA_ROOT) + "/Media/";

//! The engine's picture of its last frame, read back from a file.
QImage screenshot(Engine& engine) {
    QTemporaryDir dir;
    const QString file = dir.filePath("shot.png");
    if (!engine.save_screenshot(file.toStdString())) return {};
    return QImage(file);
}

//! How many colours the picture holds: a flat or empty frame has few.
std::size_t colourCount(const QImage& shot) {
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

//! The world loaded through one driver, with an avatar model and its skin.
class OnScreen : public testing::TestWithParam<Driver> {
protected:
    Engine engine{EngineOptions{GetParam(), 468, 200, 0, false}};
    Handle model = 0, skin = 0;

    void SetUp() override {
        ASSERT_TRUE(engine.valid()) << "no display: run under Xvfb";
        ASSERT_EQ(engine.engine_load_world(Media + "World/World.wld", ".", Media + "World/bitmaps", 0), 1);
        model = engine.object_create_from_file(Media + "Avatar/caio.md2");
        skin = engine.bitmap_load(Media + "Avatar/caio", -1);
    }
};

TEST_P(OnScreen, TheWorldWithAvatarsIsDrawn) {
    for (int i = 0; i < 4; ++i) {
        const Handle a = engine.object_duplicate(model, 1);
        engine.object_set_bitmap(a, skin);
        engine.object_set_scale(a, 3, 3, 3);
        engine.object_set_location(a, 600.0 * i - 900, 0, 300);
        engine.object_set_direction(a, 0, -1, 0);
    }
    const Handle camera = engine.camera_create("test");
    engine.camera_set_location(camera, 0, -2500, 600);
    engine.camera_set_direction(camera, 0, 1, -0.15);
    for (int f = 0; f < 5; ++f)
        ASSERT_EQ(engine.engine_render(nullptr, camera), 0);

    const QImage shot = screenshot(engine);
    ASSERT_EQ(shot.size(), QSize(468, 200));
    EXPECT_GT(colourCount(shot), 200u) << "a flat picture";
    // Sky above, paving below, and an avatar (not sky, not floor colours) in the middle.
    const QColor sky = shot.pixelColor(234, 3), floor = shot.pixelColor(234, 196);
    EXPECT_GT(sky.blue(), sky.red() + 40);
    EXPECT_LT(std::abs(floor.red() - floor.blue()), 80);
    int avatarPixels = 0;
    for (int y = 60; y < 160; ++y)
        for (int x = 150; x < 320; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.saturation() > 90 && std::abs(c.blue() - sky.blue()) > 30) ++avatarPixels;
        }
    EXPECT_GT(avatarPixels, 300) << "no avatars drawn";
}

//! A banner or a name tag is unloaded while objects still show it: the frames after it draw no freed
//! texture (AddressSanitizer watches), and the objects are drawn without it.
TEST_P(OnScreen, UnloadingABitmapThatObjectsShowLeavesNothingDangling) {
    engine.object_set_bitmap(model, skin);
    const Handle copy = engine.object_duplicate(model, 1); // a clone carries the texture in its materials
    for (const Handle a : {model, copy}) {
        engine.object_set_visible(a, true);
        engine.object_set_scale(a, 3, 3, 3);
        engine.object_set_direction(a, 0, -1, 0);
    }
    engine.object_set_location(model, -300, 0, 300);
    engine.object_set_location(copy, 300, 0, 300);
    const Handle camera = engine.camera_create("test");
    engine.camera_set_location(camera, 0, -2500, 600);
    engine.camera_set_direction(camera, 0, 1, -0.15);
    ASSERT_EQ(engine.engine_render(nullptr, camera), 0);
    engine.bitmap_unload(skin);
    // Textures made afterwards may reuse the freed memory.
    for (int i = 0; i < 3; ++i)
        engine.bitmap_load(Media + "Avatar/bela", -1);
    for (int f = 0; f < 5; ++f)
        ASSERT_EQ(engine.engine_render(nullptr, camera), 0);
    engine.object_set_bitmap(copy, skin); // a stale handle: nothing happens
    ASSERT_EQ(engine.engine_render(nullptr, camera), 0);
    EXPECT_GT(colourCount(screenshot(engine)), 50u);
}

//! A keyed picture (the invisible skin, a name tag) leaves its key colour out however small it is drawn:
//! the smaller levels of the texture are made from the picture with the key taken out. Measured against the
//! same picture unkeyed, which covers the whole avatar.
TEST_P(OnScreen, AKeyedPictureIsSeeThroughNearAndFar) {
    QTemporaryDir dir;
    QImage picture(64, 64, QImage::Format_RGB888);
    picture.fill(QColor(255, 0, 255)); // the key: its top left pixel
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x)
            picture.setPixelColor(x, y, QColor(255, 255, 0));
    const QString file = dir.filePath("keyed.bmp");
    ASSERT_TRUE(picture.save(file, "BMP"));
    const Handle keyed = engine.bitmap_load(file.toStdString(), 0),
                 solid = engine.bitmap_load(file.toStdString(), -1);
    ASSERT_NE(keyed, 0u);
    const Handle camera = engine.camera_create("test");
    engine.camera_set_location(camera, 0, -2500, 600);
    engine.camera_set_direction(camera, 0, 1, -0.15);
    const auto frame = [&] {
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(engine.engine_render(nullptr, camera), 0);
        return screenshot(engine);
    };
    engine.object_set_location(model, 0, 0, 300);
    engine.object_set_visible(model, false);
    const QImage world = frame();
    const auto covered = [&](const QImage& shot) { // pixels the avatar changed
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor a = shot.pixelColor(x, y), b = world.pixelColor(x, y);
                n += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                         std::abs(a.blue() - b.blue()) >
                     40;
            }
        return n;
    };
    engine.object_set_visible(model, true);
    for (const double scale : {6.0, 2.0}) { // near, and small enough for the smaller levels
        engine.object_set_scale(model, scale, scale, scale);
        engine.object_set_bitmap(model, solid);
        const int whole = covered(frame());
        engine.object_set_bitmap(model, keyed);
        const int seen = covered(frame());
        EXPECT_GT(whole, 30) << "scale " << scale;
        EXPECT_LT(seen, whole / 3) << "scale " << scale;
    }
}

//! The client draws into its world panel's own native window, as the main window will.
TEST(OnScreenWidget, DrawsIntoAQtWidgetsNativeWindow) {
    QWidget panel;
    panel.setAttribute(Qt::WA_NativeWindow);
    panel.setAttribute(Qt::WA_PaintOnScreen);
    panel.resize(468, 200);
    panel.show();
    QCoreApplication::processEvents();
    Engine engine(EngineOptions{Driver::OpenGL, 468, 200, static_cast<unsigned long>(panel.winId()), false});
    ASSERT_TRUE(engine.valid());
    ASSERT_EQ(engine.engine_load_world(Media + "World/World.wld", ".", Media + "World/bitmaps", 0), 1);
    for (int f = 0; f < 3; ++f)
        ASSERT_EQ(engine.engine_render(nullptr, 0), 0);
    const QImage shot = screenshot(engine);
    ASSERT_EQ(shot.size(), QSize(468, 200));
    EXPECT_GT(colourCount(shot), 200u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OnScreen, testing::Values(Driver::OpenGL, Driver::Software),
                         [](const auto& info) {
                             return info.param == Driver::OpenGL ? "OpenGL" : "Software";
                         });

} // namespace
} // namespace tivaro::scene
