#include "ui/help_window.h"

#include "common/file_names.h"

#include <QWebEnginePage>

namespace tivaro::ui {

namespace {

//! Stays within the help's folder; hands any other address to the desktop.
class HelpPage : public QWebEnginePage {
public:
    HelpPage(QUrl folder, HelpWindow& window)
        : QWebEnginePage(&window)
        , folder_(std::move(folder))
        , window_(window) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (url.isLocalFile() && url.toLocalFile().startsWith(folder_.toLocalFile())) return true;
        OpenLink(url.toString(), window_.open);
        return false;
    }

private:
    const QUrl folder_;
    HelpWindow& window_;
};

} // namespace

HelpWindow::HelpWindow(const std::filesystem::path& media, QWidget* parent)
    : QWebEngineView(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Ajuda do Tivaro"));
    resize(560, 600);
    //: The help page's file in Media/Help: a translation names the page written in its language.
    const std::filesystem::path page =
        resolveCaseInsensitive(media, "Media/Help/" + tr("ajuda.html").toStdString());
    home_ = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    setPage(
        new HelpPage(QUrl::fromLocalFile(QString::fromStdString(page.parent_path().string()) + "/"), *this));
}

void HelpWindow::Open() {
    if (url().isEmpty()) load(home_);
    show();
    raise();
    activateWindow();
}

} // namespace tivaro::ui
