#pragma once
// File names that come from the network touch the file system only through these.

#include <filesystem>
#include <string_view>

namespace tivaro::scene {

//! The media tree below the base directory, found without regard to letter case.
struct MediaDirs {
    std::filesystem::path base, world, avatar, temp, objects, sound, gif, jpg;
    //! The directories of the tree under base ("Media/World", "Media/Avatar"...).
    static MediaDirs under(const std::filesystem::path& base);
};

//! True for a name that can only mean a file inside its directory: not empty, not "." or "..", and
//! without "/", "\" or NUL. Avatar, skin, sound and picture names from the network must pass it.
bool isPlainFileName(std::string_view name);

//! The existing path under base that matches relative without regard to letter case ("BMPs/temp" finds
//! "Bmps/temp"). Where a part does not exist, the parts found so far keep their spelling and the rest
//! follows as given ("BMPs/temp" is "Bmps/temp" when only "Bmps" exists), so a folder made there goes
//! inside the existing one instead of beside it.
std::filesystem::path resolveCaseInsensitive(const std::filesystem::path& base,
                                             const std::filesystem::path& relative);

//! Whether path names a regular file; false, never an exception, for a name the system refuses (too
//! long, say).
bool isRegularFile(const std::filesystem::path& path) noexcept;

} // namespace tivaro::scene
