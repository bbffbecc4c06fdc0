#pragma once
// How a client is set up: the engine, the media tree, the folders it writes, the user's settings and
// how often it draws.

#include "common/app_paths.h"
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
    //! The user's own settings ("user.ini"), when the core keeps its own Profile. Empty: everything holds
    //! for this run only.
    std::filesystem::path userSettings;
    //! The world list ("servers.dat") and the machine's settings (the banner page, the list's FTP host).
    //! Empty: no list.
    std::filesystem::path serverList, machineSettings;
    //! The chat page ("HTMLChat/chat.html"; its history beside it). Empty: the chat is not kept.
    std::filesystem::path chatPage;
    bool renderPump = true;
    int frameRate = 0; //!< at most this many frames a second (0: as many as can be drawn)

    //! The desktop program's: its media, folders, world list, settings and chat page where paths says.
    static ClientOptions For(const AppPaths& paths) {
        ClientOptions o;
        o.baseDir = paths.media;
        o.pictures = paths.pictures;
        o.boardPictures = paths.boardPictures;
        o.nameTags = paths.nameTags;
        o.serverList = paths.serverList();
        o.machineSettings = paths.settings;
        o.chatPage = paths.chatPage();
        return o;
    }
};

} // namespace tivaro::world
