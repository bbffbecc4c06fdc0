#pragma once
// File names that come from the network touch the file system only through these.

#include <filesystem>
#include <string_view>

namespace tivaro::scene {

//! True for a name that can only mean a file inside its directory: not empty, not "." or "..", and
//! without "/", "\" or NUL. Avatar, skin, sound and picture names from the network must pass it.
bool isPlainFileName(std::string_view name);

//! The existing path under base that matches relative without regard to letter case ("BMPs/temp" finds
//! "Bmps/temp"); base / relative as given when some part does not exist.
std::filesystem::path resolveCaseInsensitive(const std::filesystem::path& base,
                                             const std::filesystem::path& relative);

} // namespace tivaro::scene
