// tivaro: the desktop client. It reads the media tree from the current folder (or, when that holds none,
// from the program's own), and keeps user.ini, servers.dat and the chat page beside the program.

#include "ui/main_window.h"

#include <QApplication>
#include <QScreen>
#include <filesystem>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web views share the window's GL
    // The world panel is a native window; its siblings (the browser views) must stay ordinary widgets,
    // composed by Qt, or they cannot be drawn.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivaro"));
    namespace fs = std::filesystem;
    const fs::path program = QCoreApplication::applicationDirPath().toStdString();
    const fs::path here = fs::current_path();
    const fs::path media = fs::exists(here / "Media") ? here : program;
    tivaro::scene::EngineOptions engine;
    engine.driver = qEnvironmentVariable("TIVARO_DRIVER") == QLatin1String("software")
                        ? tivaro::scene::Driver::Software
                        : tivaro::scene::Driver::OpenGL;
    tivaro::ui::MainWindow window({program, media, TIVARO_SETTINGS_FILE});
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    QCoreApplication::processEvents();
    window.Start(engine);
    return app.exec();
}
