// Frames per second of the viewer's scene at the main window's panel size (468 x 200), with 10, 50 and
// 200 animated avatars: through our engine layer, and drawn by bare Irrlicht calls in the same run.
// Also the resident memory each avatar adds. Needs a display (run it under xvfb-run).
// Built as C++17, like the engine layer, because it includes Irrlicht.

#include "scene/engine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <irrlicht/irrlicht.h>
#include <string>
#include <vector>

using namespace irr;
using Clock = std::chrono::steady_clock;

namespace {

const std::string Media = std::string(TIVARO_MEDIA_ROOT) + "/Media/";
// Avatars are assigned by i % 6, so with n = 10, avatars 0 and 6 are both ana.
const char* Names[] = {"ana", "bela", "caio", "davi", "zod", "coringa"};
// Warmup frames are rendered untimed before the Frames that are timed.
constexpr int Width = 468, Height = 200, Warmup = 30, Frames = 400;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // Counts each resident page from the second field of statm as 4 KiB.
    return resident * 4;
}

double place(int i, int n, double& y) {
    // Lays n avatars on a near-square grid with ceil(sqrt(n)) columns, at least 1. It returns x
    // and writes y. Example: n = 10 gives 4 columns, and i = 5 falls in row 1, column 1, at x =
    // -2300, y = -3700. n = 200 gives 15 columns.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(n))));
    y = -4500 + 800.0 * (i / columns);
    return -3000 + 700.0 * (i % columns);
}

//! The scene through our layer: what the client does.
double layerFps(tivaro::scene::Driver driver, int n, long* kibPerAvatar) {
    tivaro::scene::Engine engine(tivaro::scene::EngineOptions{driver, Width, Height, 0, false});
    // Without a display the engine is invalid, and -1 tells main to stop.
    if (!engine.valid()) return -1;
    engine.engine_load_world(Media + "World/World.wld", ".", Media + "World/bitmaps", 0);
    std::vector<tivaro::scene::Handle> models, skins, bodies;
    for (const char* name : Names) {
        // One template per avatar name; every body drawn is a duplicate of one of these six.
        models.push_back(engine.object_create_from_file(Media + "Avatar/" + name + ".md2"));
        engine.object_set_location(models.back(), 0, 0, -5000);
        engine.object_set_visible(models.back(), false); // as the model cache parks them
        skins.push_back(engine.bitmap_load(Media + "Avatar/" + name, -1));
    }
    // Three frames are rendered before the baseline reading, so memory those first frames take is
    // not counted against the avatars.
    for (int f = 0; f < 3; ++f)
        engine.engine_render(nullptr, 0);
    const long before = residentKiB();
    for (int i = 0; i < n; ++i) {
        const tivaro::scene::Handle b = engine.object_duplicate(models[i % 6], 1);
        engine.object_set_bitmap(b, skins[i % 6]);
        engine.object_set_scale(b, 3, 3, 3);
        double y = 0;
        const double x = place(i, n, y);
        engine.object_set_location(b, x, y, 300);
        const tivaro::scene::Handle anim = engine.object_get_3D_animation(b);
        // Odd avatars play "dance" and even ones "walk", so both animations are in every scene.
        engine.object_set_3D_sequence(b, engine.sequence_get_using_name(anim, i % 2 ? "dance" : "walk"), 0);
        bodies.push_back(b);
    }
    for (int f = 0; f < Warmup; ++f)
        engine.engine_render(nullptr, 0);
    // Read after the warm-up frames; the integer division drops any fraction, and n = 0 gives 0.
    if (kibPerAvatar) *kibPerAvatar = n ? (residentKiB() - before) / n : 0;
    const auto start = Clock::now();
    auto tick = start;
    for (int f = 0; f < Frames; ++f) {
        // About every 100 ms of wall time, each even-numbered body steps -200 along its own axis
        // and turns 6 degrees, so half the crowd moves while the frames are timed.
        if (Clock::now() - tick >= std::chrono::milliseconds(100)) {
            tick = Clock::now();
            for (std::size_t i = 0; i < bodies.size(); i += 2) {
                engine.object_move(bodies[i], tivaro::scene::Space::Own, -200, 0, 0);
                engine.object_rotate_z(bodies[i], 6, tivaro::scene::Space::Own);
            }
        }
        engine.engine_render(nullptr, 0);
    }
    // Frames over the seconds elapsed; for example, 400 frames in 2.5 s gives 160 fps.
    return Frames / std::chrono::duration<double>(Clock::now() - start).count();
}

//! The same scene with Irrlicht's own calls.
double bareFps(video::E_DRIVER_TYPE driverType, int n) {
    SIrrlichtCreationParameters p;
    p.DriverType = driverType;
    p.WindowSize = core::dimension2du(Width, Height);
    p.Bits = 24;
    p.LoggingLevel = ELL_WARNING;
    IrrlichtDevice* device = createDeviceEx(p);
    // No device means no display, reported as -1 like the layer path.
    if (!device) return -1;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    // Both folders are registered, so the textures and files the world file names can be found.
    device->getFileSystem()->addFileArchive((Media + "World/bitmaps").c_str(), true, false, io::EFAT_FOLDER);
    device->getFileSystem()->addFileArchive((Media + "World/").c_str(), true, false, io::EFAT_FOLDER);
    smgr->loadScene((Media + "World/World.wld").c_str());
    // Full white ambient light.
    smgr->setAmbientLight(video::SColorf(1, 1, 1));
    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, core::vector3df(-6500, 3200, -6500), core::vector3df(0, 0, 0));
    camera->setNearValue(5), camera->setFarValue(60000);
    smgr->setActiveCamera(camera);
    std::vector<scene::IAnimatedMeshSceneNode*> bodies;
    std::vector<video::ITexture*> skins;
    std::vector<scene::IAnimatedMesh*> meshes;
    // Each mesh and texture is loaded once per name and shared by every node that uses it.
    for (const char* name : Names) {
        meshes.push_back(smgr->getMesh((Media + "Avatar/" + name + ".md2").c_str()));
        skins.push_back(driver->getTexture((Media + "Avatar/" + name).c_str()));
    }
    for (int i = 0; i < n; ++i) {
        scene::IAnimatedMeshSceneNode* b = smgr->addAnimatedMeshSceneNode(meshes[i % 6]);
        b->setMaterialTexture(0, skins[i % 6]);
        b->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
        b->setScale(core::vector3df(3, 3, 3));
        double y = 0;
        const double x = place(i, n, y);
        // The grid's y goes into Irrlicht's Z, and the height 300 into Y, Irrlicht's up axis.
        b->setPosition(core::vector3df(static_cast<f32>(x), 300, static_cast<f32>(y)));
        b->setMD2Animation(i % 2 ? "dance" : "walk");
        bodies.push_back(b);
    }
    const auto frame = [&] {
        // run() processes the window's events before each frame; the scene is cleared to a sky
        // colour, drawn and presented.
        device->run();
        driver->beginScene(true, true, video::SColor(255, 150, 190, 235));
        smgr->drawAll();
        driver->endScene();
    };
    for (int f = 0; f < Warmup; ++f)
        frame();
    const auto start = Clock::now();
    auto tick = start;
    for (int f = 0; f < Frames; ++f) {
        if (Clock::now() - tick >= std::chrono::milliseconds(100)) {
            tick = Clock::now();
            // The same motion as the layer path: turn -6 degrees about Y, then rotate (-200, 0, 0)
            // by the new rotation and add it, a step along the body's heading.
            for (std::size_t i = 0; i < bodies.size(); i += 2) {
                core::vector3df r = bodies[i]->getRotation();
                r.Y -= 6;
                bodies[i]->setRotation(r);
                core::vector3df forward(-200, 0, 0);
                core::matrix4 m;
                m.setRotationDegrees(r);
                m.rotateVect(forward);
                bodies[i]->setPosition(bodies[i]->getPosition() + forward);
            }
        }
        frame();
    }
    const double fps = Frames / std::chrono::duration<double>(Clock::now() - start).count();
    // The device is closed, run once more so the close is processed, then released with drop().
    device->closeDevice();
    device->run();
    device->drop();
    return fps;
}

} // namespace

int main(int argc, char** argv) {
    // --software switches both paths to Burning's Video; otherwise both use OpenGL.
    const bool software = argc > 1 && std::string(argv[1]) == "--software";
    std::printf("driver: %s, %dx%d, %d frames per run\n", software ? "Burning's Video (software)" : "OpenGL",
                Width, Height, Frames);
    std::printf("%8s | %12s | %12s | %8s | %s\n", "avatars", "our layer", "bare Irrlicht", "ratio",
                "memory per avatar");
    for (const int n : {10, 50, 200}) {
        long kib = 0;
        const double ours =
            layerFps(software ? tivaro::scene::Driver::Software : tivaro::scene::Driver::OpenGL, n, &kib);
        const double bare = bareFps(software ? video::EDT_BURNINGSVIDEO : video::EDT_OPENGL, n);
        // Either path returning -1 means no display, so the program stops at the first size.
        if (ours < 0 || bare < 0) {
            std::fprintf(stderr, "no display: run under xvfb-run\n");
            return 1;
        }
        // A ratio above 1 means the layer drew faster than bare Irrlicht. The memory column comes
        // from the layer run only.
        std::printf("%8d | %8.1f fps | %8.1f fps | %7.3f | %ld KiB\n", n, ours, bare, ours / bare, kib);
        std::fflush(stdout);
    }
    return 0;
}
