#pragma once
// Pictures that come from the network (the banner boards' picture, a picture a user puts on an object)
// are whatever a peer sends. They are read by Qt's image readers (libjpeg-turbo, libpng: maintained and
// fuzzed) in a few common formats and within a size limit, never by the engine's own old loaders, and the
// engine is handed the decoded pixels. (The palette the engine reads from the world's own 8-bit BMPs:
// picture_palette.h.)

#include "scene/engine.h"

#include <QImage>
#include <filesystem>
#include <optional>

class QIODevice;

namespace tivaro::scene {

constexpr int MaxPictureSide = 4096;

//! The picture as 32-bit ARGB, or nothing: not JPEG, PNG, BMP or GIF, broken, or larger than
//! MaxPictureSide on a side (refused from its header, before it is decoded).
std::optional<QImage> ReadNetworkPicture(QIODevice& device);
std::optional<QImage> ReadNetworkPicture(const std::filesystem::path& file);

//! The picture made a bitmap of the engine; 0 when it is not one.
Handle LoadNetworkPicture(Engine& engine, const std::filesystem::path& file);

} // namespace tivaro::scene
