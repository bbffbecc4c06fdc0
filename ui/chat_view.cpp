#include "ui/chat_view.h"

#include "common/cp1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace tivaro::ui {

namespace {

//! Opens what the program asks for, and nothing else: not the page's own refresh, not a link.
class ChatPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool) override {
        return type == NavigationTypeTyped;
    }
};

QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::InjectionPoint when) {
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setInjectionPoint(when);
    s.setWorldId(QWebEngineScript::ApplicationWorld);
    s.setRunsOnSubFrames(false);
    return s;
}

} // namespace

ChatView::ChatView(QWidget* parent)
    : QWebEngineView(parent) {
    setObjectName(QStringLiteral("htmMessages"));
    setPage(new ChatPage(this));
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // The page is at its end when it shows, not where a reader left an earlier one.
    page()->scripts().insert(script(QStringLiteral("tivaro-no-restore"),
                                    QStringLiteral("history.scrollRestoration = 'manual';"),
                                    QWebEngineScript::DocumentCreation));
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok) return;
        // Lines written after the browser read the file are added now; the page counts its own.
        page()->runJavaScript(QStringLiteral("document.getElementsByTagName('br').length"),
                              QWebEngineScript::ApplicationWorld, [this](const QVariant& shown) {
                                  loaded_ = true;
                                  appendFrom(shown.toInt());
                              });
    });
}

void ChatView::Open(const std::filesystem::path& file) {
    lines_.clear();
    loaded_ = false;
    shown_ = 0;
    load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void ChatView::Append(const std::string& line) {
    lines_ << fromWire(line);
    // Lines that come together go to the page together: one script and one layout for a burst.
    if (!loaded_ || flushScheduled_) return;
    flushScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        flushScheduled_ = false;
        appendFrom(shown_);
    });
}

void ChatView::appendFrom(int first) {
    shown_ = static_cast<int>(lines_.size());
    QJsonArray html;
    for (qsizetype i = std::max(first, 0); i < lines_.size(); ++i)
        html.append(lines_[i]);
    const QByteArray json = QJsonDocument(html).toJson(QJsonDocument::Compact);
    page()->runJavaScript(
        QStringLiteral("(function(lines){var f=document.querySelector('font')||document.body;if(!f)return;"
                       "for(var i=0;i<lines.length;++i)f.insertAdjacentHTML('beforeend',lines[i]+'\\n');"
                       "window.scrollTo(0,document.body.scrollHeight);})(%1);")
            .arg(QString::fromUtf8(json)),
        QWebEngineScript::ApplicationWorld);
}

} // namespace tivaro::ui
