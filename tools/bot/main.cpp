// tivaro-bot: the client without a window. The same connection, world and scene code, with the engine on
// its Null driver and a console in place of the widgets. It fills a world for a demonstration, drives load
// tests, and checks a server: it can follow a script of timed actions or wander about on its own.

#include "common/cp1252.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "scene/virtual_user.h"
#include "world/client_core.h"
#include "world/recorded_ui.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>

using namespace tivaro;
using namespace tivaro::world;

namespace {

// One simulated user: its own client core, a log-only user interface, a random source and the
// script lines it has not yet run.
struct Bot {
    std::string nickname;
    std::unique_ptr<ClientCore> core;
    // Stands in for the window's widgets. Its log hook is pointed at this bot's log in main.
    RecordedUi ui;
    // Seeded per bot in main, so a given bot count replays the same sequence of wandering choices.
    std::mt19937 rng;
    // Consumed from the front by runScript. Whatever is left is resumed after a wait.
    QStringList script;
    // Never started itself. It serves as parent and context for every timer this bot creates, so
    // their callbacks and child timers go away together with the bot.
    QTimer timer;

    const std::string& nick() const { return nickname; }
    bool inWorld() const { return core->InWorld(); }

    // Prefixes each line with the nickname converted back from its wire encoding. Flushes at once,
    // so output from many bots interleaves in time order even when piped.
    void log(const QString& line) const {
        std::printf("[%s] %s\n", fromWire(nick()).toUtf8().constData(), line.toUtf8().constData());
        std::fflush(stdout);
    }

    //! Sends a chat line as the main window's message box does, and echoes it.
    void say(const QString& to, const QString& text) {
        if (!core->SendText(to, text)) log(QStringLiteral("nobody here is called %1: not sent").arg(to));
    }

    // Lists each user the scene holds by index and name, with x and y rounded to whole units.
    void watch() const {
        const auto& users = core->Environment().Users();
        QStringList seen;
        for (int i = 0; i < users.Count(); ++i) {
            const scene::Vec3 at = users.Get(i)->GetLocation();
            seen << QStringLiteral("%1 %2 at (%3, %4)")
                        .arg(i)
                        .arg(fromWire(users.Get(i)->GetName()))
                        .arg(at.x, 0, 'f', 0)
                        .arg(at.y, 0, 'f', 0);
        }
        log(QStringLiteral("sees: ") + seen.join(QStringLiteral("; ")));
    }

    //! One step of wandering: walk, turn, talk or gesture, now and then.
    void wander() {
        // Before login, or after the connection is lost, a tick does nothing.
        if (!inWorld()) return;
        std::uniform_int_distribution<int> pick(0, 9), ms(400, 1600);
        // A draw from 0 to 9 picks the action. 0–3 (40%) walks forward for 400–1600 ms. 4–6 turns
        // for half of such a span. 7 says a line, and 8–9 gesture.
        const int choice = pick(rng);
        if (choice < 4) {
            core->KeyDown(Key::Up);
            QTimer::singleShot(ms(rng), &timer, [this] { core->KeyUp(Key::Up); });
        } else if (choice < 7) {
            // Choice 5 is odd and turns left, while 4 and 6 turn right.
            const int key = choice % 2 ? Key::Left : Key::Right;
            core->KeyDown(key);
            // The release goes through the bot's timer, so a bot destroyed mid-turn never touches
            // a dead core.
            QTimer::singleShot(ms(rng) / 2, &timer, [this, key] { core->KeyUp(key); });
        } else if (choice == 7) {
            // Single-byte cp1252 text. The literals are split after each \xE7 because a hex escape
            // would otherwise swallow the following 'a' as another hex digit.
            static const char* const Lines[] = {"Oi, pessoal!",
                                                "Que pra\xE7"
                                                "a bonita.",
                                                "Algu\xE9m quer dan\xE7"
                                                "ar?",
                                                "Bom dia!", "Vamos ao terra\xE7o?"};
            // The draw from 0 to 4 must match the five lines above.
            say(QLatin1String(Everybody), fromWire(Lines[std::uniform_int_distribution<int>(0, 4)(rng)]));
        } else {
            using A = ActionCode;
            static const ActionCode Gestures[] = {A::Kiss, A::Happy, A::Wave, A::Dance, A::Greet};
            // The draw from 0 to 4 indexes the five gestures above.
            core->DoAction(Gestures[std::uniform_int_distribution<int>(0, 4)(rng)]);
        }
    }

    // Key names are matched without regard to case. Any other word is taken as a numeric key code,
    // and text that is not a number becomes 0.
    static int keyCode(const QString& word) {
        const QString w = word.toLower();
        if (w == "up") return Key::Up;
        if (w == "down") return Key::Down;
        if (w == "left") return Key::Left;
        if (w == "right") return Key::Right;
        if (w == "pageup") return Key::PageUp;
        if (w == "pagedown") return Key::PageDown;
        if (w == "end") return Key::End;
        return word.toInt();
    }

    // Runs lines in order until the script is empty or a wait is hit. A wait schedules a fresh
    // call and returns, so one script spans many event-loop turns.
    void runScript() {
        while (!script.isEmpty()) {
            // takeFirst removes the line, so the call scheduled by a wait resumes at the line
            // after it.
            const QString line = script.takeFirst().trimmed();
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Blank lines and lines whose first word starts with '#' are skipped.
            if (w.isEmpty() || w[0].startsWith(QLatin1Char('#'))) continue;
            const QString cmd = w[0].toLower();
            // A wait whose count is not a number becomes 0 ms, which resumes on the next loop
            // turn. A wait with the wrong number of words falls through to the unknown-command
            // message.
            if (cmd == "wait" && w.size() == 2) {
                QTimer::singleShot(w[1].toInt(), &timer, [this] { runScript(); });
                return;
            }
            if (cmd == "press" && w.size() == 2)
                core->KeyDown(keyCode(w[1]));
            else if (cmd == "release" && w.size() == 2)
                core->KeyUp(keyCode(w[1]));
            else if (cmd == "say" && w.size() >= 2)
                say(w[1], line.section(QLatin1Char(' '), 2));
            else if (cmd == "action" && w.size() == 2) {
                bool number = false;
                const int code = w[1].toInt(&number);
                // The code is range-checked before the cast, so no out-of-range value becomes an
                // ActionCode.
                if (number && code >= 0 && code <= LastActionCode)
                    core->DoAction(static_cast<ActionCode>(code));
                else
                    log(QStringLiteral("action: %1 is not an action code (0..%2)")
                            .arg(w[1])
                            .arg(LastActionCode));
            } else if (cmd == "info" && w.size() == 2) {
                if (!core->RequestIdentity(w[1]))
                    log(QStringLiteral("info: nobody here is called %1").arg(w[1]));
            } else if (cmd == "watch")
                watch();
            else if (cmd == "disconnect")
                core->Disconnect();
            else if (cmd == "quit")
                QCoreApplication::quit();
            else
                log(QStringLiteral("script: what is \"%1\"?").arg(line));
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // Always offscreen, with no window to show. Any platform set by the caller is overridden.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Picks silent audio only when the caller has not chosen a driver.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QGuiApplication app(argc, argv); // name tags are drawn with fonts, even unseen
    QCoreApplication::setApplicationName("tivaro-bot");
    QCoreApplication::setApplicationVersion(TIVARO_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A Tivaro client without a window: it logs in, then follows a script or wanders.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption host("host", "Server address, dotted IPv4 (default 127.0.0.1).", "address",
                                  "127.0.0.1");
    const QCommandLineOption port("port", "Server port (default 2000).", "port", "2000");
    const QCommandLineOption nick("nick", "Nickname (with --count, a number is added).", "name", "robo");
    const QCommandLineOption avatar("avatar", "Avatar: ana, bela, caio, davi... (default bela).", "name",
                                    "bela");
    const QCommandLineOption count("count", "How many bots to run in this process (default 1).", "n", "1");
    const QCommandLineOption wander("wander", "Walk, turn, talk and gesture at random.");
    const QCommandLineOption watchOpt("watch", "Say every few seconds who is where.");
    const QCommandLineOption script(
        "script",
        "Timed actions, one a line: wait MS, press KEY, release KEY, say TO TEXT, "
        "action CODE, info USER, watch, disconnect, quit.",
        "file");
    const QCommandLineOption duration("duration", "Stop after this many seconds.", "seconds");
    const QCommandLineOption reconnect("reconnect",
                                       "After a lost connection, try again after 2, 4, 8 ... 60 seconds.");
    const QCommandLineOption media("media", "Folder that holds the Media tree (default: the current folder).",
                                   "dir");
    const QCommandLineOption description("description", "Identity: description.", "text",
                                         "Sou um robo da praca.");
    const QCommandLineOption place("place", "Identity: state or place.", "text", "Tivaro");
    const QCommandLineOption age("age", "Identity: age.", "n", "1");
    const QCommandLineOption birth("birth", "Identity: birth date DD/MM/YYYY.", "date", "01/01/2026");
    const QCommandLineOption sex("sex", "Identity: 0 Masculino, 1 Feminino.", "n", "0");
    const QCommandLineOption country("country", "Identity: 0 Brasil, 1 Outro.", "n", "0");
    parser.addOptions({host, port, nick, avatar, count, wander, watchOpt, script, duration, reconnect, media,
                       description, place, age, birth, sex, country});
    parser.process(app);

    QStringList lines;
    if (parser.isSet(script)) {
        QFile f(parser.value(script));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "tivaro-bot: cannot read %s\n", qPrintable(parser.value(script)));
            return 1;
        }
        lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }
    // A count that is missing, not a number or below 1 still runs one bot.
    const int n = std::max(1, parser.value(count).toInt());
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < n; ++i) {
        auto bot = std::make_unique<Bot>();
        Bot* b = bot.get();
        // Seeds 1000, 1001, ... make each bot wander differently but repeatably from run to run.
        b->rng.seed(static_cast<unsigned>(1000 + i));
        // With more than one bot the names become robo1, robo2, ...; a single bot keeps the name
        // as given.
        const QString name = parser.value(nick) + (n > 1 ? QString::number(i + 1) : QString());
        b->nickname = toWire(name);
        // The lambda holds a raw Bot pointer. It stays valid because the unique_ptr moves into
        // bots, which lives until main returns.
        b->ui.log = [b](const QString& line) { b->log(line); };
        ClientCore::Options options;
        if (parser.isSet(media)) options.baseDir = parser.value(media).toStdString();
        options.renderPump = false; // nothing to draw
        b->core = std::make_unique<ClientCore>(options);
        b->core->Profile().SetIdentity({name, parser.value(avatar), parser.value(description),
                                        parser.value(place), parser.value(age), parser.value(birth),
                                        parser.value(sex).toInt(), parser.value(country).toInt()});
        b->core->SetAutomaticRejoin(parser.isSet(reconnect)); // the core's own tries, as the window's
        b->ui.Follow(*b->core);
        QObject::connect(b->core.get(), &ClientCore::noticed, [b](const ConnectionNotice& notice) {
            if (notice.retryIn > 0) b->log(QStringLiteral("trying again in %1 s").arg(notice.retryIn));
        });
        // Each bot gets its own copy of the script, since runScript consumes it.
        b->script = lines;
        // Start acting once in the world.
        auto* start = new QTimer(&b->timer);
        // The options are captured by reference. They are locals of main that outlive app.exec.
        QObject::connect(start, &QTimer::timeout, [b, start, &parser, &wander, &watchOpt] {
            if (!b->inWorld()) return;
            start->stop();
            b->runScript();
            if (parser.isSet(wander)) {
                auto* t = new QTimer(&b->timer);
                QObject::connect(t, &QTimer::timeout, [b] { b->wander(); });
                // Wanders every 900 ms. A walk can last up to 1600 ms, so a new key press may come
                // before an earlier release.
                t->start(900);
            }
            if (parser.isSet(watchOpt)) {
                auto* t = new QTimer(&b->timer);
                QObject::connect(t, &QTimer::timeout, [b] { b->watch(); });
                t->start(3000);
            }
        });
        start->start(50);
        bots.push_back(std::move(bot));
    }
    // A few logins at a time, as people arrive: a server keeps only a few connections per address that
    // have not logged in yet.
    std::size_t next = 0;
    bool failed = false;
    QTimer arrivals;
    // Every 10 ms, counts the started bots that are still logging in and starts more until four
    // are in progress. With ten bots, the first tick starts bots 0–3, and later ticks add one as
    // each finishes arriving.
    QObject::connect(&arrivals, &QTimer::timeout, [&] {
        std::size_t arriving = 0;
        for (std::size_t i = 0; i < next; ++i)
            if (bots[i]->core->Arriving()) ++arriving;
        // Each new start counts toward the limit of four within the same tick.
        for (; next < bots.size() && arriving < 4; ++next, ++arriving) {
            // The address is given both as a plain string and as the option text. A refused start
            // ends the whole run with status 1.
            if (!bots[next]->core->EnterAt(parser.value(host).toStdString(), parser.value(port).toInt(),
                                           parser.value(host))) {
                std::fprintf(stderr, "tivaro-bot: cannot connect to %s:%s\n", qPrintable(parser.value(host)),
                             qPrintable(parser.value(port)));
                failed = true;
                app.exit(1);
                return;
            }
        }
        // Once every bot has been started, the timer stops for good.
        if (next == bots.size()) arrivals.stop();
    });
    arrivals.start(10);
    // The duration may be fractional: 2.5 becomes 2500 ms.
    if (parser.isSet(duration))
        QTimer::singleShot(static_cast<int>(parser.value(duration).toDouble() * 1000), &app,
                           &QCoreApplication::quit);
    const int rc = app.exec();
    // After a failed start the bots are not disconnected one by one. Otherwise each core is told
    // to disconnect after the loop ends.
    if (failed) return 1;
    for (auto& b : bots)
        b->core->Disconnect();
    return rc;
}
