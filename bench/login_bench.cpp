// Login burst: a world of 500 users and 1000 objects announced to a newcomer. Time from the first byte
// of the server's answer to the last object placed in the headless client's scene (target: under 200 ms),
// and the memory that world takes in the client.

#include "net/message_layouts.h"
#include "scene/environment.h"
#include "scene/virtual_element.h"
#include "world/client_core.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace tivaro;
using namespace tivaro::world;

namespace {

// The second field of /proc/self/statm is the resident page count. It is multiplied by 4, counting
// each page as 4 KiB.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

constexpr int Users = 500, Objects = 1000;

// The answer is one Accept, then Users EnterUser messages, then Objects EnterObj messages, then a
// Pos for every user and object. Each is followed by the terminator, all in one buffer.
QByteArray burst() {
    std::string out;
    const auto add = [&](const auto& msg) {
        out += encodeMessage(msg);
        out += MessageTerminator;
    };
    const char* avatars[] = {"ana", "bela", "caio", "davi", "zod", "coringa"};
    const char* models[] = {"beaker", "ball", "crate"};
    add(AcceptMsg{"Novo:user", 'A'});
    for (int i = 0; i < Users - 1; ++i)
        add(EnterUserMsg{0, i, "gente" + std::to_string(i) + ":user", avatars[i % 6]});
    // The last user, number 499, carries the same login as the Accept.
    add(EnterUserMsg{0, Users - 1, "Novo:user", "bela"});
    for (int i = 0; i < Objects; ++i)
        add(EnterObjMsg{0, i, "obj" + std::to_string(i) + ":obj", models[i % 3]});
    for (int i = 0; i < Users; ++i)
        add(PosMsg{0, 'U', i, 0, (i % 40) * 30000 - 600000, (i / 40) * 30000 - 600000, 0, 100, 0, 0});
    for (int i = 0; i < Objects; ++i)
        add(PosMsg{0, 'O', i, 0, (i % 50) * 20000 - 500000, 300000 + (i / 50) * 10000, 0, 100, 0, 0});
    return QByteArray::fromStdString(out);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen Qt platform lets the client run without a display. SDL's dummy audio driver
    // needs no sound device.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QGuiApplication app(argc, argv);
    namespace fs = std::filesystem;
    // Every run works on a fresh copy of the media, which is deleted again before exit.
    const fs::path root = fs::temp_directory_path() / "tivaro-bench-login";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(TIVARO_MEDIA_ROOT) / "Media", root / "Media", fs::copy_options::recursive);

    const QByteArray answer = burst();
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QElapsedTimer clock;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
            s->readAll(); // the login; later the client's own reports, which need no answer
            // A QElapsedTimer is invalid until started. So only the client's first write starts
            // the clock and gets the answer; later reads are just drained.
            if (clock.isValid()) return;
            clock.start();
            s->write(answer);
        });
    });

    // Taken before the client exists. empty is taken once the client is built, and after once the
    // world is placed, so the two differences separate the client's own cost from the world's.
    const long before = residentKiB();
    ClientCore::Options options;
    options.baseDir = root;
    options.renderPump = false;
    ClientCore client(options);
    client.Profile().SetIdentity({.nickname = "Novo"});
    const long empty = residentKiB();
    client.ConnectTo("127.0.0.1", server.serverPort());
    const auto& objects = client.Environment().Objects();
    // Done when all objects exist and object 999 sits at x = 49 * 200 - 5000 = 4800, a hundredth
    // of the 480000 sent. Since that Pos is the last message, this marks the end of the burst.
    const auto done = [&] {
        return objects.Count() == Objects &&
               objects.Get(Objects - 1)->GetLocation().x == (Objects - 1) % 50 * 200 - 5000;
    };
    // Server and client share this thread, so each pass, waiting at most 1 ms, serves both.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    const long after = residentKiB();
    std::printf("login burst: %d users and %d objects (%d bytes) placed in %.1f ms (target under 100 ms; "
                "name tags are made as avatars are drawn, and this client draws none)\n",
                Users, Objects, static_cast<int>(answer.size()), ms);
    std::printf("memory: %ld KiB for the client with an empty world, %ld KiB more with this world (%.1f KiB "
                "per element)\n",
                empty - before, after - empty, double(after - empty) / (Users + Objects));
    client.Disconnect();
    fs::remove_all(root);
    return 0;
}
