/*
 * Picks a free file name for a saved world picture and shortens its folder so that a status
 * message naming it fits. NewWorldPictureFile only chooses the name; it creates neither the file
 * nor the folder.
 */
#include "ui/world_picture.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QStandardPaths>

namespace tivaro::ui {

std::filesystem::path NewWorldPictureFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QDir into(folder + QStringLiteral("/Tivaro"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString name = QStringLiteral("Tivaro %1.png").arg(stamp);
    // Existence is tested on each pass, so three pictures in one second get no suffix, then "
    // (2)", then " (3)".
    for (int n = 2; into.exists(name); ++n) // two in the same second
        name = QStringLiteral("Tivaro %1 (%2).png").arg(stamp).arg(n);
    return into.filePath(name).toStdString();
}

QString NamingPictureFile(const QString& message, const std::filesystem::path& file,
                          const QFontMetrics& metrics, int width) {
    const QString name = QString::fromStdString(file.filename().string());
    QString where = QString::fromStdString(file.parent_path().string()) + QLatin1Char('/');
    // The trailing '/' keeps a folder such as "/home/u2" from being shortened when home is
    // "/home/u".
    if (const QString home = QDir::homePath(); where.startsWith(home + QLatin1Char('/')))
        where.replace(0, home.size(), QStringLiteral("~"));
    // The room is the width minus the message with only the name filled in. The folder gets what
    // is left, cut in the middle and never below zero, so the file's name is never cut.
    const int room = width - metrics.horizontalAdvance(message.arg(name));
    return message.arg(metrics.elidedText(where, Qt::ElideMiddle, std::max(room, 0)) + name);
}

} // namespace tivaro::ui
