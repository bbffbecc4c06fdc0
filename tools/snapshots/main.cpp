// tivaro-snapshots: pictures of the living scene for docs/ and for the on-screen test: first person
// walking toward a wall, third person near, third person far with others waving and dancing, a name tag
// over a head, an object lit while dragged. Needs a display (xvfb-run).

#include "scene/environment.h"
#include "scene/user_local.h"
#include "scene/virtual_user.h"

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <functional>

using namespace tivaro::scene;
namespace fs = std::filesystem;

namespace {

struct Shot {
    const char* file;
    std::function<void(TEnvironment&)> set;
};

//! Frames 1/30 s apart on the engine's clock, so that chasing and animation look as they would live.
void render(TEnvironment& env, int count) {
    env.MakeNameTags(); // the window makes them as it draws, a slice a frame
    for (int f = 0; f < count; ++f) {
        env.engine().set_time(env.engine().time() + 33);
        env.RenderFrame();
    }
}

void frames(TEnvironment& env, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        env.StepWorld();
        render(env, 3);
    }
    render(env, 60); // two seconds: the chasing camera settles
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tivaro-snapshots OUTDIR [MEDIA_ROOT]\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const fs::path root = argc > 2 ? fs::path(argv[2]) : fs::path(TIVARO_DEFAULT_MEDIA);
    const MediaDirs dirs = MediaDirs::under(root);

    const Shot shots[] = {
        {"first-person-wall.png",
         [](TEnvironment& env) {
             env.AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
             env.PlaceUser(env.LocalIndex(), {-2000, 5600, 0}, {0, 1, 0});
             env.WalkLocal(-1);
             frames(env, 2);
         }},
        {"third-person-near.png",
         [](TEnvironment& env) {
             env.AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
             env.PlaceUser(env.LocalIndex(), {-500, -3000, 0}, {0.3, 1, 0});
             env.LocalUser()->ViewThirdPersonNear();
             env.WalkLocal(-1);
             frames(env, 2);
         }},
        {"third-person-far.png",
         [](TEnvironment& env) {
             env.AddRemoteUser("Bia", {}, {1, 0, 0}, "bela", "bela", "user");
             env.AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
             env.AddRemoteUser("Caio", {}, {1, 0, 0}, "caio", "caio", "user");
             env.PlaceUser(1, {0, -3000, 0}, {0, 1, 0});
             env.PlaceUser(0, {-380, -2250, 300}, {0.2, -1, 0});
             env.PlaceUser(2, {380, -2250, 300}, {-0.2, -1, 0});
             env.UserAction(0, 11);
             env.UserAction(2, 12);
             env.LocalUser()->ViewThirdPersonFar();
             frames(env, 4);
         }},
        {"name-tag.png",
         [](TEnvironment& env) {
             env.AddRemoteUser("Zod", {}, {1, 0, 0}, "zod", "zod", "bia");
             env.AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
             env.PlaceUser(1, {1000, -2300, 0}, {0, 1, 0});
             env.PlaceUser(0, {1330, -1250, 320}, {-0.4, -1, 0});
             env.UserAction(0, 13);
             env.LocalUser()->ViewThirdPersonNear();
             frames(env, 2);
         }},
        {"object-dragged.png",
         [](TEnvironment& env) {
             env.AddLocalUser("Ana", {}, {1, 0, 0}, "ana", "ana");
             env.AddObject("becker1", "beaker", {}, {1, 0, 0});
             env.AddObject("bola", "ball", {}, {1, 0, 0});
             env.PlaceUser(0, {0, -2600, 0}, {0, 1, 0});
             env.PlaceObject(0, {-260, -2150, 75}, {1, 0, 0});
             env.PlaceObject(1, {300, -2100, 60}, {1, 0, 0});
             env.LocalUser()->ViewThirdPersonNear();
             frames(env, 1);
             // Press on the first pixel that holds the beaker, as a user would, and drag it a little.
             for (int y = 60; y < 200 && !env.SelectedHandle(); y += 4)
                 for (int x = 0; x < 234 && !env.SelectAt(x, y); x += 4) {
                 }
             if (!env.SelectedHandle()) std::fprintf(stderr, "tivaro-snapshots: found no object to hold\n");
             render(env, 2);
         }},
    };
    for (const Shot& shot : shots) {
        Engine engine(EngineOptions{Driver::OpenGL, 468, 200, 0, false});
        if (!engine.valid()) {
            std::fprintf(stderr, "tivaro-snapshots: no display (run under xvfb-run)\n");
            return 1;
        }
        EnvironmentHost host;
        host.renderPump = false;
        TEnvironment env(engine, dirs, host, (dirs.world / "World.wld").string(),
                         (dirs.world / "bitmaps").string());
        env.SetStepFactor(1.0);
        engine.set_time(1000);
        shot.set(env);
        const std::string path = (out / shot.file).string();
        if (!engine.save_screenshot(path)) {
            std::fprintf(stderr, "tivaro-snapshots: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
