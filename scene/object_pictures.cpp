/*
 * Keeps one engine bitmap per distinct picture file and counts how many objects show it. Show
 * loads or reuses a bitmap and points the object at it. Forget and replacement both go through
 * release, which unloads a bitmap once its count reaches zero. onObject_ maps each object to the
 * key it shows, and pictures_ maps each key to its bitmap and count.
 */
#include "scene/object_pictures.h"

#include "scene/network_picture.h"

namespace tivaro::scene {

bool ObjectPictures::Show(Handle object, const std::filesystem::path& file) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    // file_size runs only if the write time was read. Any failure of either call leaves the object
    // unchanged.
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) return false;
    const Key key{file, written, size};
    const auto shown = onObject_.find(object);
    // A repeated Show of the same unchanged file returns early, before the count is incremented,
    // so the count stays one per object.
    if (shown != onObject_.end() && shown->second == key) return true; // already on it
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        const Handle bitmap = LoadNetworkPicture(engine_, file);
        if (!bitmap) return false;
        it = pictures_.emplace(key, Picture{bitmap, 0}).first;
    }
    engine_.object_set_bitmap(object, it->second.bitmap);
    // The new picture's count is raised before the old one is released. Equal keys returned
    // earlier, so previous is always a different picture.
    ++it->second.shownOn;
    if (shown != onObject_.end()) {
        const Key previous = shown->second;
        shown->second = key;
        release(previous);
    } else {
        onObject_.emplace(object, key);
    }
    return true;
}

void ObjectPictures::Forget(Handle object) {
    const auto shown = onObject_.find(object);
    if (shown == onObject_.end()) return;
    const Key key = shown->second;
    onObject_.erase(shown);
    release(key);
}

void ObjectPictures::Clear() {
    // Every bitmap is unloaded whatever its count, and the objects are not told to drop their
    // bitmaps.
    for (const auto& [key, picture] : pictures_)
        engine_.bitmap_unload(picture.bitmap);
    pictures_.clear();
    onObject_.clear();
}

void ObjectPictures::release(const Key& key) {
    const auto it = pictures_.find(key);
    // A key no longer in pictures_, for example after Clear, is ignored.
    if (it == pictures_.end() || --it->second.shownOn > 0) return;
    engine_.bitmap_unload(it->second.bitmap); // the objects that showed it show none
    pictures_.erase(it);
}

} // namespace tivaro::scene
