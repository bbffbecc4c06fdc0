/*
 * Checks file names taken from outside, finds paths whatever the letter case of their parts, and
 * tests for regular files, reporting filesystem errors as false or as a missing match rather than
 * throwing.
 */
#include "common/file_names.h"

#include "common/text.h"

#include <system_error>

namespace tivaro {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The view's explicit length of 3 keeps the NUL among the characters searched for.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path resolveCaseInsensitive(const std::filesystem::path& base,
                                             const std::filesystem::path& relative) {
    std::filesystem::path at = base;
    std::error_code ec;
    bool searching = true; // once a part is missing, the parts below it cannot exist either
    for (const auto& part : relative) {
        const std::filesystem::path exact = at / part;
        if (!searching || std::filesystem::exists(exact, ec)) {
            at = exact;
            continue;
        }
        searching = false;
        // A directory that cannot be read sets ec and ends the scan as if nothing matched.
        for (std::filesystem::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (equalsIgnoringCase(it->path().filename().string(), part.string())) {
                at = it->path();
                searching = true;
                break;
            }
        }
        // With no match the exact spelling is kept and searching stops, so base/Media/Missing/x
        // ends in the literal Missing/x.
        if (!searching) at = exact;
    }
    return at;
}

bool isRegularFile(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace tivaro
