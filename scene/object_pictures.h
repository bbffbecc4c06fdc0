#pragma once
// The pictures users put on objects. Each object shows one bitmap at a time; a file already loaded is
// shared by every object that shows it, and a bitmap no object shows any more is freed at once: a peer
// sending the same large picture again and again must not fill the memory.

#include "scene/engine.h"

#include <filesystem>
#include <map>
#include <tuple>

namespace tivaro::scene {

class ObjectPictures {
public:
    explicit ObjectPictures(Engine& engine)
        : engine_(engine) {}
    ~ObjectPictures() { Clear(); }
    ObjectPictures(const ObjectPictures&) = delete;
    ObjectPictures& operator=(const ObjectPictures&) = delete;

    //! Puts the picture in file (read as a picture from the network) on object, in place of the one it
    //! showed; false, and the object unchanged, when the file is not a picture.
    bool Show(Handle object, const std::filesystem::path& file);
    //! The object goes: its picture is let go.
    void Forget(Handle object);
    void Clear();
    //! Bitmaps loaded now.
    std::size_t Loaded() const { return pictures_.size(); }

private:
    // A file written again (a newer picture under the same name) is another picture.
    using Key = std::tuple<std::filesystem::path, std::filesystem::file_time_type, std::uintmax_t>;
    struct Picture {
        Handle bitmap = 0;
        int shownOn = 0; // objects
    };
    void release(const Key& key);

    Engine& engine_;
    std::map<Key, Picture> pictures_;
    std::map<Handle, Key> onObject_;
};

} // namespace tivaro::scene
