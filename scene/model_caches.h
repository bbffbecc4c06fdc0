#pragma once
// Engine resources kept by name, so that a model file is read and a skin loaded once however many
// elements use them. Entries are appended and never removed; the first entry of a name wins.

#include "scene/engine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tivaro::scene {

class TLoadedObjects {
public:
    struct Entry {
        std::string Name;
        Handle handle = 0;
    };

    //! avatarDir is where models and skins are read from (AvatarDir).
    TLoadedObjects(Engine& engine, std::filesystem::path avatarDir);
    virtual ~TLoadedObjects() = default;

    //! The handle of the first entry of that name (case matters), else 0. Loads nothing here.
    virtual Handle Get(const std::string& Name);
    //! Appends (Name, the world object of that name).
    void Add(const std::string& Name);
    //! Loads AvatarDir/Name.md2, or the default model "coringa" when there is no such file (or Name is not
    //! a plain file name), parks it below the world and appends it under the name actually loaded.
    Handle LoadModel(std::string Name);

    const std::vector<Entry>& Entries() const { return Entries_; }

protected:
    Engine& engine_;
    std::filesystem::path avatarDir_;
    std::vector<Entry> Entries_;
};

//! Avatar model templates: real objects parked at (0, 0, -5000) and hidden; avatars are copies of them.
class TLoadedAvatars : public TLoadedObjects {
public:
    using TLoadedObjects::TLoadedObjects;
    Handle Get(const std::string& Name) override;
};

//! Skin bitmaps, loaded from AvatarDir by name with no extension added.
class TLoadedSkins : public TLoadedObjects {
public:
    using TLoadedObjects::TLoadedObjects;
    Handle Get(const std::string& Name) override;
};

} // namespace tivaro::scene
