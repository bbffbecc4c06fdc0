/*
 * Shows one captioned picture window at a time for the world services' splash interface, and
 * removes it again. ShowSplash first removes any earlier window, then builds a fresh label and
 * keeps it in a guarded pointer. That pointer clears itself once the label is deleted, so
 * HideSplash, the destructor and window() all cope when no splash exists.
 */
#include "ui/splash_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

namespace tivaro::ui {

SplashWindow::SplashWindow(QWidget* owner, QString jpgDir)
    : owner_(owner)
    , jpgDir_(std::move(jpgDir)) {}

SplashWindow::~SplashWindow() {
    HideSplash();
}

void SplashWindow::ShowSplash(bool loading) {
    // Calling ShowSplash twice leaves one window, because the first is deleted before the second
    // is made.
    HideSplash();
    // A caption with the title and no buttons: the user sees what is happening and cannot close it.
    auto* label = new QLabel(owner_, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowStaysOnTopHint);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setWindowTitle(loading ? QCoreApplication::translate("SplashWindow", "Tivaro - Carregando")
                                  : QCoreApplication::translate("SplashWindow", "Tivaro - Saindo"));
    label->setGeometry(100, 100, 175, 250);
    label->setScaledContents(true);
    const QPixmap picture(
        QDir(jpgDir_).filePath(loading ? QStringLiteral("carregando.jpg") : QStringLiteral("saindo.jpg")));
    if (!picture.isNull()) label->setPixmap(picture);
    label->show();
    label->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // shown before the slow work starts
    splash_ = label;
}

void SplashWindow::HideSplash() {
    // splash_ becomes null however the label was deleted, so a second HideSplash, or the
    // destructor's, does nothing.
    if (splash_) delete splash_.data();
}

QWidget* SplashWindow::window() const {
    return splash_.data();
}

} // namespace tivaro::ui
