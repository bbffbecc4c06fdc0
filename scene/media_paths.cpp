/*
 * Builds the media folder set under a base directory, looking up each fixed relative path without
 * regard to letter case; the brace list fills MediaDirs' members in declaration order.
 */
#include "scene/media_paths.h"

namespace tivaro::scene {

MediaDirs MediaDirs::under(const std::filesystem::path& base) {
    const auto dir = [&](const char* relative) { return resolveCaseInsensitive(base, relative); };
    // The last two entries both resolve "Media/Image/JPG", so boards and jpg name the same folder.
    return MediaDirs{base,
                     dir("Media/World"),
                     dir("Media/Avatar"),
                     dir("Media/Temp"),
                     dir("Media/Objects"),
                     dir("Media/Sound"),
                     dir("Media/Image/GIF"),
                     dir("Media/Image/JPG"),
                     dir("Media/World/Bmps/temp"),
                     dir("Media/Image/JPG")};
}

} // namespace tivaro::scene
