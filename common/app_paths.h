#pragma once
// Where the desktop program reads and writes, decided in this one place. A program folder the user may
// write to (a build folder, an unpacked portable folder) keeps everything beside the program, as it always
// did. An installed program's folder is read-only: the media come from the installed data folder, and the
// program writes only into the user's own folders (Qt's standard locations): "user.ini" into the
// configuration folder, "servers.dat", the chat page and the pictures fetched from the network into the
// data folder, the name tags into the cache folder.

#include <filesystem>

namespace tivaro {

struct AppPaths {
    std::filesystem::path media;    //!< holds the Media tree
    std::filesystem::path config;   //!< user.ini
    std::filesystem::path data;     //!< servers.dat, HTMLChat/
    std::filesystem::path settings; //!< the machine-wide settings file (fixed when the program is built)
    // Folders written while the program runs; empty: the media tree's own (Media/Temp, Media/Image/JPG,
    // Media/World/Bmps/temp).
    std::filesystem::path pictures;      //!< pictures users put on objects
    std::filesystem::path boardPictures; //!< banner1.jpg, the boards' picture
    std::filesystem::path nameTags;      //!< the name tags drawn over avatars
    bool installed = false;

    std::filesystem::path userIni() const { return config / "user.ini"; }
    std::filesystem::path serverList() const { return data / "servers.dat"; }
    std::filesystem::path chatPage() const { return data / "HTMLChat" / "chat.html"; }

    //! Everything beside the program; the media under media.
    static AppPaths Beside(const std::filesystem::path& program, const std::filesystem::path& media,
                           const std::filesystem::path& settings = {});
    //! The rules above. program: the program's folder; current: the current folder (a Media tree there is
    //! used by a portable program, even one whose folder is read-only); share: the installed data folder (its
    //! Media tree, "servers.dat"); installedBin: the installation's program folder, which counts as read-only
    //! even for a user who may write there (root must not fill /usr/bin with chat pages). The user's folders
    //! are made when missing, and a first run copies the installed world list and boards' picture into them.
    static AppPaths Decide(const std::filesystem::path& program, const std::filesystem::path& current,
                           const std::filesystem::path& share, const std::filesystem::path& settings,
                           const std::filesystem::path& installedBin);
    //! Whether the media tree is there (a world to show).
    bool HasMedia() const;
    //! Whether this process may create files in folder.
    static bool Writable(const std::filesystem::path& folder);
};

} // namespace tivaro
