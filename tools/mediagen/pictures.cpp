/*
 * Paints the media tool's pictures into QImage objects and writes them to disk. The textures are
 * square images built from seeded noise or sine patterns, so the same size gives the same pixels
 * on every run. Banners, splash screens, faces, tool icons and logos are drawn with QPainter from
 * fixed colours and proportions, and some build on others: the splash starts from a banner and the
 * about logo from a one-frame logo strip. The resulting images go out through Qt's own writers or
 * through two hand-built encoders: an 8-bit paletted BMP of one colour and a GIF made only of
 * 9-bit literal LZW codes.
 */
#include "pictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

namespace tivaro::mediagen {

namespace {

//! Deterministic noise: the same picture on every build.
QRandomGenerator rng(std::uint32_t seed) {
    // Each call builds a fresh generator, so every painter that passes its own fixed seed gets the
    // same sequence, and one painter's draws never shift another's.
    return QRandomGenerator(seed);
}

// Jitters the brightness of every pixel by a random amount in the range -amount to +amount, using
// the pixel-level API after painting is done.
void speckle(QImage& img, std::uint32_t seed, int amount) {
    auto r = rng(seed);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // bounded's upper limit is exclusive, so for amount 10 this yields -10 through 10
            // inclusive.
            const int d = r.bounded(-amount, amount + 1);
            // The same offset goes to all three channels, which changes brightness but not hue;
            // each channel is clamped to 0..255 to avoid wrap-around.
            img.setPixelColor(x, y,
                              QColor(std::clamp(c.red() + d, 0, 255), std::clamp(c.green() + d, 0, 255),
                                     std::clamp(c.blue() + d, 0, 255)));
        }
}

} // namespace

// Four by four tiles in a checkerboard of two tone families, separated by grout in the base
// colour, then speckled.
QImage paintPaving(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(120, 112, 104));
    auto r = rng(11);
    // Integer tile pitch: for n = 64, t = 16. When n is not a multiple of 4, the leftover strip on
    // the right and bottom stays grout-coloured.
    const int tiles = 4, t = n / tiles;
    for (int y = 0; y < tiles; ++y)
        for (int x = 0; x < tiles; ++x) {
            // bounded(-18, 18) gives -18..17, so tone runs 152..187.
            const int tone = 170 + r.bounded(-18, 18);
            const QColor c((x + y) % 2 ? QColor(tone, tone - 12, tone - 30)
                                       : QColor(tone - 25, tone - 30, tone - 36));
            // Each tile is inset by 2 px on every side, leaving a 4 px grout line between
            // neighbours; for t = 16 a tile covers 12 px.
            p.fillRect(QRect(x * t + 2, y * t + 2, t - 4, t - 4), c);
        }
    // The painter is ended before speckle reads and writes pixels directly, so the fills are
    // finished first.
    p.end();
    speckle(img, 12, 10);
    return img;
}

// Eight rows of bricks four to a row, every odd row shifted by half a brick, with base-colour
// mortar between them.
QImage paintBricks(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(200, 195, 185));
    auto r = rng(21);
    const int rows = 8, h = n / rows, w = n / 4;
    // Columns start at -1 so that a shifted row still has a brick covering its left edge. For n =
    // 64, w = 16 and off = 8, so brick -1 spans -6..5 and the gap at x = 0 is filled.
    for (int y = 0; y < rows; ++y)
        for (int x = -1; x < 4; ++x) {
            const int off = (y % 2) * w / 2;
            // A colour is drawn for every column, including ones that land off the image, so the
            // sequence of random draws is the same for each row.
            const QColor c(150 + r.bounded(-20, 20), 70 + r.bounded(-12, 12), 50 + r.bounded(-10, 10));
            p.fillRect(QRect(x * w + off + 2, y * h + 2, w - 4, h - 4), c);
        }
    p.end();
    speckle(img, 22, 8);
    return img;
}

// Scatters n * 6 short coloured strokes over a green fill to suggest blades of grass.
QImage paintGrass(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(QColor(70, 135, 55));
    QPainter p(&img);
    auto r = rng(31);
    for (int i = 0; i < n * 6; ++i) {
        const QColor c(50 + r.bounded(40), 110 + r.bounded(60), 35 + r.bounded(30));
        p.setPen(c);
        const int x = r.bounded(n), y = r.bounded(n);
        // Each stroke rises 2..5 px and leans up to 2 px left or right from a random starting
        // point.
        p.drawLine(x, y, x + r.bounded(-2, 3), y - r.bounded(2, 6));
    }
    return img;
}

// Wavy vertical grain from a sine pattern, finished with a dark frame and one diagonal line.
QImage paintWood(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // g stays in 0..1. The grain repeats about every 18 px across (2π / 0.35), and the
            // inner sine bends each stripe up to 6 px sideways as y changes.
            const double g = std::sin((x + 6 * std::sin(y * 0.05)) * 0.35) * 0.5 + 0.5;
            img.setPixelColor(x, y, QColor(140 + int(40 * g), 95 + int(25 * g), 50 + int(15 * g)));
        }
    QPainter p(&img);
    // The 3 px pen centred on a rectangle inset by 1 px keeps the frame inside the image edges.
    p.setPen(QPen(QColor(80, 50, 25), 3));
    p.drawRect(1, 1, n - 3, n - 3);
    p.drawLine(0, 0, n, n);
    return img;
}

// Pale marble veins from three nested sines, with no random input.
QImage paintMarble(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double v =
                std::sin(x * 0.06 + 3 * std::sin(y * 0.045) + 1.5 * std::sin(x * 0.02 + y * 0.03));
            // v lies in -1..1, so c lies in 190..240. Blue is raised by 6 and capped at 255 to
            // give a slightly cool white.
            const int c = 215 + int(25 * v);
            img.setPixelColor(x, y, QColor(c, c, std::min(255, c + 6)));
        }
    return img;
}

// Blue ripples whose crests repeat about every 31 px across (2π / 0.2) and sway with y.
QImage paintWater(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Shifting the sine to 0..1 keeps each channel at or above its base value, for example
            // red 40..70.
            const double v = std::sin(x * 0.2 + std::sin(y * 0.15) * 2) * 0.5 + 0.5;
            img.setPixelColor(x, y, QColor(40 + int(30 * v), 110 + int(40 * v), 170 + int(50 * v)));
        }
    return img;
}

// A horizontal gradient with a bright band near 30 %, a green lower 40 % and four tick marks on
// the left.
QImage paintGlass(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    QLinearGradient g(0, 0, n, 0);
    g.setColorAt(0, QColor(150, 200, 215));
    g.setColorAt(0.3, QColor(225, 245, 250));
    g.setColorAt(0.6, QColor(160, 210, 225));
    g.setColorAt(1, QColor(120, 170, 190));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(0, n * 6 / 10, n, n * 4 / 10), QColor(90, 190, 120)); // what it holds
    p.setPen(QPen(QColor(60, 90, 100), 2));
    // The ticks sit at 1/5, 2/5, 3/5 and 4/5 of the height and run from n/8 to n/4 across.
    for (int i = 1; i < 5; ++i)
        p.drawLine(n / 8, n * i / 5, n / 4, n * i / 5); // graduation marks
    return img;
}

// Eight vertical stripes that cycle twice through four colours.
QImage paintBall(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    QPainter p(&img);
    const QColor colors[] = {QColor(220, 40, 40), QColor(250, 250, 250), QColor(40, 90, 220),
                             QColor(250, 210, 40)};
    // The extra pixel of width closes gaps left by integer division: for n = 50 the stripes start
    // at 0, 6, 12, 18, 25, ..., and the 7 px between 18 and 25 is covered.
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(i * n / 8, 0, n / 8 + 1, n), colors[i % 4]);
    return img;
}

// n/2 antialiased ellipses with no outline, in random greens, over a dark green ground.
QImage paintLeaves(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(QColor(45, 110, 45));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    auto r = rng(41);
    for (int i = 0; i < n / 2; ++i) {
        p.setBrush(QColor(30 + r.bounded(50), 90 + r.bounded(80), 30 + r.bounded(40)));
        p.setPen(Qt::NoPen);
        // The horizontal radius is 3..6 px and the vertical one 2..4 px, so every leaf is wider
        // than it is tall or equal at most.
        p.drawEllipse(QPointF(r.bounded(n), r.bounded(n)), 3 + r.bounded(4), 2 + r.bounded(3));
    }
    return img;
}

// Draws a diagonal gradient card with a translucent white border, a bold title with a drop shadow
// and an optional smaller subtitle below it.
QImage paintBanner(int w, int h, const QString& title, const QString& subtitle, QColor from, QColor to) {
    QImage img(w, h, QImage::Format_RGB32);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(img.rect(), g);
    // The border width grows with height, h / 30, but never drops below 2 px.
    p.setPen(QPen(QColor(255, 255, 255, 180), std::max(2, h / 30)));
    p.drawRect(img.rect().adjusted(3, 3, -4, -4));
    // The size is in points, h / 3 with a floor of 8: for h = 60 the title is set at 20 pt.
    QFont font("DejaVu Sans", std::max(8, h / 3), QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(0, 0, 60, 140));
    // Without a subtitle the title is centred on the whole height. With one, it is centred in the
    // top 60 %.
    const QRect top(0, 0, w, subtitle.isEmpty() ? h : h * 6 / 10);
    // The shadow is drawn first, 2 px down and right in translucent dark blue, so the white title
    // covers most of it.
    p.drawText(top.translated(2, 2), Qt::AlignCenter, title);
    p.setPen(Qt::white);
    p.drawText(top, Qt::AlignCenter, title);
    if (!subtitle.isEmpty()) {
        font.setPointSize(std::max(6, h / 7));
        font.setBold(false);
        // A long line is written smaller rather than cut at the edges.
        while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(subtitle) > w * 9 / 10)
            font.setPointSize(font.pointSize() - 1);
        p.setFont(font);
        // The subtitle band starts at 55 % of the height, a little above where the title band
        // ends, and is 40 % tall.
        p.drawText(QRect(0, h * 55 / 100, w, h * 4 / 10), Qt::AlignCenter, subtitle);
    }
    return img;
}

// Builds on a banner with no subtitle, then adds a stick figure and a caption near the bottom.
QImage paintSplash(int w, int h, const QString& caption) {
    // An empty subtitle makes the banner centre its title over the full height.
    QImage img = paintBanner(w, h, "Tivaro", QString(), QColor(30, 70, 140), QColor(90, 170, 220));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // a little figure waving
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    // The figure is placed from the centre with fixed pixel offsets, so it keeps the same size at
    // any w and h. Its right arm is raised, reaching 40 px above the centre.
    const QPointF c(w / 2.0, h * 0.62);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(0, -38), 11, 11);
    p.drawLine(c + QPointF(0, -26), c + QPointF(0, 12));
    p.drawLine(c + QPointF(0, 12), c + QPointF(-14, 40));
    p.drawLine(c + QPointF(0, 12), c + QPointF(14, 40));
    p.drawLine(c + QPointF(0, -18), c + QPointF(-18, 2));
    p.drawLine(c + QPointF(0, -18), c + QPointF(20, -40));
    p.setFont(QFont("DejaVu Sans", 11, QFont::Bold));
    // The caption goes in a 30 px band 10 px above the bottom, using the white pen left over from
    // the figure.
    p.drawText(QRect(0, h - 40, w, 30), Qt::AlignCenter, caption);
    return img;
}

// A round face on white with two eyes and a mouth, coloured and shaped by mood.
QImage paintEmotion(int mood, int n) {
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Mood 2 is red and mood 1 blue. Any other value, 0 included, gets the yellow face.
    const QColor face = mood == 2   ? QColor(235, 80, 60)
                        : mood == 1 ? QColor(120, 160, 230)
                                    : QColor(250, 210, 50);
    p.setBrush(face);
    p.setPen(QPen(face.darker(160), 1));
    p.drawEllipse(QRectF(1, 1, n - 2, n - 2));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(n * 0.35, n * 0.4), n * 0.06, n * 0.08);
    p.drawEllipse(QPointF(n * 0.65, n * 0.4), n * 0.06, n * 0.08);
    p.setPen(QPen(Qt::black, std::max(1.0, n / 14.0), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A smile sits higher, at 0.45 n, so that its lower arc falls near the middle. The downturned
    // arc of any other mood uses a rectangle at 0.62 n.
    const QRectF mouth(n * 0.28, n * (mood == 0 ? 0.45 : 0.62), n * 0.44, n * 0.3);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. 200° to
    // 340° is the lower part of the ellipse, a smile, and 20° to 160° is the upper part, a
    // downturned mouth. Any mood other than 0 gets the downturned one.
    if (mood == 0)
        p.drawArc(mouth, 200 * 16, 140 * 16);
    else
        p.drawArc(mouth, 20 * 16, 140 * 16);
    if (mood == 2) { // frown
        p.drawLine(QPointF(n * 0.25, n * 0.26), QPointF(n * 0.43, n * 0.33));
        p.drawLine(QPointF(n * 0.75, n * 0.26), QPointF(n * 0.57, n * 0.33));
    }
    return img;
}

QImage paintToolIcon(int kind) {
    // 32 x 24 on a transparent ground: 0 identity card, 1 emotion, 2 gesture, 3 view, 4 appearance.
    QImage img(32, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 40, 90), skin(240, 190, 150);
    p.setPen(QPen(ink, 1.5));
    // Any kind outside 0..3 falls through to the default picture, not just 4.
    switch (kind) {
    case 0: // a card with a face and lines
        p.setBrush(QColor(250, 245, 220));
        p.drawRoundedRect(QRectF(2, 3, 28, 18), 3, 3);
        p.setBrush(skin);
        p.drawEllipse(QRectF(6, 7, 8, 9));
        p.drawLine(QPointF(17, 9), QPointF(27, 9));
        p.drawLine(QPointF(17, 13), QPointF(27, 13));
        p.drawLine(QPointF(17, 17), QPointF(24, 17));
        break;
    case 1: { // a smile
        p.setBrush(QColor(250, 210, 50));
        p.drawEllipse(QRectF(5, 1, 22, 22));
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 9), 1.5, 2);
        p.drawEllipse(QPointF(20, 9), 1.5, 2);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(10, 8, 12, 10), 200 * 16, 140 * 16);
        break;
    }
    case 2: // a figure waving
        p.setBrush(skin);
        p.drawEllipse(QRectF(11, 1, 7, 7));
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 8), QPointF(14.5, 16));
        p.drawLine(QPointF(14.5, 16), QPointF(10, 23));
        p.drawLine(QPointF(14.5, 16), QPointF(19, 23));
        p.drawLine(QPointF(14.5, 10), QPointF(8, 14));
        p.drawLine(QPointF(14.5, 10), QPointF(22, 3));
        break;
    case 3: // an eye
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 5, 28, 14));
        p.setBrush(QColor(40, 120, 200));
        p.drawEllipse(QPointF(16, 12), 5, 5);
        p.setBrush(ink);
        p.drawEllipse(QPointF(16, 12), 2, 2);
        break;
    default: // a figure between two arrows: bigger or smaller
        p.setBrush(skin);
        p.drawEllipse(QRectF(13, 2, 6, 6));
        p.setBrush(QColor(200, 70, 60));
        p.drawRoundedRect(QRectF(12, 8, 8, 14), 2, 2);
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 12), QPointF(9, 12));
        p.drawLine(QPointF(3, 12), QPointF(6, 9));
        p.drawLine(QPointF(3, 12), QPointF(6, 15));
        p.drawLine(QPointF(23, 12), QPointF(29, 12));
        p.drawLine(QPointF(29, 12), QPointF(26, 9));
        p.drawLine(QPointF(29, 12), QPointF(26, 15));
    }
    return img;
}

// Returns all frames in one image, each width px wide, with a transparent background outside the
// globe.
QImage paintLogoStrip(int frames, int width, int height) {
    // A globe turning once, with the T of Tivaro over it, frame after frame from left to right.
    QImage strip(width * frames, height, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // 3 px less than the half-size leaves room for the 1.5 px outline. A 120 x 120 frame gives r =
    // 57.
    const double r = std::min(width, height) / 2.0 - 3;
    for (int f = 0; f < frames; ++f) {
        const QPointF c(f * width + width / 2.0, height / 2.0);
        // The gradient's centre is moved up and left, which lightens that side of the sphere.
        QRadialGradient sea(c - QPointF(r / 3, r / 3), r * 1.4);
        sea.setColorAt(0, QColor(120, 190, 250));
        sea.setColorAt(1, QColor(20, 60, 150));
        p.setPen(QPen(QColor(10, 30, 80), 1.5));
        p.setBrush(sea);
        p.drawEllipse(c, r, r);
        // The clip to the globe is saved and restored within each frame. Without the restore,
        // later frames, which lie outside this circle, would be clipped away entirely.
        p.save();
        QPainterPath globe;
        globe.addEllipse(c, r, r);
        p.setClipPath(globe);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 170, 80));
        for (int k = 0; k < 3; ++k) { // continents drifting with the turn
            // The offset moves 4r / frames per frame and wraps over a 4r span running from -2r to
            // 2r, so the last frame leads back to the first. Continents outside the disc are
            // hidden by the clip. For r = 57 and 10 frames they move 22.8 px per frame.
            const double x = std::fmod(f * (4.0 * r / frames) + k * 1.4 * r, 4.0 * r) - 2.0 * r;
            p.drawEllipse(QPointF(c.x() + x, c.y() + (k - 1) * r * 0.45), r * 0.45, r * 0.3);
        }
        p.restore();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(static_cast<int>(r * 1.2));
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 230));
        // The letter is drawn after the restore, so it is not clipped, and is centred on the
        // globe's bounding square.
        p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("T"));
    }
    return strip;
}

// A navy banner with a one-frame logo on the left and two lines of text on the right.
QImage paintAboutLogo(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The logo is a square with an 8 px margin above and below. The 120 x 120 frame is scaled to
    // fit it.
    const int side = height - 16;
    p.drawImage(QRect(8, 8, side, side), paintLogoStrip(1, 120, 120));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setBold(true);
    name.setPixelSize(height / 3);
    p.setFont(name);
    p.setPen(Qt::white);
    // The text area starts 8 px right of the logo and keeps an 8 px margin on the right.
    const QRect text(side + 16, 8, width - side - 24, height - 16);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tivaro"));
    QFont tagline(QStringLiteral("DejaVu Sans"));
    tagline.setPixelSize(height / 9);
    p.setFont(tagline);
    p.setPen(QColor(170, 200, 255));
    // The second line is bottom-aligned within the same area, moved 2 px right and 6 px up, while
    // the name is vertically centred above it.
    p.drawText(text.adjusted(2, 0, 0, -6), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("mundos em 3D"));
    return img;
}

// A green tick on a transparent square, its stroke width one sixth of the size.
QImage paintOkMark(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 140, 60), size / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(size * 0.2, size * 0.55), QPointF(size * 0.42, size * 0.78),
                              QPointF(size * 0.82, size * 0.25)}));
    return img;
}

// Qt chooses the writer from format, or from the file suffix when format is null. Its boolean
// failure is turned into an exception naming the path.
void save(const QImage& image, const std::string& path, const char* format, int quality) {
    if (!image.save(QString::fromStdString(path), format, quality))
        throw std::runtime_error("cannot write " + path);
}

namespace {
// Writes the low byte first, as the little-endian BMP and GIF headers require.
void le16(std::ofstream& o, unsigned v) {
    o.put(char(v & 255)), o.put(char(v >> 8 & 255));
}
void le32(std::ofstream& o, std::uint32_t v) {
    le16(o, v & 0xFFFF), le16(o, v >> 16);
}
} // namespace

// Writes an uncompressed 8 bits-per-pixel BMP in which every pixel byte is 0, so the whole picture
// takes the background colour of palette entry 0.
void writeIndexedBmp(const std::string& path, int w, int h, QColor background) {
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path);
    // Each row is padded to a multiple of 4 bytes: w = 5 gives a stride of 8.
    const int stride = (w + 3) & ~3;
    // The offset of the pixel data: a 14-byte file header, a 40-byte info header and 256 four-byte
    // palette entries, 1078 in all.
    const std::uint32_t pixels = 14 + 40 + 256 * 4;
    o.write("BM", 2);
    // The file size is header plus pixel rows: for a 5 x 2 image, 1078 + 16 = 1094.
    le32(o, pixels + std::uint32_t(stride * h));
    le32(o, 0);
    le32(o, pixels);
    // Info header: its own size 40, a positive height (rows stored bottom-up), one plane, 8 bits
    // per pixel and compression 0 (none).
    le32(o, 40), le32(o, std::uint32_t(w)), le32(o, std::uint32_t(h)), le16(o, 1), le16(o, 8), le32(o, 0);
    // Image byte count, 2835 pixels per metre both ways (72 dpi), 256 palette colours used and 0
    // important colours.
    le32(o, std::uint32_t(stride * h)), le32(o, 2835), le32(o, 2835), le32(o, 256), le32(o, 0);
    for (int i = 0; i < 256; ++i) {
        // Entry 0 is the background. The others form a grey ramp, written in blue, green, red, pad
        // order.
        const QColor c = i == 0 ? background : QColor(i, i, i);
        o.put(char(c.blue())), o.put(char(c.green())), o.put(char(c.red())), o.put(0);
    }
    // A single zeroed row, padding included, is written h times.
    const std::vector<char> row(std::size_t(stride), 0);
    for (int y = 0; y < h; ++y)
        o.write(row.data(), stride);
}

// Reduces the image to at most 256 palette colours and writes a single-frame GIF89a. It has no
// graphic control extension, so it carries no transparency or frame delay.
void writeGif(const std::string& path, const QImage& source) {
    // Threshold dithering maps each pixel to a palette colour without spreading error to its
    // neighbours.
    const QImage img = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path);
    const int w = img.width(), h = img.height();
    o.write("GIF89a", 6);
    // Logical screen size, followed by the packed flags, background index 0 and aspect byte 0.
    le16(o, unsigned(w)), le16(o, unsigned(h));
    o.put(char(0xF7)), o.put(0), o.put(0); // global table of 256 colours
    // The palette Qt produced may be shorter than 256 entries. The rest is filled with black so
    // that the declared table size holds.
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        o.put(char(qRed(c))), o.put(char(qGreen(c))), o.put(char(qBlue(c)));
    }
    // Image descriptor: origin 0,0, full size, and flags 0 (no local palette, not interlaced).
    o.put(0x2C), le16(o, 0), le16(o, 0), le16(o, unsigned(w)), le16(o, unsigned(h)), o.put(0);
    // LZW with 8-bit codes, kept simple: a clear code before the table grows past 9-bit codes, so every
    // pixel is a literal and every code is 9 bits wide. Valid GIF, a little larger than it could be.
    const int clear = 256, end = 257;
    // Minimum LZW code size 8: the clear code is 256, the end code 257, and codes start 9 bits
    // wide.
    o.put(8);
    std::vector<unsigned char> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    // Packs each 9-bit code least-significant bit first into bytes. At most 7 bits are left over
    // between calls, so acc never holds more than 16 bits.
    const auto putCode = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        bits += 9;
        while (bits >= 8)
            bytes.push_back(acc & 255), acc >>= 8, bits -= 8;
    };
    int sinceClear = 0;
    putCode(clear);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // After a clear the decoder's next entry is 258, and each literal after the first adds
            // one entry. 250 literals add 249, up to 506, still below 512, so the decoder never
            // widens to 10 bits.
            if (sinceClear == 250) putCode(clear), sinceClear = 0;
            putCode(img.pixelIndex(x, y));
            ++sinceClear;
        }
    putCode(end);
    // Flushes the final partial byte. Its unused high bits are zero.
    if (bits > 0) bytes.push_back(acc & 255);
    // GIF data goes out in sub-blocks of at most 255 bytes, each preceded by its length: 600 bytes
    // become blocks of 255, 255 and 90.
    for (std::size_t i = 0; i < bytes.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
        o.put(char(n));
        o.write(reinterpret_cast<const char*>(bytes.data() + i), std::streamsize(n));
    }
    // A zero-length block ends the image data, and 0x3B ends the file.
    o.put(0), o.put(0x3B);
}

} // namespace tivaro::mediagen
