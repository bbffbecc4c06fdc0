#include "ui/chat_view.h"

#include "common/cp1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace tivaro::ui {

namespace {
QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::InjectionPoint when) {
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setInjectionPoint(when);
    s.setWorldId(QWebEngineScript::ApplicationWorld);
    s.setRunsOnSubFrames(false);
    return s;
}

//! text as a JavaScript string literal.
QString literal(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}
} // namespace

ChatView::ChatView(QWidget* parent)
    : QWebEngineView(parent) {
    setObjectName(QStringLiteral("htmMessages"));
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // The page is at its end after every reload, not where the reader left the previous one.
    page()->scripts().insert(script(QStringLiteral("tivaro-no-restore"),
                                    QStringLiteral("history.scrollRestoration = 'manual';"),
                                    QWebEngineScript::DocumentCreation));
    page()->scripts().insert(
        script(QStringLiteral("tivaro-to-end"),
               QStringLiteral("window.scrollTo(0, document.body ? document.body.scrollHeight : 0);"),
               QWebEngineScript::DocumentReady));
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        page()->runJavaScript(QStringLiteral("window.scrollTo(0, document.body.scrollHeight);"),
                              QWebEngineScript::ApplicationWorld);
    });
}

void ChatView::Open(const std::filesystem::path& file) {
    load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void ChatView::Append(const std::string& line) {
    page()->runJavaScript(
        QStringLiteral(
            "(function(){var f=document.querySelector('font')||document.body;if(!f)return;"
            "f.insertAdjacentHTML('beforeend',%1);window.scrollTo(0,document.body.scrollHeight);})();")
            .arg(literal(fromWire(line))),
        QWebEngineScript::ApplicationWorld);
}

} // namespace tivaro::ui
