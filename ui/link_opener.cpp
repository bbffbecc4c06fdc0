#include "ui/link_opener.h"

#include "ui/log.h"

#include <QDesktopServices>

namespace tivaro::ui {

bool IsWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QUrl OpenableLink(const QString& address) {
    QString text = address.trimmed();
    // "www.example.com.br" is how people write a web address.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (IsWebPage(url)) return url;
    static const QStringList Others{QStringLiteral("ftp"), QStringLiteral("mailto")};
    if (!url.isValid() || !Others.contains(url.scheme().toLower())) return {};
    // An FTP address names a host; a mail address names somebody.
    if (url.scheme().compare(QStringLiteral("mailto"), Qt::CaseInsensitive) == 0 ? url.path().isEmpty()
                                                                                 : url.host().isEmpty())
        return {};
    return url;
}

bool OpenLink(const QString& address, const LinkOpener& opener) {
    const QUrl url = OpenableLink(address);
    if (url.isEmpty()) {
        logRefusal(
            lcUi(), "link",
            QStringLiteral("link not opened (not a web, FTP or mail address): %1").arg(address.left(200)));
        return false;
    }
    opener(url);
    return true;
}

LinkOpener DesktopOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

} // namespace tivaro::ui
