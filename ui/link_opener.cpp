/*
 * Turns a typed or received address into a URL that may be opened, or refuses it. OpenableLink is
 * the one check, and OpenLink, ShownAddress and LinkFailure all go through it, so the address the
 * user is asked about, the one opened and the one named in a failure box agree. OpenLink logs a
 * refusal and otherwise hands the URL to the given opener; LinkFailure turns that result into a
 * box's text.
 */
#include "ui/link_opener.h"

#include "ui/log.h"

#include <QCoreApplication>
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

LinkResult OpenLink(const QString& address, const LinkOpener& opener) {
    const QUrl url = OpenableLink(address);
    // An empty URL is the sign of a refusal; only the first 200 characters reach the log, so a
    // huge address cannot make a huge line.
    if (url.isEmpty()) {
        logRefusal(
            lcUi(), "link",
            QStringLiteral("link not opened (not a web, FTP or mail address): %1").arg(address.left(200)));
        return LinkResult::Refused;
    }
    return opener(url) ? LinkResult::Opened : LinkResult::NoProgram;
}

QString LinkFailure(LinkResult result, const QString& address) {
    switch (result) {
    case LinkResult::Opened:
        return {};
    case LinkResult::Refused:
        return QCoreApplication::translate("LinkOpener",
                                           "O endereço %1 não foi aberto: só se abrem endereços da web "
                                           "(http, https), de FTP e de e-mail.")
            .arg(ShownAddress(address));
    case LinkResult::NoProgram:
        return QCoreApplication::translate("LinkOpener",
                                           "Nenhum programa deste computador abriu o endereço %1.")
            .arg(ShownAddress(address));
    }
    return {};
}

namespace {
//! Characters that show nothing or turn the text around them: "<U+202E>" in their place.
QString withHiddenCharactersShown(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        const QChar::Category kind = c.category();
        // Format, control, line and paragraph separator characters, and right-to-left overrides
        // and embeddings, are written as their code, padded to four hex digits and upper-cased:
        // U+202E shows as "<U+202E>".
        if (kind == QChar::Other_Format || kind == QChar::Other_Control || kind == QChar::Separator_Line ||
            kind == QChar::Separator_Paragraph || c.direction() == QChar::DirRLO ||
            c.direction() == QChar::DirRLE)
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString cutInTheMiddle(const QString& text) {
    constexpr qsizetype Head = 300, Tail = 60;
    // Up to 380 characters the text stays whole; past that the first 300 and last 60 are kept
    // around " [...] ", so 1000 characters show as 367.
    return text.size() <= Head + Tail + 20 ? text
                                           : text.left(Head) + QStringLiteral(" [...] ") + text.right(Tail);
}
} // namespace

QString ShownAddress(const QString& address) {
    const QUrl url = OpenableLink(address);
    if (url.isEmpty()) return cutInTheMiddle(withHiddenCharactersShown(address.trimmed()));
    // Percent-encoded and with the host in its ASCII form: what the desktop is handed.
    QString shown = cutInTheMiddle(QString::fromLatin1(url.toEncoded()));
    const QString asciiHost = url.host(QUrl::FullyEncoded);
    // fromAce turns an "xn--" host back into its letters; only when they differ are they added
    // after the ASCII form, with their hidden characters shown too.
    const QString letters = QUrl::fromAce(asciiHost.toLatin1(), QUrl::IgnoreIDNWhitelist);
    if (letters != asciiHost) shown += QStringLiteral(" (%1)").arg(withHiddenCharactersShown(letters));
    return shown;
}

LinkOpener DesktopOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace tivaro::ui
