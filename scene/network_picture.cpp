#include "scene/network_picture.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace tivaro::scene {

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
    if (!size.isValid() || size.isEmpty() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return std::nullopt;
    QImage picture = reader.read();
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
