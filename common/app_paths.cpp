#include "common/app_paths.h"

#include "common/file_names.h"

#include <QStandardPaths>
#include <system_error>
#include <unistd.h>

namespace tivaro {

namespace fs = std::filesystem;

namespace {

fs::path standard(QStandardPaths::StandardLocation where) {
    return fs::path(QStandardPaths::writableLocation(where).toStdString());
}

//! Whether folder holds a media tree, whatever the letter case of its name.
bool holdsMedia(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(resolveCaseInsensitive(folder, "Media"), ec);
}

//! Copies from to to unless to is there already (the user's copy is never replaced).
void seed(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(to, ec) && fs::is_regular_file(from, ec)) fs::copy_file(from, to, ec);
}

} // namespace

AppPaths AppPaths::Beside(const fs::path& program, const fs::path& media, const fs::path& settings) {
    AppPaths p;
    p.media = media;
    p.config = program;
    p.data = program;
    p.settings = settings;
    return p;
}

bool AppPaths::HasMedia() const {
    std::error_code ec;
    return fs::is_directory(resolveCaseInsensitive(media, "Media/World"), ec); // a world to show
}

bool AppPaths::Writable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

AppPaths AppPaths::Decide(const fs::path& program, const fs::path& current, const fs::path& share,
                          const fs::path& settings, const fs::path& installedBin) {
    std::error_code ec;
    const bool installation = fs::equivalent(program, installedBin, ec);
    const bool installed = installation || !Writable(program);
    if (!installed) return Beside(program, holdsMedia(current) ? current : program, settings);
    AppPaths p;
    p.installed = true;
    // A read-only folder that holds its own media (an unpacked copy on a read-only disk, another user's)
    // is still read from; only the writing moves to the user's folders.
    p.media = share;
    if (!installation)
        for (const fs::path& folder : {current, program})
            if (holdsMedia(folder)) {
                p.media = folder;
                break;
            }
    p.settings = settings;
    p.config = standard(QStandardPaths::AppConfigLocation);
    p.data = standard(QStandardPaths::AppDataLocation);
    p.pictures = p.data / "Temp";
    p.boardPictures = p.data / "JPG";
    p.nameTags = standard(QStandardPaths::CacheLocation) / "nametags";
    for (const fs::path& folder :
         {p.config, p.data, p.data / "HTMLChat", p.pictures, p.boardPictures, p.nameTags})
        fs::create_directories(folder, ec);
    // The first run starts from the world list and boards' picture that came with the media.
    seed(fs::exists(p.media / "servers.dat", ec) ? p.media / "servers.dat" : share / "servers.dat",
         p.serverList());
    seed(resolveCaseInsensitive(p.media, "Media/Image/JPG/banner1.jpg"), p.boardPictures / "banner1.jpg");
    return p;
}

} // namespace tivaro
