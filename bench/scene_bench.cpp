// The world's tick: StepWorld with 10, 100 and 1000 avatars (half walking, half turning) and 100 objects
// gliding, as a share of the 100 ms budget (target: under 5% with 1000 avatars). And frames per second of
// the full scene through the environment, render pump and tick running, against the same scene drawn in a
// bare loop of engine calls in the same run (needs a display for that part: run under xvfb-run).

#include "scene/environment.h"
#include "scene/virtual_element.h"
#include "scene/virtual_user.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace tivaro::scene;

namespace {

//! A copy of the media tree: a thousand avatars write a thousand name tags.
const MediaDirs Dirs = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tivaro-bench-scene";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(TIVARO_MEDIA_ROOT) / "Media", dir / "Media", fs::copy_options::recursive);
    return MediaDirs::under(dir);
}();
const char* Avatars[] = {"ana", "bela", "caio", "davi", "zod", "coringa"};

std::unique_ptr<TEnvironment> populated(Engine& engine, int users, int objects, bool pump) {
    EnvironmentHost host;
    host.renderPump = pump;
    auto env = std::make_unique<TEnvironment>(engine, Dirs, host, (Dirs.world / "World.wld").string(),
                                              (Dirs.world / "bitmaps").string());
    env->SetStepFactor(1.0);
    for (int i = 0; i < users; ++i) {
        const char* a = Avatars[i % 6];
        env->AddRemoteUser(std::string("u") + std::to_string(i), {}, {1, 0, 0}, a, a, "user");
        env->PlaceUser(i, {-6000.0 + (i % 40) * 300, -6000.0 + (i / 40) * 300, 300}, {1, 0, 0});
        if (i % 2 == 0)
            env->SetUserStep(i, -20); // short steps: they stay inside the walls
        else
            env->SetUserTurn(i, 6);
    }
    // The local user walks too: its collision probes are the tick's costly part.
    env->AddLocalUser("eu", {}, {1, 0, 0}, "ana", "ana");
    env->PlaceUser(env->LocalIndex(), {0, -7000, 0}, {0, 1, 0});
    env->SetUserStep(env->LocalIndex(), -20);
    for (int i = 0; i < objects; ++i) {
        env->AddObject(std::string("o") + std::to_string(i), i % 2 ? "ball" : "beaker", {}, {1, 0, 0});
        env->PlaceObject(i, {-2000.0 + i * 40, 2000, 75}, {1, 0, 0});
        env->MoveObjectTo(i, {-2000.0 + i * 40, 7000, 75}, {1, 0, 0}); // glides all the time
    }
    return env;
}

void tickBudget() {
    std::printf("StepWorld (Null driver, a walking local user, 100 objects gliding)\n%8s | %12s | %s\n",
                "avatars", "per tick", "share of 100 ms");
    for (const int n : {10, 100, 1000}) {
        Engine engine(EngineOptions{});
        auto env = populated(engine, n, 100, false);
        for (int i = 0; i < 5; ++i)
            env->StepWorld(); // warm up
        const int ticks = n >= 1000 ? 50 : 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ticks; ++i)
            env->StepWorld();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            ticks;
        std::printf("%8d | %9.3f ms | %6.2f%%\n", n, ms, ms);
    }
}

void framesPerSecond(int n) {
    double ours = 0, bare = 0;
    {
        Engine engine(EngineOptions{Driver::OpenGL, 468, 200, 0, false});
        if (!engine.valid()) {
            std::printf("(no display: frames per second skipped; run under xvfb-run)\n");
            return;
        }
        auto env = populated(engine, n, 20, true);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const long before = env->RenderedFrames();
        t.restart();
        while (t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ours = (env->RenderedFrames() - before) / (t.elapsed() / 1000.0);
    }
    {
        // The viewer's way: the same scene, drawn in a loop of engine calls with a tick every 100 ms.
        Engine engine(EngineOptions{Driver::OpenGL, 468, 200, 0, false});
        auto env = populated(engine, n, 20, false);
        const auto start = std::chrono::steady_clock::now();
        auto tick = start;
        int frames = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
            if (std::chrono::steady_clock::now() - tick >= std::chrono::milliseconds(100)) {
                tick = std::chrono::steady_clock::now();
                env->StepWorld();
            }
            engine.engine_render(nullptr, env->CurrentCamera());
            ++frames;
        }
        bare = frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("%8d | %9.1f fps | %9.1f fps | %6.3f\n", n, ours, bare, ours / bare);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tickBudget();
    std::printf("\nFull scene at 468x200, OpenGL\n%8s | %13s | %13s | %s\n", "avatars", "environment",
                "bare loop", "ratio");
    for (const int n : {10, 50})
        framesPerSecond(n);
    return 0;
}
