#include "ui/banner_view.h"

#include "ui/link_opener.h"
#include "ui/log.h"

#include <QEvent>
#include <QWebEnginePage>
#include <cmath>

namespace tivaro::ui {

namespace {
class BannerPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return IsWebPage(url); }
    // No dialog of the page's own: it is reopened at every activation, and a box would hold the window
    // (and take the keys meant for it). A "leave this page?" question comes as a confirmation too.
    void javaScriptAlert(const QUrl& page, const QString&) override { refuseDialog(page, "alert"); }
    bool javaScriptConfirm(const QUrl& page, const QString&) override {
        refuseDialog(page, "confirm");
        return false;
    }
    bool javaScriptPrompt(const QUrl& page, const QString&, const QString&, QString*) override {
        refuseDialog(page, "prompt");
        return false;
    }

private:
    static void refuseDialog(const QUrl& page, const char* kind) {
        logRefusal(lcUi(), "banner",
                   QStringLiteral("banner page's %1 dialog refused: %2")
                       .arg(QLatin1String(kind), page.toString().left(200)));
    }
};
} // namespace

BannerView::BannerView(QWidget* panel)
    : QWebEngineView(panel) {
    setObjectName(QStringLiteral("htmBanner"));
    setPage(new BannerPage(this));
    setFixedSize(500, 155);
    setContextMenuPolicy(Qt::NoContextMenu);
    // An advertisement: no stop on the way through the window's controls (nor its page's own view).
    setFocusPolicy(Qt::NoFocus);
    installEventFilter(this);
    panel->installEventFilter(this); // its resizes centre the banner
}

void BannerView::Open(const QString& page) {
    const QUrl url(page.trimmed(), QUrl::StrictMode);
    if (!IsWebPage(url)) {
        if (!page.isEmpty())
            logRefusal(lcUi(), "banner",
                       QStringLiteral("banner page not opened (not a web address): %1").arg(page.left(200)));
        return;
    }
    load(url);
}

int BannerView::BannerLeft(int panelWidth, int bannerWidth) {
    return static_cast<int>(std::nearbyint((panelWidth - bannerWidth) / 2.0)) + 4;
}

bool BannerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        move(BannerLeft(parentWidget()->width(), width()), 0);
    if (watched == this && event->type() == QEvent::ChildPolished)
        if (QWidget* view = focusProxy()) view->setFocusPolicy(Qt::NoFocus);
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace tivaro::ui
