// Load on the world server: N clients on loopback, each sending Move, Turn and Pos at 10 messages per
// second. Prints relayed messages per second, the server's CPU share and the 99th-percentile relay
// latency, and the same figures for a bare fan-out relay of the same bytes (no decoding, no checks)
// measured in the same run, as the floor. Then the same load with one flooding client among them, which
// writes its own Move messages as fast as it can and logs in again whenever it is dropped: the
// well-behaved clients' figures with it, against those without it.

#include "net/message_framer.h"
#include "net/message_layouts.h"
#include "server/assistant.h"
#include "server/dictionaries.h"
#include "server/world_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace tivaro;
using Clock = std::chrono::steady_clock;

namespace {

// Fixed at static initialisation. nowUs counts microseconds from it, so timestamps are small
// enough to split across two 24-bit fields.
const Clock::time_point Epoch = Clock::now();
std::int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - Epoch).count();
}

double threadCpuSeconds() {
    timespec ts{};
    // CLOCK_THREAD_CPUTIME_ID is the CPU time of the calling thread only, so it must be read on
    // the server's own thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

//! The floor: forwards every byte a client sends to every other client, untouched.
class FanoutRelay : public QObject {
public:
    QTcpServer server;
    std::vector<QTcpSocket*> sockets;
    FanoutRelay() {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection. LowDelayOption turns off Nagle's algorithm so small
            // writes leave at once.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                sockets.push_back(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // Bytes go to the other sockets exactly as read, with no framing, so a message
                    // split across reads is forwarded in pieces.
                    const QByteArray bytes = s->readAll();
                    for (QTcpSocket* other : sockets)
                        if (other != s) other->write(bytes);
                });
            }
        });
    }
};

//! Runs a server object in a thread of its own, so that its CPU time can be read apart from the clients'.
class ServerThread : public QThread {
public:
    // Called inside run(), so the object is created in the new thread and belongs to it; make also
    // sets port for the main thread to poll.
    std::function<QObject*()> make;
    quint16 port = 0;
    std::unique_ptr<QObject> object;
    void run() override {
        object.reset(make());
        exec();
        // The object is destroyed in its own thread once quit() ends the event loop.
        object.reset();
    }
    double cpu() {
        double seconds = 0;
        // BlockingQueuedConnection runs the lambda on the object's thread and waits for it, so the
        // clock read there is the server's. It must be called from another thread while exec() is
        // running.
        QMetaObject::invokeMethod(
            object.get(), [&] { seconds = threadCpuSeconds(); }, Qt::BlockingQueuedConnection);
        return seconds;
    }
};

struct LoadClient {
    QTcpSocket socket;
    MessageFramer framer;
    // Set to i once the client is created; it fills the Number field of every message the client
    // sends.
    std::int32_t number = -1;
    // Counts this client's messages; modulo 3 it rotates Move, Turn and Pos.
    std::size_t sent = 0;
};

struct Result {
    double relayedPerSecond = 0, cpuShare = 0, p99Ms = 0;
};

//! Logs in as user number, then writes Move messages for itself without pause; comes back when dropped.
struct Flooder : QObject {
    QTcpSocket socket;
    QTimer pump;
    // Both counters belong to runLoad and are written from the flooder's thread, hence atomic.
    std::atomic<std::size_t>& written;
    std::atomic<std::size_t>& reconnects;
    Flooder(quint16 port, std::int32_t number, std::atomic<std::size_t>& written_,
            std::atomic<std::size_t>& reconnects_)
        : written(written_)
        , reconnects(reconnects_) {
        std::string burst;
        for (int i = 0; i < 200; ++i)
            burst += encodeMessage(MoveMsg{'U', number, 0, 20000}) + std::string(MessageTerminator);
        const QByteArray moves = QByteArray::fromStdString(burst);
        const QByteArray login = QByteArray::fromStdString(
            encodeMessage(RequestConnectMsg{'C', "enxurrada:user", "prumo", "bela"}) +
            std::string(MessageTerminator));
        QObject::connect(&socket, &QTcpSocket::connected, [this, login] { socket.write(login); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { socket.readAll(); });
        // Each drop is counted, and a new connection is tried 10 ms later; the login then goes out
        // again from the connected handler.
        QObject::connect(&socket, &QTcpSocket::disconnected, [this, port] {
            ++reconnects;
            QTimer::singleShot(10, &socket,
                               [this, port] { socket.connectToHost(QHostAddress::LocalHost, port); });
        });
        QObject::connect(&pump, &QTimer::timeout, [this, moves] {
            // Writes only while connected and with at most 1 MiB still queued, so the flooder's
            // own backlog stays bounded.
            if (socket.state() != QAbstractSocket::ConnectedState || socket.bytesToWrite() > (1 << 20))
                return;
            socket.write(moves);
            written += 200;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // A 1 ms timer: up to 200 Moves per millisecond.
        pump.start(1);
    }
};

Result runLoad(int n, quint16 port, bool login, ServerThread& thread, bool flood = false) {
    std::vector<std::unique_ptr<LoadClient>> clients;
    std::vector<std::int64_t> latencies;
    std::size_t received = 0;
    bool measuring = false;
    int loggedIn = 0;
    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<LoadClient>();
        LoadClient* raw = c.get();
        // The handler captures runLoad's locals by reference, so the sockets are aborted and given
        // time to settle before runLoad returns.
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, [&, raw] {
            const QByteArray bytes = raw->socket.readAll();
            // Taken once per read, so every message framed from the same read shares one arrival
            // time.
            const std::int64_t now = nowUs();
            raw->framer.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             [&](std::string_view m) {
                                 const auto msg = decodeMessage(m);
                                 if (!msg) return true;
                                 // Accepts are counted even before measuring, because the login
                                 // loop below waits on them.
                                 if (std::holds_alternative<AcceptMsg>(*msg)) ++loggedIn;
                                 if (!measuring) return true;
                                 // Only what the well-behaved clients said counts (not the flooder's
                                 // Moves, nor its arrivals and departures).
                                 const std::int32_t from = std::visit(
                                     [](const auto& x) -> std::int32_t {
                                         // Messages whose type has a Number field report it; all
                                         // others give -1.
                                         if constexpr (requires { x.Number; }) return x.Number;
                                         return -1;
                                     },
                                     *msg);
                                 // Senders outside 0..n-1, such as the flooder numbered n, are
                                 // skipped, as are arrivals.
                                 if (from < 0 || from >= n || std::holds_alternative<EnterUserMsg>(*msg))
                                     return true;
                                 // Counts deliveries, not sends: a message relayed to 49 other
                                 // clients counts 49 times.
                                 ++received;
                                 if (const auto* p = std::get_if<PosMsg>(&*msg); p && p->Flow == 7)
                                     latencies.push_back(now - (std::int64_t{p->PosY} << 24 | p->PosX));
                                 return true;
                             });
        });
        raw->socket.connectToHost(QHostAddress::LocalHost, port);
        // Blocks for up to 5 s until connected.
        raw->socket.waitForConnected(5000);
        raw->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (login) {
            raw->socket.write(QByteArray::fromStdString(
                encodeMessage(RequestConnectMsg{'C', "bot" + std::to_string(i) + ":user", "prumo", "bela"}) +
                std::string(MessageTerminator)));
            // Logins one at a time, so that client i is user i.
            QElapsedTimer t;
            t.start();
            // Waits up to 5 s for the i-th Accept before the next login.
            while (loggedIn <= i && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        raw->number = i;
        clients.push_back(std::move(c));
    }

    // The flooder runs in a thread of its own, so that its writing does not slow the measuring clients.
    std::atomic<std::size_t> floodWritten = 0, floodDropped = 0;
    ServerThread flooderThread;
    if (flood) {
        flooderThread.make = [&]() -> QObject* {
            // Runs in a ServerThread of its own.
            return new Flooder(port, n, floodWritten, floodDropped); // user n, after the well-behaved ones
        };
        flooderThread.start();
    }

    // Every 10 ms a tenth of the clients speak, so each sends 10 messages per second.
    std::size_t tick = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Each tick picks every tenth client starting at tick % 10; with 50 clients, tick 3 picks
        // 3, 13, 23, 33 and 43. Each client therefore speaks once per 100 ms.
        for (std::size_t i = tick % 10; i < clients.size(); i += 10) {
            LoadClient& c = *clients[i];
            std::string m;
            switch (c.sent++ % 3) {
            case 0:
                m = encodeMessage(MoveMsg{'U', c.number, 0, 20000});
                break;
            case 1:
                m = encodeMessage(TurnMsg{'U', c.number, 0, 600});
                break;
            default: {
                const std::int64_t t = nowUs();
                // Flow 7 marks the timed Pos. The microsecond clock's low 24 bits go in PosX and
                // the next 24 bits in PosY.
                m = encodeMessage(PosMsg{7, 'U', c.number, 0, static_cast<std::int32_t>(t & 0xFFFFFF),
                                         static_cast<std::int32_t>((t >> 24) & 0xFFFFFF), 0, 100, 0, 0});
            }
            }
            c.socket.write(QByteArray::fromStdString(m + std::string(MessageTerminator)));
        }
        ++tick;
    });
    sender.start(10);

    const auto spin = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    spin(1000); // warm up
    measuring = true;
    // The server's CPU time is read just before and after the 3 s window; the difference divided
    // by the seconds gives its share of one core.
    const double cpu0 = thread.cpu();
    const std::int64_t t0 = nowUs();
    spin(3000);
    const double seconds = static_cast<double>(nowUs() - t0) * 1e-6;
    const double cpu = thread.cpu() - cpu0;
    measuring = false;
    sender.stop();

    Result r;
    r.relayedPerSecond = static_cast<double>(received) / seconds;
    r.cpuShare = cpu / seconds;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        // The 99th percentile by index; for example, 300 latencies give index 297. The value is
        // turned from µs into ms.
        r.p99Ms = static_cast<double>(latencies[latencies.size() * 99 / 100]) / 1000.0;
    }
    if (flood) {
        // The flooder is stopped before its counters are printed.
        flooderThread.quit();
        flooderThread.wait();
        std::printf("       (the flooder wrote %zu Moves and was dropped %zu times)\n", floodWritten.load(),
                    floodDropped.load());
    }
    for (auto& c : clients)
        c->socket.abort();
    // Gives the event loop 200 ms after the aborts, before the clients are destroyed with the
    // vector.
    spin(200);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Turns off every logging category under tivaro.
    QLoggingCategory::setFilterRules("tivaro.*=false");
    std::printf("%6s | %-28s | %-28s | %s\n", "", "world server", "bare fan-out relay (floor)",
                "server / floor");
    std::printf("%6s | %12s %6s %8s | %12s %6s %8s | %6s %6s\n", "users", "relayed/s", "CPU", "p99 ms",
                "relayed/s", "CPU", "p99 ms", "CPU", "p99");
    const auto startServer = [](ServerThread& thread, bool floor, int n) {
        // The floor is a FanoutRelay, and the other case a WorldServer on a free port. Each
        // records its port from inside the thread.
        thread.make = [&thread, floor, n]() -> QObject* {
            if (floor) {
                auto* relay = new FanoutRelay;
                thread.port = relay->server.serverPort();
                return relay;
            }
            server::ServerOptions options;
            options.port = 0;
            options.assistant = false;
            // Leaves room for the n clients plus two more, such as the flooder.
            options.maxClients = n + 2;
            auto* world = new server::WorldServer(options, server::WorldDefinition{}, nullptr);
            QString error;
            world->listen(error);
            thread.port = world->port();
            return world;
        };
        thread.start();
        // Polls every 5 ms until the thread has published the port.
        while (thread.port == 0)
            QThread::msleep(5);
    };
    const auto run = [&](int n, bool floor, bool flood) {
        ServerThread thread;
        startServer(thread, floor, n);
        // Only the world server is logged into; the relay takes the bytes as they come.
        const Result r = runLoad(n, thread.port, !floor, thread, flood);
        thread.quit();
        thread.wait();
        return r;
    };
    const int sizes[] = {10, 50, 200};
    for (const int n : sizes) {
        const Result s = run(n, false, false);
        const Result f = run(n, true, false);
        std::printf("%6d | %12.0f %5.1f%% %8.2f | %12.0f %5.1f%% %8.2f | %5.2fx %5.1fx\n", n,
                    s.relayedPerSecond, 100 * s.cpuShare, s.p99Ms, f.relayedPerSecond, 100 * f.cpuShare,
                    f.p99Ms, f.cpuShare > 0 ? s.cpuShare / f.cpuShare : 0.0,
                    f.p99Ms > 0 ? s.p99Ms / f.p99Ms : 0.0);
        std::fflush(stdout);
    }

    std::printf("\nOne flooding client among the well-behaved ones (their figures; target: p99 within 2x)\n");
    std::printf("%6s | %-28s | %-28s | %s\n", "", "without the flooder", "with the flooder",
                "with / without");
    std::printf("%6s | %12s %6s %8s | %12s %6s %8s | %6s %6s\n", "users", "relayed/s", "CPU", "p99 ms",
                "relayed/s", "CPU", "p99 ms", "rate", "p99");
    for (const int n : sizes) {
        const Result calm = run(n, false, false);
        const Result flooded = run(n, false, true);
        std::printf("%6d | %12.0f %5.1f%% %8.2f | %12.0f %5.1f%% %8.2f | %5.2fx %5.1fx\n", n,
                    calm.relayedPerSecond, 100 * calm.cpuShare, calm.p99Ms, flooded.relayedPerSecond,
                    100 * flooded.cpuShare, flooded.p99Ms,
                    calm.relayedPerSecond > 0 ? flooded.relayedPerSecond / calm.relayedPerSecond : 0.0,
                    calm.p99Ms > 0 ? flooded.p99Ms / calm.p99Ms : 0.0);
        std::fflush(stdout);
    }

    // The assistant answers on the event loop: no question may hold it for more than a few milliseconds.
    server::PortugueseEnglish portuguese;
    server::EnglishWordNet english;
    portuguese.load(server::PortugueseEnglish::DefaultIndex, server::PortugueseEnglish::DefaultData);
    // Both dictionaries are loaded once, before any question is timed.
    english.load(server::EnglishWordNet::DefaultDir);
    const server::Assistant assistant(portuguese, english);
    std::printf("\nThe assistant's time per question (the event loop is held that long)\n");
    const std::pair<const char*, std::string> questions[] = {
        {"a word", "Zod, what does house mean?"},
        {"a Portuguese word", "Zod, tell me about cora\xE7\xE3o."},
        {"256 blanks", "Zod, what does" + std::string(server::Assistant::MaxQuestion - 30, ' ') + "x mean?"},
        {"128,000 blanks", "Zod, what does" + std::string(128000, ' ') + "x mean?"},
        {"1 MiB of commas", std::string(1 << 20, ',')},
    };
    for (const auto& [what, question] : questions) {
        constexpr int Rounds = 20;
        const auto t0 = Clock::now();
        // Each question is asked 20 times, and the mean time per question is printed.
        for (int i = 0; i < Rounds; ++i)
            assistant.answer(question);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / Rounds;
        std::printf("  %-20s %8.3f ms\n", what, ms);
    }
    return 0;
}
