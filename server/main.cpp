// tivaro-server: a world server for Tivaro clients.
#include "server/assistant.h"
#include "server/console.h"
#include "server/dictionaries.h"
#include "server/world_file.h"
#include "server/world_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>

using namespace tivaro::server;

// Parses and checks the command line, loads the world and, unless --no-assistant is given, the
// dictionaries, then starts listening and runs the console. A bad option, world file, listen
// address or script returns exit status 1 through fail.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tivaro-server");
    QCoreApplication::setApplicationVersion(TIVARO_VERSION);
    qSetMessagePattern("%{time hh:mm:ss.zzz} %{if-warning}warning: %{endif}%{message}");
    // Turns on info messages for every category under tivaro, so the server's qCInfo lines are
    // printed.
    QLoggingCategory::setFilterRules("tivaro.*.info=true");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A world server for Tivaro clients. Reads administrator commands from standard input (type help).");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen({"l", "listen"}, "Address to listen on (default 127.0.0.1).", "address",
                                    "127.0.0.1");
    const QCommandLineOption port({"p", "port"}, "TCP port (default 2000, the clients' default).", "port",
                                  "2000");
    // The demo world beside the program (a build folder), or the installed one.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("worlds/demo.json");
    // The default is chosen once, at start-up. If worlds/demo.json exists beside the executable it
    // is used; otherwise the path under TIVARO_DATA_DIR is used even when that file is absent, and
    // loadWorldFile then reports it.
    const QCommandLineOption world(
        {"w", "world"},
        "World file, JSON (default: worlds/demo.json beside the program, else " TIVARO_DATA_DIR
        "/worlds/demo.json).",
        "file", QFileInfo::exists(beside) ? beside : QStringLiteral(TIVARO_DATA_DIR "/worlds/demo.json"));
    const QCommandLineOption maxClients("max-clients", "Most connections at once (default 256).", "n", "256");
    const QCommandLineOption noAssistant("no-assistant", "Run without the assistant character.");
    const QCommandLineOption loginTimeout(
        "login-timeout", "Seconds a connection may wait before logging in (default 30).", "seconds", "30");
    const QCommandLineOption script("script", "Run the administrator commands of this file at start-up.",
                                    "file");
    const QCommandLineOption dictIndex("dict-index", "Portuguese-English dictionary index (dictd).", "file",
                                       PortugueseEnglish::DefaultIndex);
    const QCommandLineOption dictData("dict-data", "Portuguese-English dictionary data (dictd, .dz).", "file",
                                      PortugueseEnglish::DefaultData);
    const QCommandLineOption wordnet("wordnet", "WordNet database directory.", "dir",
                                     EnglishWordNet::DefaultDir);
    parser.addOptions(
        {listen, port, world, maxClients, noAssistant, loginTimeout, script, dictIndex, dictData, wordnet});
    // process itself exits on --help, --version or an unknown option.
    parser.process(app);

    // Prints the reason to standard error and yields the exit status, so each check below can
    // simply return fail(...).
    const auto fail = [](const QString& why) {
        std::fprintf(stderr, "tivaro-server: %s\n", qPrintable(why));
        return 1;
    };
    ServerOptions options;
    if (!options.address.setAddress(parser.value(listen)))
        return fail("not an address: " + parser.value(listen));
    bool ok = false;
    // toUInt refuses signs and text. The upper bound keeps the cast to quint16 from wrapping:
    // 70000 would otherwise become 4464.
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) return fail("not a port: " + parser.value(port));
    options.port = static_cast<quint16>(portValue);
    options.maxClients = parser.value(maxClients).toInt(&ok);
    if (!ok || options.maxClients < 1) return fail("--max-clients takes a positive number");
    const double timeout = parser.value(loginTimeout).toDouble(&ok);
    if (!ok || timeout <= 0) return fail("--login-timeout takes a positive number of seconds");
    // Fractions are allowed: 2.5 seconds becomes 2500 ms. The product is cut toward zero by the
    // cast.
    options.loginTimeout = std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    options.assistant = !parser.isSet(noAssistant);

    QString error;
    auto definition = loadWorldFile(parser.value(world), error);
    if (!definition) return fail(error);

    // Both are constructed in every case because the Assistant below is always built from them;
    // they are loaded only when the assistant is on.
    PortugueseEnglish portuguese;
    EnglishWordNet english;
    if (options.assistant) {
        QElapsedTimer timer;
        timer.start();
        // A missing dictionary only warns. The server still starts, and the assistant goes without
        // that source.
        if (!portuguese.load(parser.value(dictIndex).toStdString(), parser.value(dictData).toStdString()))
            qWarning("Portuguese-English dictionary not found; the assistant will not translate");
        if (!english.load(parser.value(wordnet).toStdString()))
            qWarning("WordNet not found; the assistant will not explain English words");
        qInfo("assistant's dictionaries loaded in %lld ms", static_cast<long long>(timer.elapsed()));
    }
    // The server keeps a pointer to assistant. Declared before server, it is destroyed after it.
    const Assistant assistant(portuguese, english);

    WorldServer server(options, std::move(*definition), &assistant);
    if (!server.listen(error)) return fail(error);

    // Each console line is flushed at once, so a program reading standard output through a pipe
    // sees replies without waiting for a buffer to fill.
    ServerConsole console(server, [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    });
    // Queued, so quit is posted to the event loop instead of being called from inside the
    // console's own handler.
    QObject::connect(&console, &ServerConsole::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    console.readStandardInput();
    // A script that cannot be read stops the program even though the server is already listening.
    if (parser.isSet(script) && !console.runScript(parser.value(script)))
        return fail("cannot read script " + parser.value(script));
    return app.exec();
}
