/*
 * Decodes pictures received from peers through QImageReader into 32-bit ARGB. It accepts only
 * JPEG, PNG, BMP and GIF, and refuses any side over MaxPictureSide both before and after decoding.
 * The file overload opens the file and delegates to the device overload. LoadNetworkPicture passes
 * the result to the engine as raw pixels. Separately, BmpPaletteColour reads one palette entry of
 * an 8-bit BMP directly from the file.
 */
#include "scene/network_picture.h"

#include "scene/picture_palette.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <fstream>

namespace tivaro::scene {

std::optional<std::uint32_t> BmpPaletteColour(const std::string& path, int index) {
    std::ifstream f(path, std::ios::binary);
    unsigned char header[54];
    // The first 54 bytes are the 14-byte file header followed by a 40-byte info header. The info
    // header's size field is at offset 14 and its bit count at offset 28, both little-endian.
    if (!f.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const std::uint32_t infoSize = static_cast<std::uint32_t>(
        header[14] | header[15] << 8 | header[16] << 16 | static_cast<std::uint32_t>(header[17]) << 24);
    const int bits = header[28] | header[29] << 8;
    if (bits != 8 || index < 0 || index > 255) return std::nullopt;
    // The palette starts right after the info header, with 4 bytes per entry. With infoSize 40 and
    // index 3, the read begins at 14 + 40 + 12 = 66.
    f.seekg(14 + infoSize + 4 * static_cast<std::uint32_t>(index));
    unsigned char bgra[4];
    if (!f.read(reinterpret_cast<char*>(bgra), 4)) return std::nullopt;
    // Entries are stored in the order blue, green, red, reserved. The reserved byte is ignored and
    // alpha is forced to opaque.
    return 0xFF000000u | std::uint32_t{bgra[2]} << 16 | std::uint32_t{bgra[1]} << 8 | bgra[0];
}

std::optional<QImage> ReadNetworkPicture(QIODevice& device) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // A whole picture at the largest size allowed, and no more.
    reader.setAllocationLimit(MaxPictureSide * MaxPictureSide * 4 / (1024 * 1024) + 1);
    if (!reader.canRead()) return std::nullopt;
    static constexpr std::array<const char*, 4> Formats{"jpeg", "png", "bmp", "gif"};
    const QByteArray format = reader.format();
    if (std::none_of(Formats.begin(), Formats.end(), [&](const char* f) { return format == f; }))
        return std::nullopt;
    const QSize size = reader.size();
    // A reader that cannot tell the size from the header returns an invalid size, and the picture
    // is then refused without being decoded.
    if (!size.isValid() || size.isEmpty() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return std::nullopt;
    QImage picture = reader.read();
    // The decoded size is checked again, in case it differs from what the header announced.
    if (picture.isNull() || picture.width() > MaxPictureSide || picture.height() > MaxPictureSide)
        return std::nullopt;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

std::optional<QImage> ReadNetworkPicture(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    return ReadNetworkPicture(in);
}

Handle LoadNetworkPicture(Engine& engine, const std::filesystem::path& file) {
    const std::optional<QImage> picture = ReadNetworkPicture(file);
    if (!picture) return 0;
    // Format_ARGB32 rows are whole 32-bit pixels with no padding: the engine's layout exactly.
    return engine.bitmap_load_pixels(reinterpret_cast<const std::uint32_t*>(picture->constBits()),
                                     picture->width(), picture->height(), file.string());
}

} // namespace tivaro::scene
