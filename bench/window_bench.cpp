// The desktop window (needs a display: xvfb-run -a). Prints, each against a baseline measured in the same
// run:
//  - start-up: process start to the first world frame drawn in the window and to the chat page loaded,
//    against a bare Qt window with an Irrlicht panel (target: the first world frame within 0.3 s);
//  - memory: proportional set size of the program and its browser processes, connected to a world
//    (target: under 180 MiB), and last, by the benchmark started again in place of itself, the floor the
//    libraries set: a bare window with a browser view and an Irrlicht panel;
//  - chat at scale: 10,000 lines in the page and 10 new lines a second: the process's CPU share and the
//    delay from TTY to the line in the page (targets: under 10% of one core, under 1.2 s);
//  - frames per second of the full window with 50 avatars against tivaro-viewer's at the world panel's size
//    (target: at least 0.9x);
//  - arrivals: 5,000 users announced at once, taken by the window against a client without one, the time
//    the window stays busy after, "Quem está perto" with them all (each update against working out where
//    they are; target: under 16 ms), and the memory with them and after they left.
//  - chatday: 100,000 chat lines at 100 a second, the browser processes' memory before and after (target:
//    within 50 MB);
//  - flood: a hostile world saying 10,000 lines a second for a minute, on a thread of its own, while the
//    user types a line a second: the delay of each typed line to the world (target: within 0.5 s), the
//    longest the window's event loop went unanswered, the lines the store kept of those that came, and the
//    memory before, during and after (target: bounded);
//  - idle: the processor share and the frames drawn, not connected and still, with 10 avatars standing,
//    50 walking, unfocused and hidden, each beside drawing at every refresh (targets: still under 2%,
//    hidden under 1% and no frame, unfocused a third of focused at most).
// Arguments name the sections to run (idle, arrivals, chatday, flood, chat, fps); none: all but chatday and
// flood.

#include "core_internals.h"
#include "hostile_world.h"
#include "scene/environment.h"
#include "scene/virtual_user.h"
#include "server/world_server.h"
#include "ui/browser_processes.h"
#include "ui/chat_view.h"
#include "ui/identity_form.h"
#include "ui/main_window.h"
#include "ui/near_window.h"
#include "ui/world_panel.h"
#include "web_view_eval.h"
#include "world/chat_log.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>

using namespace tivaro;
namespace fs = std::filesystem;

namespace {

//! Seconds since this process started (the kernel's own record of it).
double sinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(s.substr(s.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field; // field 22: start time, in clock ticks after boot
    const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream uptime("/proc/uptime");
    double up = 0;
    uptime >> up;
    return up - started;
}

//! The pids of this process and of every process below it, however deep (the browser's zygotes start
//! its renderers as their own children).
std::vector<pid_t> selfAndChildren() {
    std::multimap<pid_t, pid_t> children; // parent -> child
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string s((std::istreambuf_iterator<char>(stat)), {});
        if (s.empty()) continue;
        std::istringstream fields(s.substr(s.rfind(')') + 2));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        children.emplace(parent, std::stoi(name));
    }
    std::vector<pid_t> pids{getpid()};
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const auto [first, last] = children.equal_range(pids[i]);
        for (auto it = first; it != last; ++it)
            pids.push_back(it->second);
    }
    return pids;
}

//! CPU seconds used so far by this process and the processes below it.
double childrenAndSelfCpu() {
    double total = 0;
    for (const pid_t pid : selfAndChildren()) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string s((std::istreambuf_iterator<char>(stat)), {});
        if (s.empty()) continue;
        std::istringstream fields(s.substr(s.rfind(')') + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15; ++i) {
            fields >> field;
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        total += (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
}

//! The processor share (1: one core) of this process and the processes below it while during runs.
double share(const std::function<void()>& during) {
    const double cpu0 = childrenAndSelfCpu(), t0 = sinceProcessStart();
    during();
    return (childrenAndSelfCpu() - cpu0) / (sinceProcessStart() - t0);
}

//! Proportional set size in MiB of one process (0 when it is gone).
double pssMiBOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (in >> key) {
        if (key == "Pss:") {
            long kib = 0;
            in >> kib;
            return static_cast<double>(kib) / 1024.0;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

//! Proportional set size in MiB of this process and of the processes below it.
double pssMiB() {
    double total = 0;
    for (const pid_t pid : selfAndChildren())
        total += pssMiBOf(pid);
    return total;
}

//! Runs the event loop until done() holds, looking every 5 ms: a loop that sleeps between looks, so the
//! wait itself costs no processor time in the figures.
bool spinUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done() || t.elapsed() > ms) loop.quit();
    });
    look.start(5);
    if (!done()) loop.exec();
    return done();
}

//! Runs the event loop for ms, waking only at the end: in the idle figures the benchmark's own looks
//! would be most of what is measured.
void spinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

//! The floor the libraries set: a bare window with a browser view showing a small page and an Irrlicht
//! panel drawing the world once. Its memory is measured as the window's is, two seconds after it is up.
int bareWindow(const fs::path& media) {
    QWidget window;
    window.resize(476, 581);
    auto* column = new QVBoxLayout(&window);
    auto* panel = new QWidget(&window);
    panel->setAttribute(Qt::WA_NativeWindow);
    panel->setAttribute(Qt::WA_PaintOnScreen);
    column->addWidget(panel, 1);
    auto* view = new QWebEngineView(&window);
    view->setFixedHeight(200);
    column->addWidget(view);
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view->setHtml(QStringLiteral("<p>linha</p>"));
    window.show();
    QCoreApplication::processEvents();
    scene::EngineOptions o;
    o.driver = scene::Driver::OpenGL;
    o.windowId = static_cast<unsigned long>(panel->winId());
    scene::Engine engine(o);
    engine.engine_load_world((media / "Media" / "World" / "World.wld").string(), ".",
                             (media / "Media" / "World" / "bitmaps").string(), 0);
    engine.engine_render(nullptr, 0);
    spinUntil([&] { return loaded; });
    spinFor(2000);
    std::printf("memory floor: a bare window with a browser view and an Irrlicht panel: %.0f MiB\n",
                pssMiB());
    return 0;
}

//! A hostile world on a thread of its own: lets the window in, then, while flooding, says Rate lines a
//! second (as fast as the window takes them: at most a few MiB wait in its socket), and notes when each
//! line the window's user typed ("marca-N-fim") reached it.
class FloodWorld : public QThread {
public:
    static constexpr int Rate = 10000;
    ~FloodWorld() override {
        quit();
        wait();
    }
    std::atomic<int> port{0};
    std::atomic<bool> flooding{false};
    std::atomic<long> said{0};
    std::mutex lock;
    std::map<int, std::chrono::steady_clock::time_point> heardAt;

protected:
    void run() override {
        testing_support::HostileWorld world;
        world.SetNick("Bench");
        QByteArray tail; // a marker may come split across reads
        world.heard = [&](const QByteArray& bytes) {
            tail += bytes;
            for (qsizetype at = tail.indexOf("marca-"); at >= 0; at = tail.indexOf("marca-")) {
                const qsizetype end = tail.indexOf("-fim", at);
                if (end < 0) break;
                const int n = tail.mid(at + 6, end - at - 6).toInt();
                std::lock_guard held(lock);
                heardAt.emplace(n, std::chrono::steady_clock::now());
                tail.remove(0, end + 4);
            }
            if (tail.size() > 64) tail = tail.right(64);
        };
        port = world.Port();
        QElapsedTimer clock;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!flooding) return;
            if (!clock.isValid()) clock.start();
            const long due = clock.elapsed() * Rate / 1000;
            while (said < due && world.Waiting() < (4 << 20))
                world.Say("inunda\xE7\xE3o " + std::to_string(said++) + " de um mundo hostil");
        });
        tick.start(5);
        exec();
    }
};

int run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) {
    const int result = run(argc, argv);
    if (result != 0 || (argc > 1 && std::strcmp(argv[1], "--floor") == 0)) return result;
    // The floor's memory last, by this program started again in place of this process: its windows and
    // browser processes are gone, and the libraries' pages it touched, which would count half to each, are
    // no longer its.
    std::fflush(stdout);
    execl("/proc/self/exe", argv[0], "--floor", static_cast<char*>(nullptr));
    return 1;
}

namespace {

int run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    ui::ShareOneRendererProcess(); // as the program does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules("tivaro.*=false");
    // Sections named on the command line run alone (start-up and memory always run; chat and fps together).
    const QStringList only = QCoreApplication::arguments().mid(1);
    const auto wanted = [&](const char* section) { // the day of chat takes long: only when asked for
        return only.contains(QLatin1String(section)) ||
               (only.isEmpty() && std::strcmp(section, "chatday") != 0);
    };
    if (mode == "--floor") return bareWindow(TIVARO_MEDIA_ROOT);
    const fs::path program = fs::temp_directory_path() / ("tivaro-window-bench-" + std::to_string(getpid()));
    fs::remove_all(program);
    fs::create_directories(program);
    const fs::path media = TIVARO_MEDIA_ROOT;
    scene::EngineOptions gl;
    gl.driver = scene::Driver::OpenGL;

    // The world the window will join, and the world list that names it (read when the window is made).
    server::ServerOptions so;
    so.port = 0;
    so.assistant = false;
    server::WorldServer world(so, server::WorldDefinition{}, nullptr);
    QString error;
    world.listen(error);
    FloodWorld flood;
    if (wanted("flood")) {
        flood.start();
        spinUntil([&] { return flood.port != 0; });
    }
    std::ofstream(program / "servers.dat", std::ios::binary) << "h\r\nf\r\nBench\r\n127.0.0.1\r\n"
                                                             << world.port() << "\r\nHostil\r\n127.0.0.1\r\n"
                                                             << flood.port << "\r\n";

    // ---- start-up ----------------------------------------------------------------------------------------
    //! The identity form answered at once, as a person who has filled it before would.
    struct BenchPrompts : ui::WindowPrompts {
        bool AskIdentity(ui::IdentityForm& form) override {
            form.edtLogin->setText("Bench");
            form.sbt_ok->click();
            return true;
        }
    } prompts;
    const AppPaths paths = AppPaths::Beside(program, media);
    world::Profile profile(paths.userIni());
    ui::MainWindow window(paths, profile, &prompts);
    window.show();
    QCoreApplication::processEvents();
    window.Start(gl);
    if (!world::CoreInternals::Kernel(window.Core()).Engine().valid()) {
        std::printf("no display: run under xvfb-run -a\n");
        return 1;
    }
    spinUntil([&] { return window.Core().Environment().RenderedFrames() > 0; });
    const double firstFrame = sinceProcessStart();
    bool loaded = false;
    auto* chat = window.findChild<ui::ChatView*>("htmMessages");
    QObject::connect(chat, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    const auto lines = [&] { // the lines the page was given
        return testing_support::eval(*chat, "+document.body.dataset.tivaroLines||0").toInt();
    };
    window.findChild<QComboBox*>("cmbWorld")->setEditText("Bench");
    window.ChooseWorld(); // the chat page is made and shown, and the connection starts
    spinUntil([&] { return loaded; });
    const double chatLoaded = sinceProcessStart();

    double bareFrame = 0;
    {
        QElapsedTimer t;
        t.start();
        QWidget bare;
        bare.resize(476, 200);
        bare.setAttribute(Qt::WA_NativeWindow);
        bare.setAttribute(Qt::WA_PaintOnScreen);
        bare.show();
        QCoreApplication::processEvents();
        scene::EngineOptions o = gl;
        o.windowId = static_cast<unsigned long>(bare.winId());
        scene::Engine engine(o);
        engine.engine_load_world((media / "Media" / "World" / "World.wld").string(), ".",
                                 (media / "Media" / "World" / "bitmaps").string(), 0);
        engine.engine_render(nullptr, 0);
        bareFrame = t.nsecsElapsed() / 1e9;
    }
    std::printf("start-up: first world frame %.2f s, chat page loaded %.2f s after process start "
                "(target: the first world frame within 0.3 s)\n",
                firstFrame, chatLoaded);
    std::printf("          a bare Qt window with an Irrlicht panel, made and drawn once: %.2f s\n",
                bareFrame);
    std::fflush(stdout);

    // ---- memory, connected --------------------------------------------------------------------------------
    spinUntil([&] { return window.Core().InWorld(); });
    spinFor(2000);
    const std::vector<pid_t> processes = selfAndChildren();
    std::printf("memory: %.0f MiB for the program and its browser processes, connected (target: under 180 "
                "MiB): the program %.0f, %zu browser processes %.0f\n",
                pssMiB(), pssMiBOf(getpid()), processes.size() - 1, pssMiB() - pssMiBOf(getpid()));
    std::fflush(stdout);

    // ---- a flood from a hostile world --------------------------------------------------------------------
    if (wanted("flood")) {
        window.findChild<QComboBox*>("cmbWorld")->setEditText("Hostil");
        window.ChooseWorld();
        spinUntil([&] { return window.Core().InWorld(); });
        spinFor(2000);
        const double memoryBefore = pssMiB();
        // The window's event loop: the longest it went without answering a timer due every 10 ms.
        QElapsedTimer beatClock, since;
        qint64 worstGap = 0;
        QStringList longGaps; // over 100 ms: when (seconds into the flood) and how long
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 gap = beatClock.restart();
            worstGap = std::max(worstGap, gap);
            if (gap > 100)
                longGaps << QStringLiteral("%1 ms at %2 s").arg(gap).arg(since.elapsed() / 1000.0, 0, 'f', 1);
        });
        // The user types a line a second.
        auto* message = window.findChild<QComboBox*>("cmbMessages");
        std::map<int, std::chrono::steady_clock::time_point> typedAt;
        QTimer typing;
        QObject::connect(&typing, &QTimer::timeout, [&] {
            const int k = static_cast<int>(typedAt.size());
            message->setEditText(QStringLiteral("marca-%1-fim").arg(k));
            typedAt.emplace(k, std::chrono::steady_clock::now());
            window.SendText();
        });
        const int given = lines();
        flood.flooding = true;
        beatClock.start();
        since.start();
        beat.start(10);
        typing.start(1000);
        spinFor(30000);
        const double memoryDuring = pssMiB(), programDuring = pssMiBOf(getpid());
        spinFor(30000);
        flood.flooding = false;
        const long said = flood.said;
        typing.stop();
        const double memoryAtEnd = pssMiB();
        spinFor(5000); // what is on its way arrives
        beat.stop();
        world::ChatStore& store = window.Core().ChatLog()->Store();
        store.Flush();
        long kept = 0;
        if (sqlite3* db = nullptr;
            sqlite3_open_v2(store.File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_exec(
                db, "SELECT count(*) FROM lines WHERE text LIKE 'inunda%'",
                [](void* out, int, char** values, char**) {
                    *static_cast<long*>(out) = std::atol(values[0]);
                    return 0;
                },
                &kept, nullptr);
            sqlite3_close(db);
        }
        spinFor(10000);
        const double memoryAfter = pssMiB(), programAfter = pssMiBOf(getpid());
        std::vector<double> delays;
        int unheard = 0;
        {
            std::lock_guard held(flood.lock);
            for (const auto& [k, typed] : typedAt) {
                const auto heard = flood.heardAt.find(k);
                if (heard == flood.heardAt.end()) {
                    ++unheard;
                    continue;
                }
                delays.push_back(std::chrono::duration<double>(heard->second - typed).count());
            }
        }
        std::sort(delays.begin(), delays.end());
        std::printf(
            "flood: a hostile world said %ld lines in 60 s (%.0f a second; asked: %d); the page was given %d "
            "and the store kept %ld of them\n"
            "       a line typed each second reached the world in median %.3f s, worst %.3f s (%zu heard, %d "
            "not) (target: within 0.5 s); the event loop answered within %lld ms at worst\n"
            "       memory %.0f MiB before, %.0f after 30 s (the program %.0f), %.0f after 60 s, %.0f ten "
            "seconds after it stopped (the program %.0f) (target: bounded)\n"
            "       the event loop's waits over 100 ms: %s\n",
            said, said / 60.0, FloodWorld::Rate, lines() - given, kept,
            delays.empty() ? 0.0 : delays[delays.size() / 2], delays.empty() ? 0.0 : delays.back(),
            delays.size(), unheard, static_cast<long long>(worstGap), memoryBefore, memoryDuring,
            programDuring, memoryAtEnd, memoryAfter, programAfter,
            longGaps.isEmpty() ? "none" : qPrintable(longGaps.join(QStringLiteral(", "))));
        std::fflush(stdout);
        fs::remove_all(program);
        return 0;
    }

    // ---- a window that costs nothing when nobody looks ---------------------------------------------------
    // Ten seconds in each state: the processor share of the program and its browser processes, and the
    // frames drawn; beside the same state with a frame asked for at every refresh, as the window drew
    // before it drew only on change.
    if (wanted("idle")) {
        world::ClientCore& core = window.Core();
        scene::TEnvironment& env = core.Environment();
        const auto measure = [&](bool everyRefresh) {
            QTimer always;
            QObject::connect(&always, &QTimer::timeout, [&] { core.RedrawWorld(); });
            if (everyRefresh) always.start(16);
            const long f0 = env.RenderedFrames();
            const double cpu = share([] { spinFor(10000); });
            return std::pair<double, long>{cpu, env.RenderedFrames() - f0};
        };
        const auto state = [&](const char* name, const char* target) {
            spinFor(1000); // what the change started settles
            const auto [ours, frames] = measure(false);
            const auto [before, framesBefore] = measure(true);
            std::printf("idle: %-34s %5.1f%% of a core, %4ld frames in 10 s; drawing at every refresh "
                        "%5.1f%%, %4ld frames%s\n",
                        name, 100 * ours, frames, 100 * before, framesBefore, target);
            std::fflush(stdout);
            return ours;
        };
        window.Disconnect();
        spinUntil([&] { return !core.Connected(); });
        state("not connected, still", " (target: under 2%)");
        window.Reconnect();
        spinUntil([&] { return core.InWorld(); });
        const char* wearing[] = {"ana", "bela", "caio", "davi", "zod"};
        for (int i = 0; i < 50; ++i) {
            env.AddRemoteUser("parado" + std::to_string(i), {}, {1, 0, 0}, wearing[i % 5], wearing[i % 5],
                              "user");
            env.PlaceUser(env.Users().Count() - 1, {-1500.0 + (i % 10) * 300, 1000.0 + (i / 10) * 300, 300},
                          {1, 0, 0});
            if (i == 9) state("connected, 10 avatars standing", "");
        }
        const int walkers = env.Users().Count();
        for (int i = walkers - 50; i < walkers; ++i) {
            env.SetUserStep(i, -20);
            env.SetUserTurn(i, 3);
        }
        const double focused = state("connected, 50 walking", "");
        QWidget other;
        other.resize(200, 100);
        other.show();
        QApplication::setActiveWindow(&other);
        spinUntil([&] { return !window.isActiveWindow(); }, 2000);
        const double unfocused =
            state(window.isActiveWindow() ? "(could not unfocus the window)" : "50 walking, unfocused",
                  " (target: a third of focused at most)");
        std::printf("      unfocused / focused: %.2f\n", focused > 0 ? unfocused / focused : 0.0);
        window.hide();
        state("50 walking, hidden", " (target: under 1%, no frame)");
        window.show();
        QApplication::setActiveWindow(&window);
        for (int i = walkers - 50; i < walkers; ++i) {
            env.SetUserStep(i, 0);
            env.SetUserTurn(i, 0);
        }
        while (env.Users().Count() > walkers - 50)
            env.RemoveUser(env.Users().Count() - 1);
    }

    // ---- a burst of arrivals ------------------------------------------------------------------------------
    // 5,000 users announced at once (a crowded world's login, or a hostile server): the time the window
    // takes them, how long the event loop then stays busy, and the memory with them and after they left;
    // against the same announcements into a client without a window, in the same run.
    if (wanted("arrivals")) {
        constexpr int Burst = 5000;
        const char* wearing[] = {"ana", "bela", "caio", "davi", "zod"};
        const auto arrive = [&](world::TKernel& kernel) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < Burst; ++i)
                kernel.HandleEnterUser(
                    NoSocket, EnterUserMsg{0, 0, "chegada" + std::to_string(i) + ":user", wearing[i % 5]});
            return t.nsecsElapsed() / 1e9;
        };
        const auto leave = [&](world::TKernel& kernel) {
            for (int i = 0; i < Burst; ++i)
                kernel.HandleExitUser(NoSocket, ExitUserMsg{kernel.ConnectionList().Count() - 1});
        };
        double headless = 0;
        {
            world::ClientCore::Options options;
            options.baseDir = media;
            options.renderPump = false;
            options.nameTags = program / "headless-tags";
            world::ClientCore core(options);
            core.Profile().SetIdentity({.nickname = "Bench"});
            headless = arrive(world::CoreInternals::Kernel(core));
            leave(world::CoreInternals::Kernel(core));
        }
        const double before = pssMiB();
        world::TKernel& kernel = world::CoreInternals::Kernel(window.Core());
        const double taken = arrive(kernel);
        QElapsedTimer idle;
        idle.start();
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        spinUntil([&] { return answered; }, 120000);
        const double busy = idle.nsecsElapsed() / 1e9;
        // Their name tags follow from the event loop, a slice at a time; meanwhile a posted event waits at
        // most one slice.
        scene::TEnvironment& env = window.Core().Environment();
        double worstWait = 0;
        QElapsedTimer tagging;
        tagging.start();
        const auto tagsMade = [&] {
            int made = 0;
            for (int i = 0; i < env.Users().Count(); ++i)
                made += env.GetUser(i)->NameTagMade();
            return made;
        };
        while (!env.GetUser(env.Users().Count() - 1)->NameTagMade() && tagging.elapsed() < 30000) {
            QElapsedTimer wait;
            wait.start();
            bool came = false;
            QTimer::singleShot(0, [&] { came = true; });
            spinUntil([&] { return came; }, 60000);
            worstWait = std::max(worstWait, wait.nsecsElapsed() / 1e6);
        }
        const double tagged = tagging.nsecsElapsed() / 1e9;
        const int made = tagsMade();
        spinFor(1000);
        const double with = pssMiB();
        const int present = env.Users().Count();
        // "Quem está perto" with them all: each update of the list (the nearest 100 of 5,000, rewritten in
        // place) against working out where they all are, which it starts with; and the event loop's longest
        // wait while it shows.
        const auto worstWaitFor = [](int ms) { // the event loop's longest wait, a timer due every 5 ms
            QElapsedTimer beatClock;
            qint64 worst = 0;
            QTimer beat;
            QObject::connect(&beat, &QTimer::timeout, [&] { worst = std::max(worst, beatClock.restart()); });
            beatClock.start();
            beat.start(5);
            spinFor(ms);
            return worst;
        };
        const qint64 closedWait = worstWaitFor(3000);
        window.findChild<QAction*>("actPerto")->trigger();
        auto* near = window.findChild<ui::NearWindow*>("frmPerto");
        std::vector<double> updates, around;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            near->Update();
            updates.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            const auto things = window.Core().Nearby();
            around.push_back(t.nsecsElapsed() / 1e6);
            spinFor(20);
        }
        const qint64 openWait = worstWaitFor(3000);
        near->close();
        std::sort(updates.begin(), updates.end());
        std::sort(around.begin(), around.end());
        std::printf(
            "who is near, %d present: an update of the list median %.1f ms, worst %.1f ms (target: under "
            "16 ms); working out where they are alone median %.1f ms: %.1fx; the event loop answered "
            "within %lld ms at worst while the list showed, %lld ms with it closed\n",
            present, updates[updates.size() / 2], updates.back(), around[around.size() / 2],
            around[around.size() / 2] > 0 ? updates[updates.size() / 2] / around[around.size() / 2] : 0.0,
            static_cast<long long>(openWait), static_cast<long long>(closedWait));
        std::fflush(stdout);
        leave(kernel);
        spinFor(2000);
        const double after = pssMiB();
        spinFor(2500); // the client gives the memory back once the departures stop
        const double trimmed = pssMiB();
        std::printf(
            "arrivals: %d users taken by the window in %.2f s (%.1fx a client without a window, %.2f s), "
            "the window busy %.2f s more; %d name tags made in the %.1f s after (drawing %d avatars "
            "meanwhile), "
            "an event waiting at most %.0f ms; memory %.0f MiB before, %.0f with them, %.0f after they "
            "left, %.0f a moment later\n",
            Burst, taken, headless > 0 ? taken / headless : 0.0, headless, busy, made, tagged, present,
            worstWait, before, with, after, trimmed);
        std::fflush(stdout);
    }

    if (!wanted("chat") && !wanted("fps") && !wanted("chatday")) return 0;

    // ---- a day of chat ------------------------------------------------------------------------------------
    // 100,000 lines at 100 a second (some 17 minutes): the browser processes' memory before and after, the
    // page keeping only its latest lines.
    if (wanted("chatday")) {
        const auto browsers = [] {
            double total = 0;
            for (const pid_t pid : selfAndChildren())
                if (pid != getpid()) total += pssMiBOf(pid);
            return total;
        };
        const double start = browsers();
        const int given = lines();
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        int sent = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            for (int i = 0; i < 10; ++i, ++sent)
                world::CoreInternals::Events(window.Core())
                    .TTY(0, "< Bench para TODOS >: um dia de conversa, linha " + std::to_string(sent));
        });
        tick.start(100);
        spinUntil([&] { return sent >= 100000; }, 1200000);
        tick.stop();
        spinUntil([&] { return lines() >= given + sent; }, 60000);
        spinFor(5000);
        const double end = browsers();
        std::printf(
            "a day of chat: %d lines at 100 a second in %.0f s; the browser processes %.0f MiB before, "
            "%.0f after: %+.0f MiB (target: within 50 MB)\n",
            sent, clock.elapsed() / 1000.0, start, end, end - start);
        std::fflush(stdout);
    }

    // ---- chat at scale ------------------------------------------------------------------------------------
    // The world goes on being drawn: the chat's share is what the same ten seconds cost beyond a quiet
    // baseline.
    if (!wanted("chat") && !wanted("fps")) return 0;
    const int before = lines();
    for (int i = 0; i < 10000; ++i)
        world::CoreInternals::Events(window.Core())
            .TTY(0, "< Bench para TODOS >: linha " + std::to_string(i));
    spinUntil([&] { return lines() >= before + 10000; }, 120000);
    const double quiet = share([] { spinFor(10000); });
    // Ten new lines a second, first unobserved (the share), then with the page asked every 25 ms how many
    // it shows (the delays).
    std::vector<double> delays;
    const auto newLines = [&](bool observe) {
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> sentAt;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            world::CoreInternals::Events(window.Core())
                .TTY(0, "< Bench para TODOS >: nova " + std::to_string(sentAt.size()));
            sentAt.push_back(clock.elapsed());
        });
        const int base = observe ? lines() : 0; // only our own lines arrive meanwhile
        tick.start(100);
        int seen = 0;
        while (clock.elapsed() < 10000) {
            spinFor(25);
            if (!observe) continue;
            const int shown = lines() - base;
            for (; seen < shown && seen < static_cast<int>(sentAt.size()); ++seen)
                delays.push_back(
                    static_cast<double>(clock.elapsed() - sentAt[static_cast<std::size_t>(seen)]) / 1000.0);
        }
    };
    const double busy = share([&] { newLines(false); });
    newLines(true);
    std::sort(delays.begin(), delays.end());
    std::printf(
        "chat at scale: 10,000 lines, 10 new a second: %.1f%% of one core beyond the %.1f%% of the same "
        "window without them; delay to the page median %.3f s, worst %.3f s over %zu lines "
        "(targets: under 10%%, under 1.2 s)\n",
        100 * (busy - quiet), 100 * quiet, delays.empty() ? 0.0 : delays[delays.size() / 2],
        delays.empty() ? 0.0 : delays.back(), delays.size());
    std::fflush(stdout);

    // ---- frames per second with 50 avatars ----------------------------------------------------------------
    const char* avatars[] = {"ana", "bela", "caio", "davi", "zod"};
    for (int i = 0; i < 50; ++i) {
        window.Core().Environment().AddRemoteUser("u" + std::to_string(i), {}, {1, 0, 0}, avatars[i % 5],
                                                  avatars[i % 5], "user");
        window.Core().Environment().PlaceUser(window.Core().Environment().Users().Count() - 1,
                                              {-1500.0 + (i % 10) * 300, 1000.0 + (i / 10) * 300, 300},
                                              {1, 0, 0});
    }
    // How fast the window can draw, not the screen's rate it keeps to in use.
    window.Core().Environment().SetFrameRate(0);
    spinFor(500);
    const long f0 = window.Core().Environment().RenderedFrames();
    QElapsedTimer t;
    t.start();
    spinFor(3000);
    const double ours = (window.Core().Environment().RenderedFrames() - f0) / (t.elapsed() / 1000.0);
    // The viewer's figure, from the viewer itself, at the world panel's size.
    double bare = 0;
    {
        QProcess viewer;
        viewer.start(QCoreApplication::applicationDirPath() + "/../tools/viewer/tivaro-viewer",
                     {"--avatars", "50", "--frames", "600", "--size",
                      QStringLiteral("%1x%2")
                          .arg(window.centralWidget()->width())
                          .arg(window.centralWidget()->height()),
                      "--media", QString::fromStdString(media.string())});
        viewer.waitForFinished(120000);
        const QString out = QString::fromUtf8(viewer.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral(" frames per second"));
        if (at > 0) bare = out.left(at).section(QLatin1Char(' '), -1).toDouble();
    }
    std::printf("frames per second, 50 avatars: the window %.0f, tivaro-viewer %.0f: %.2fx "
                "(target: at least 0.9x)\n",
                ours, bare, bare > 0 ? ours / bare : 0.0);
    std::fflush(stdout);
    fs::remove_all(program);
    return 0;
}

} // namespace
