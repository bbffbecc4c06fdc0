#pragma once
// Engine resources kept by name, so that a model file is read and a skin loaded once however many
// elements use them. The first entry of a name wins; entries are never removed.

#include "scene/engine.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace tivaro::scene {

class TLoadedObjects {
public:
    //! Names that missed (no such model or skin) are remembered up to this many, so that a peer
    //! announcing ever new names cannot grow the cache without bound; past it a miss is not remembered,
    //! but it still loads nothing new.
    static constexpr std::size_t MaxRememberedMisses = 256;

    //! avatarDir is where models and skins are read from (AvatarDir).
    TLoadedObjects(Engine& engine, std::filesystem::path avatarDir);
    virtual ~TLoadedObjects() = default;

    //! The handle of the entry of that name (case matters), else 0. Loads nothing here.
    virtual Handle Get(const std::string& Name);
    //! Adds (Name, the world object of that name).
    void Add(const std::string& Name);
    //! Loads AvatarDir/Name.md2, parked below the world and kept under Name. When Name is not a plain
    //! file name or has no usable model, the default model "coringa" (loaded once) stands in, kept
    //! under Name too. The name is checked before the file system is touched.
    Handle LoadModel(const std::string& Name);

    std::size_t Count() const { return Entries_.size(); }
    bool Has(const std::string& Name) const { return Entries_.contains(Name); }

protected:
    //! Keeps a miss under Name while there is room for misses; returns handle.
    Handle rememberMiss(const std::string& Name, Handle handle);

    Engine& engine_;
    std::filesystem::path avatarDir_;
    std::unordered_map<std::string, Handle> Entries_;
    std::size_t misses_ = 0;
};

//! Avatar model templates: real objects parked at (0, 0, -5000) and hidden; avatars are copies of them.
class TLoadedAvatars : public TLoadedObjects {
public:
    using TLoadedObjects::TLoadedObjects;
    Handle Get(const std::string& Name) override;
};

//! Skin bitmaps, loaded from AvatarDir by name with no extension added; a missing skin is 0.
class TLoadedSkins : public TLoadedObjects {
public:
    using TLoadedObjects::TLoadedObjects;
    Handle Get(const std::string& Name) override;
};

} // namespace tivaro::scene
