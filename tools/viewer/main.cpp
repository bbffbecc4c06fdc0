// tivaro-viewer: loads the media tree's world, adds avatars walking, turning and gesturing, renders, and
// prints frames per second. It is how we look at the world and how the render benchmark runs.

#include "scene/engine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tivaro::scene;

namespace {

// Defaults that hold when a flag is absent; parse overwrites only the flags it is given.
struct Options {
    std::string media = TIVARO_DEFAULT_MEDIA;
    int avatars = 10;
    int frames = 300;
    Driver driver = Driver::OpenGL;
    std::string screenshot;
    int width = 468, height = 200;
    std::string view = "wide";
    bool look = false;
    double eye[6] = {}; // location and direction, for --look
};

void usage() {
    std::puts(
        "usage: tivaro-viewer [--media DIR] [--avatars N] [--frames N] [--driver opengl|software|null]\n"
        "                     [--size WxH] [--view wide|close] [--look X,Y,Z,DX,DY,DZ] [--screenshot "
        "FILE.png]");
}

// Every flag except --help takes the next argument as its value. The function returns false on an
// unknown flag, a missing or malformed value, or an out-of-range count, and main then prints usage
// and exits with 2.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // Prints usage and ends the process with status 0. The return is never reached.
        if (a == "--help" || a == "-h") return usage(), std::exit(0), true;
        // The value is taken before the flag is recognised, so an unknown flag also consumes the
        // argument after it. Either way the result is false.
        if (!(v = next())) return false;
        if (a == "--media")
            o.media = v;
        else if (a == "--avatars")
            o.avatars = std::atoi(v);
        else if (a == "--frames")
            o.frames = std::atoi(v);
        else if (a == "--screenshot")
            o.screenshot = v;
        else if (a == "--view")
            o.view = v;
        else if (a == "--look") {
            // The look is enabled only when all six numbers parse, for example
            // "0,-3000,500,0,1,0".
            o.look = std::sscanf(v, "%lf,%lf,%lf,%lf,%lf,%lf", &o.eye[0], &o.eye[1], &o.eye[2], &o.eye[3],
                                 &o.eye[4], &o.eye[5]) == 6;
            if (!o.look) return false;
        } else if (a == "--size") {
            // Expects a value such as "640x480".
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
        } else if (a == "--driver") {
            const std::string d = v;
            o.driver = d == "null" ? Driver::Null : d == "software" ? Driver::Software : Driver::OpenGL;
            // The driver is assigned before this check, but any unknown name still makes parsing
            // fail.
            if (d != "null" && d != "software" && d != "opengl") return false;
        } else
            return false;
    }
    return o.avatars >= 0 && o.frames > 0 && o.width > 0 && o.height > 0;
}

// A Walker with step 0 stays in place playing its gesture; the others move and turn once per tick.
struct Walker {
    Handle body = 0;
    double step = 0, turn = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    Engine engine(EngineOptions{o.driver, o.width, o.height, 0, false});
    if (!engine.valid()) {
        std::fprintf(stderr, "tivaro-viewer: the driver could not start (is there a display?)\n");
        return 1;
    }
    const std::string world = o.media + "/Media/World/";
    if (!engine.engine_load_world(world + "World.wld", ".", world + "bitmaps", 0)) {
        std::fprintf(stderr, "tivaro-viewer: cannot load %sWorld.wld\n", world.c_str());
        return 1;
    }
    engine.group_remove_light(0);

    const char* names[] = {"ana", "bela", "caio", "davi", "zod", "coringa"};
    const char* gestures[] = {"stand", "wave", "dance", "greet", "kiss", "happy"};
    std::vector<Handle> templates, skins;
    for (const char* n : names) {
        const Handle t = engine.object_create_from_file(o.media + "/Media/Avatar/" + n + ".md2");
        // Each template goes to z = -5000. Only its duplicates are arranged in the grid below.
        engine.object_set_location(t, 0, 0, -5000);
        templates.push_back(t);
        skins.push_back(engine.bitmap_load(o.media + "/Media/Avatar/" + n, -1));
    }
    std::vector<Walker> walkers;
    // Columns are ceil(sqrt(n)): 10 avatars give 4 columns, in rows of 4, 4 and 2.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(o.avatars))));
    for (int i = 0; i < o.avatars; ++i) {
        Walker w;
        // Avatars cycle through the six models and skins, so avatar 7 uses "bela".
        w.body = engine.object_duplicate(templates[i % templates.size()], 1);
        engine.object_set_bitmap(w.body, skins[i % skins.size()]);
        engine.object_set_scale(w.body, 3, 3, 3);
        Vec3 lo, hi;
        engine.object_get_bounding_box(w.body, lo, hi);
        // A grid spaced 700 by 800 from (-3000, -4500): avatar 5 of 10 is in column 1, row 1, at
        // (-2300, -3700).
        const double x = -3000 + 700.0 * (i % columns), y = -4500 + 800.0 * (i / columns);
        // The height is read after scaling by 3, so z is half the scaled body height.
        engine.object_set_location(w.body, x, y, (hi.z - lo.z) / 2);
        engine.object_set_direction(w.body, std::cos(i * 0.7), std::sin(i * 0.7), 0);
        const Handle anim = engine.object_get_3D_animation(w.body);
        const bool walks = i % 2 == 0;
        // Even-indexed avatars walk. Odd ones cycle the gestures: avatar 1 stands and avatar 3
        // waves.
        const Handle seq = engine.sequence_get_using_name(anim, walks ? "walk" : gestures[(i / 2) % 6]);
        engine.sequence_set_speed(seq, walks ? 16 : 10);
        engine.object_set_3D_sequence(w.body, seq, 0);
        // Each tick a walker moves -200 along its own axis and turns 6 degrees, alternating in
        // sign: avatar 0 turns +6 and avatar 2 turns -6.
        if (walks) w.step = -200, w.turn = i % 4 == 0 ? 6 : -6;
        walkers.push_back(w);
    }

    Handle camera = engine.camera_get_default_camera();
    // The close view needs at least one avatar; with only one, the camera aims at that avatar
    // alone.
    if (o.view == "close" && !walkers.empty()) {
        // From the south, a little above head height, at the first two avatars.
        camera = engine.camera_create("viewer");
        const Vec3 a = engine.object_get_location(walkers[0].body);
        const Vec3 b = engine.object_get_location(walkers.size() > 1 ? walkers[1].body : walkers[0].body);
        const Vec3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
        engine.camera_set_location(camera, mid.x, mid.y - 1500, mid.z + 350);
        // The camera sits 1500 south of the midpoint and 350 above it, so this direction points
        // back at that midpoint from above.
        engine.camera_set_direction(camera, 0, 1500, -300);
    }

    // This runs after --view, so --look wins when both are given.
    if (o.look) {
        camera = engine.camera_create("look");
        engine.camera_set_location(camera, o.eye[0], o.eye[1], o.eye[2]);
        engine.camera_set_direction(camera, o.eye[3], o.eye[4], o.eye[5]);
    }

    const auto start = std::chrono::steady_clock::now();
    auto lastTick = start;
    for (int f = 0; f < o.frames; ++f) {
        const auto now = std::chrono::steady_clock::now();
        // The world ticks on wall-clock time, at most once per frame, so frame rate does not
        // change walking speed unless a frame takes over 100 ms.
        if (now - lastTick >= std::chrono::milliseconds(100)) { // the world's tick
            lastTick = now;
            for (Walker& w : walkers) {
                if (w.step == 0) continue;
                engine.object_move(w.body, Space::Own, w.step, 0, 0);
                engine.object_rotate_z(w.body, w.turn, Space::Own);
            }
        }
        if (const int err = engine.engine_render(nullptr, camera)) {
            std::fprintf(stderr, "tivaro-viewer: render error %d\n", err);
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rate covers the whole loop, ticks included.
    std::printf("%d avatars, %d frames in %.2f s: %.1f frames per second (%dx%d)\n", o.avatars, o.frames,
                seconds, o.frames / seconds, o.width, o.height);
    // The screenshot is taken after the last frame is rendered.
    if (!o.screenshot.empty() && !engine.save_screenshot(o.screenshot)) {
        std::fprintf(stderr, "tivaro-viewer: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}
