#pragma once
// File names that come from the network, from files or from the user touch the file system only through
// these: a name is checked before any folder is looked at, and media are found without regard to case.

#include <filesystem>
#include <string_view>

namespace tivaro {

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

} // namespace tivaro
