#pragma once
// Files the program opens by name are opened without blocking and only when they are regular files: a
// named pipe in place of chat.html.horas would hang the window at connect, /dev/zero in place of user.ini
// would be read for ever. Anything else is refused with a log line ("tivaro.files").

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace tivaro {

//! As std::fopen(path, mode) ("rb", "wb", "ab"), but nullptr, at once, when path names something that is not
//! a regular file; a missing file is made by "wb" and "ab" as fopen makes it.
std::FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode);
//! The whole regular file, or nullopt when it is missing, not a regular file, unreadable or larger than
//! limit bytes (a log line then says which).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

} // namespace tivaro
