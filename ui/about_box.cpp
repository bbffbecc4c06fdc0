/*
 * Builds the About dialog as a fixed 322×275 white window with every widget at a set pixel
 * position: logo, version, project-page label, notice and OK button. Pictures are looked up
 * case-insensitively under Media/Image in the given media folder. A click on the page label goes
 * through the public open member, which callers may replace before the link is activated. The
 * dialog centres itself on the primary screen when there is one.
 */
#include "ui/about_box.h"

#include "common/file_names.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tivaro::ui {

namespace {
QFont arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}
} // namespace

TfSobre::TfSobre(const std::filesystem::path& media, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fSobre"));
    setWindowTitle(tr("Sobre o Tivaro"));
    setFixedSize(322, 275);
    setStyleSheet(QStringLiteral("QDialog#fSobre { background: white; }"));
    // If a picture file is missing, the result is a null pixmap and that label or button shows no
    // image.
    const auto picture = [&](const char* name) {
        return QPixmap(QString::fromStdString(
            resolveCaseInsensitive(media, std::string("Media/Image/") + name).string()));
    };

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(31, 16, 264, 115);
    imgLogo->setStyleSheet(QStringLiteral("background: #000080;"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setPixmap(picture("sobre.png"));

    lblVersion = new QLabel(tr("Versão %1").arg(QStringLiteral("1.0")), this);
    lblVersion->setFont(arial(11));
    lblVersion->move(236, 132);
    lblVersion->adjustSize();

    lblSite = new QLabel(this);
    lblSite->setObjectName(QStringLiteral("lblSite"));
    lblSite->setFont(arial(16));
    const QString page = QString::fromLatin1(ProjectPage);
    lblSite->setText(
        QStringLiteral("<a href=\"%1\" style=\"color:#000080;\">%2</a>").arg(page, QUrl(page).host()));
    lblSite->setTextFormat(Qt::RichText);
    lblSite->setCursor(Qt::PointingHandCursor);
    lblSite->move(73, 157);
    lblSite->adjustSize();
    // open is read when the link is clicked, not when the dialog is built.
    connect(lblSite, &QLabel::linkActivated, this, [this](const QString& link) { OpenLink(link, open); });

    lblNotice =
        new QLabel(tr("Software livre, feito para quem gosta de conversar e passear em mundos 3D."), this);
    lblNotice->setFont(arial(16));
    lblNotice->setWordWrap(true);
    lblNotice->setGeometry(16, 192, 294, 36);

    sbt_ok = new QPushButton(QStringLiteral("OK"), this);
    sbt_ok->setObjectName(QStringLiteral("sbt_ok"));
    sbt_ok->setFlat(true);
    sbt_ok->setIcon(picture("ok.png"));
    sbt_ok->setGeometry(232, 232, 73, 33);
    sbt_ok->setDefault(true);
    connect(sbt_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Without a primary screen, the window is left where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace tivaro::ui
