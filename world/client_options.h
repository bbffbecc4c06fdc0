#pragma once
// How a client is set up: the engine, the media tree, the folders it writes, the user's settings and
// how often it draws.

#include "scene/world_services.h"

#include <filesystem>

namespace tivaro::world {

struct ClientOptions {
    scene::EngineOptions engine;
    //! The media tree is under it ("Media/World"...): the current directory at start-up by default.
    std::filesystem::path baseDir = std::filesystem::current_path();
    scene::ISplash* splash = nullptr;
    scene::IUserDialogs* dialogs = nullptr;
    // Folders written while the client runs; empty: the media tree's own (an installed tree is read-only).
    std::filesystem::path pictures, boardPictures, nameTags;
    //! The user's own settings ("user.ini"): the ignored users are read from it and kept in it. Empty:
    //! they hold for this run only.
    std::filesystem::path userSettings;
    bool renderPump = true;
    int frameRate = 0; //!< at most this many frames a second (0: as many as can be drawn)
};

} // namespace tivaro::world
