#pragma once
// A copy of the generated media tree for one test program: the scene writes name tags into it, and the
// build's own tree must stay as generated. It is removed when the program ends.

#include <filesystem>
#include <string>
#include <unistd.h>

namespace tivaro::testing_support {

inline const std::filesystem::path& mediaCopy() {
    namespace fs = std::filesystem;
    struct Copy {
        fs::path root = fs::temp_directory_path() / ("tivaro-media-" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(root);
            fs::create_directories(root);
            fs::copy(fs::path(TIVARO_MEDIA_ROOT) / "Media", root / "Media", fs::copy_options::recursive);
        }
        ~Copy() {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    };
    static const Copy copy;
    return copy.root;
}

} // namespace tivaro::testing_support
