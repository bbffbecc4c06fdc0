#pragma once
// Pictures of the media tree: tiling textures for the world, banners, splash screens, emotion icons, and
// the writers Qt lacks (8-bit BMP with a chosen palette, GIF).

#include <QImage>
#include <string>

namespace tivaro::mediagen {

QImage paintPaving(int size);
QImage paintBricks(int size);
QImage paintGrass(int size);
QImage paintWood(int size);
QImage paintMarble(int size);
QImage paintWater(int size);
QImage paintGlass(int size);
QImage paintBall(int size);
QImage paintLeaves(int size);
QImage paintBanner(int width, int height, const QString& title, const QString& subtitle, QColor from,
                   QColor to);
QImage paintSplash(int width, int height, const QString& caption);
//! A round face for the chat: 0 happy, 1 sad, 2 angry.
QImage paintEmotion(int mood, int size);
//! The tool bar's pictures, 32 x 24: 0 identity, 1 emotion, 2 gesture, 3 view, 4 appearance.
QImage paintToolIcon(int kind);
//! The logo's animation as frames side by side.
QImage paintLogoStrip(int frames, int width, int height);
//! The about box's logo: the globe and the name on navy.
QImage paintAboutLogo(int width, int height);
//! A tick for an OK button.
QImage paintOkMark(int size);

//! Writes an 8-bit BMP with palette entry 0 = background and every pixel that colour (a picture that a
//! transparent index of 0 makes wholly see-through).
void writeIndexedBmp(const std::string& path, int width, int height, QColor background);
//! Writes a GIF (palette of at most 256 colours); throws on failure.
void writeGif(const std::string& path, const QImage& image);
//! Writes through Qt, throwing when the format cannot be written.
void save(const QImage& image, const std::string& path, const char* format, int quality = -1);

} // namespace tivaro::mediagen
