#include "scene/model_caches.h"

#include "scene/media_paths.h"

namespace tivaro::scene {

TLoadedObjects::TLoadedObjects(Engine& engine, std::filesystem::path avatarDir)
    : engine_(engine)
    , avatarDir_(std::move(avatarDir)) {}

Handle TLoadedObjects::Get(const std::string& Name) {
    for (const Entry& e : Entries_)
        if (e.Name == Name) return e.handle;
    return 0;
}

void TLoadedObjects::Add(const std::string& Name) {
    Entries_.push_back({Name, engine_.object_get_object_using_name(Name)});
}

Handle TLoadedObjects::LoadModel(std::string Name) {
    std::filesystem::path file = resolveCaseInsensitive(avatarDir_, Name + ".md2");
    if (!isPlainFileName(Name) || !std::filesystem::is_regular_file(file)) {
        Name = "coringa";
        file = resolveCaseInsensitive(avatarDir_, Name + ".md2");
    }
    const Handle handle = engine_.object_create_from_file(file.string());
    engine_.object_set_location(handle, 0, 0, -5000);
    engine_.object_set_visible(handle, false); // parked and hidden: only its copies are drawn
    Entries_.push_back({Name, handle});
    return handle;
}

Handle TLoadedAvatars::Get(const std::string& Name) {
    const Handle h = TLoadedObjects::Get(Name);
    return h ? h : LoadModel(Name);
}

Handle TLoadedSkins::Get(const std::string& Name) {
    if (const Handle h = TLoadedObjects::Get(Name)) return h;
    // A name that is not a plain file name loads nothing: it may not reach outside AvatarDir.
    const Handle h = isPlainFileName(Name)
                         ? engine_.bitmap_load(resolveCaseInsensitive(avatarDir_, Name).string(), -1)
                         : 0;
    Entries_.push_back({Name, h});
    return h;
}

} // namespace tivaro::scene
