#pragma once
// Where the media tree's folders are.

#include "common/file_names.h"

#include <filesystem>

namespace tivaro::scene {

//! The media tree below the base directory, found without regard to letter case.
struct MediaDirs {
    std::filesystem::path base, world, avatar, temp, objects, sound, gif, jpg;
    std::filesystem::path nameTags; //!< where name tags are drawn ("Media/World/Bmps/temp")
    std::filesystem::path boards;   //!< where the boards' picture is (the JPG folder)
    //! The directories of the tree under base ("Media/World", "Media/Avatar"...).
    static MediaDirs under(const std::filesystem::path& base);
};

} // namespace tivaro::scene
