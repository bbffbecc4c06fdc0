/*
 * Writes chat lines to a text file or a web page, builds the whole output in memory first and
 * saves it through QSaveFile. Every line carries its time and world, and all lines except notices
 * also carry sender and recipient. The text form flattens line breaks so each chat line stays one
 * line, while the page escapes every field.
 */
#include "world/chat_export.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace tivaro::world {

namespace {
QString who(const ChatStore::Line& l) {
    // Notices have no sender, so they get no "a → b: " prefix.
    return l.kind == ChatStore::Kind::Notice ? QString()
                                             : QStringLiteral("%1 → %2: ").arg(l.sender, l.recipient);
}
QString when(const ChatStore::Line& l) {
    // Local time to the second; the milliseconds are dropped.
    return QDateTime::fromMSecsSinceEpoch(l.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

QString FlatText(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return text;
}

QString ExportedLine(const ChatStore::Line& l) {
    // Two blanks separate time, world and the rest; the sender prefix is flattened as well, since
    // names could hold breaks.
    return QStringLiteral("%1  %2  %3%4").arg(when(l), FlatText(l.world), FlatText(who(l)), FlatText(l.text));
}

bool ExportChat(const std::vector<ChatStore::Line>& lines, const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    // The match ignores case, so "Chat.HTML" is written as a page.
    const bool page = name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                      name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
    QString out;
    if (page) {
        out = QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tivaro</title></head><body>\n");
        for (const ChatStore::Line& l : lines)
            out += QStringLiteral("<p><small>%1 · %2</small><br><b>%3</b>%4</p>\n")
                       .arg(when(l), l.world.toHtmlEscaped(), who(l).toHtmlEscaped(), l.text.toHtmlEscaped());
        out += QStringLiteral("</body></html>\n");
    } else {
        for (const ChatStore::Line& l : lines)
            out += ExportedLine(l) + QLatin1Char('\n');
    }
    // Written whole or not at all: a file the user had is never left half written.
    QSaveFile saved(name);
    // write gives -1 on failure, and commit replaces the target only after a successful open and
    // write.
    return saved.open(QIODevice::WriteOnly) && saved.write(out.toUtf8()) >= 0 && saved.commit();
}

} // namespace tivaro::world
