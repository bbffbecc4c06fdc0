// tivaro: the desktop client. Where it reads and writes is decided by AppPaths: beside a program whose
// folder is writable (its media from the current folder or its own), in the user's folders when installed.

#include "ui/browser_processes.h"
#include "ui/main_window.h"
#include "ui/translation.h"
#include "world/chat_export.h"
#include "world/chat_log.h"
#include "world/chat_store.h"
#include "world/profile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

//! --help and --version answer without a display (the manual page is made from them).
bool answersItself(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

//! The program's options: --help, --version and --search, nothing else.
void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Tivaro, a desktop client for multi-user 3D chat worlds: pick a world, fill in a virtual identity, "
        "walk "
        "your avatar with the arrow keys, chat in public or in private, gesture and show emotions.\n\n"
        "Files: the identity in user.ini, the world list in servers.dat and the chat page in HTMLChat/ are "
        "kept "
        "beside the program when its folder is writable, otherwise in the user's configuration and data "
        "folders (~/.config/tivaro, ~/.local/share/tivaro). The machine-wide settings (the banner page and "
        "the world-list host) are read from " TIVARO_SETTINGS_FILE ".\n\n"
        "Environment: TIVARO_DRIVER=software draws the world without OpenGL."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("search"),
        QStringLiteral(
            "Prints the kept chat lines that match WORDS, oldest first, one a line: time, world, sender, "
            "recipient, text, tab-separated. Accents and letter case aside; the last word a prefix; "
            "\"a phrase\" in quotes; de:NAME for one sender. Exit status 0 when something matched, "
            "1 when nothing did, 2 on an error. Opens no window."),
        QStringLiteral("WORDS")));
}

//! --search WORDS: the kept lines that match, on standard output, as grep would (never a window).
int search(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivaro"));
    QStringList words = QCoreApplication::arguments().mid(1);
    words.removeAll(QStringLiteral("--search"));
    const QString typed = words.join(QLatin1Char(' '));
    if (tivaro::world::ChatStore::FtsQuery(typed).isEmpty()) {
        std::fprintf(stderr, "tivaro: --search needs a word to look for.\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const tivaro::AppPaths paths =
        tivaro::AppPaths::Decide(QCoreApplication::applicationDirPath().toStdString(), fs::current_path(),
                                 TIVARO_DATA_DIR, TIVARO_SETTINGS_FILE, TIVARO_BIN_DIR);
    const fs::path file = tivaro::world::ChatLog::StoreOf(paths.chatPage());
    if (std::error_code ec; !fs::exists(file, ec)) return 1; // nothing kept yet
    const tivaro::world::ChatStore store(file, tivaro::world::ChatStore::Mode::ReadOnly);
    if (!store.IsOpen()) {
        std::fprintf(stderr, "tivaro: %s\n", store.Trouble().toLocal8Bit().constData());
        return 2;
    }
    bool found = false;
    // Printed as they are read: a word in a million lines holds none of them in memory.
    store.Search(
        typed, std::numeric_limits<int>::max(), true, [&found](const tivaro::world::ChatStore::Line& l) {
            found = true;
            const QString time =
                QDateTime::fromMSecsSinceEpoch(l.time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            const QByteArray out =
                QStringList{time, tivaro::world::FlatText(l.world), tivaro::world::FlatText(l.sender),
                            tivaro::world::FlatText(l.recipient), tivaro::world::FlatText(l.text)}
                    .join(QLatin1Char('\t'))
                    .toUtf8();
            std::printf("%s\n", out.constData());
        });
    return found ? 0 : 1;
}

void answer(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIVARO_VERSION));
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app); // prints and exits
}

//! What is left once Qt took its own options (-platform, -style...) is refused unless it is ours: a
//! mistyped option must not start the window as if it had been understood. The browser engine's own
//! arguments follow "--webEngineArgs" and are its business.
bool argumentsUnderstood(const QStringList& arguments) {
    QStringList ours = arguments;
    if (const qsizetype engine = ours.indexOf(QStringLiteral("--webEngineArgs")); engine >= 0)
        ours.resize(engine);
    QCommandLineParser parser;
    describeOptions(parser);
    const bool parsed = parser.parse(ours);
    const QString why =
        !parsed ? parser.errorText()
        : parser.positionalArguments().isEmpty()
            ? QString()
            : QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (why.isEmpty()) return true;
    std::fprintf(stderr, "tivaro: %s\nTry 'tivaro --help' for the options.\n", why.toLocal8Bit().constData());
    return false;
}

//! Irrlicht draws through X11 and GLX only: on a Wayland desktop the window goes through XWayland, unless the
//! user chose a platform.
void chooseXcb() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
}

//! The browser engine refuses to run as root with its sandbox on, and would end the program without a
//! word a person sees.
bool browserRefusesRoot() {
    return ::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
           !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

//! Says why the program cannot go on, on standard error and in a box; the exit code.
int refuse(const QString& why) {
    std::fprintf(stderr, "tivaro: %s\n", why.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Tivaro"), why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (answersItself(argc, argv)) answer(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--search") == 0) return search(argc, argv);
    chooseXcb();
    // The browser views show their pages to a screen reader only when told to (the chat, the history).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    tivaro::ui::ShareOneRendererProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web views share the window's GL
    // The world panel is a native window; its siblings (the browser views) must stay ordinary widgets,
    // composed by Qt, or they cannot be drawn.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivaro"));
    if (!argumentsUnderstood(QCoreApplication::arguments())) return 2;
    tivaro::ui::InstallTranslation(app);
    if (browserRefusesRoot())
        return refuse(QCoreApplication::translate(
            "main", "O Tivaro não roda como administrador (root) com a proteção do navegador ligada. Rode-o "
                    "como um usuário comum ou, sabendo o que faz, com QTWEBENGINE_DISABLE_SANDBOX=1."));
    namespace fs = std::filesystem;
    const tivaro::AppPaths paths =
        tivaro::AppPaths::Decide(QCoreApplication::applicationDirPath().toStdString(), fs::current_path(),
                                 TIVARO_DATA_DIR, TIVARO_SETTINGS_FILE, TIVARO_BIN_DIR);
    // Without the media there is no world, no tool bar and no list of worlds: said, not shown black.
    if (!paths.HasMedia())
        return refuse(QCoreApplication::translate(
                          "main", "A pasta Media do Tivaro não foi encontrada (procurada em %1). "
                                  "Reinstale o programa ou rode-o de uma pasta que tenha a pasta "
                                  "Media.")
                          .arg(QString::fromStdString(paths.media.string())));
    tivaro::world::Profile profile(paths.userIni()); // the user's own settings, read once
    // The language the user chose in the preferences, over the desktop's.
    if (const std::string& language = profile.Prefs().language; !language.empty())
        tivaro::ui::InstallTranslation(app, tivaro::ui::LocaleFor(language));
    tivaro::scene::EngineOptions engine;
    engine.driver = qEnvironmentVariable("TIVARO_DRIVER") == QLatin1String("software")
                        ? tivaro::scene::Driver::Software
                        : tivaro::scene::Driver::OpenGL;
    tivaro::ui::MainWindow window(paths, profile);
    window.PlaceOnScreen();
    window.show();
    QCoreApplication::processEvents();
    window.Start(engine);
    return app.exec();
}
