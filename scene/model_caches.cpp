/*
 * Caches engine handles by name. Avatar templates are loaded from .md2 files, and the default
 * model is substituted when a name is unusable. Skins are bitmaps loaded by file name. Get in
 * TLoadedObjects only looks names up. The two subclasses override it to load on a miss, and they
 * share rememberMiss, which caps how many failed names are kept.
 */
#include "scene/model_caches.h"

#include "scene/log.h"
#include "scene/media_paths.h"

namespace tivaro::scene {

namespace {
constexpr const char* DefaultModel = "coringa";

//! The first bytes of a name from the network, printable, for a log line.
QString shown(const std::string& name) {
    // At most 40 bytes are shown, read as Latin-1, and every unprintable character becomes '?'.
    QString out =
        QString::fromLatin1(name.data(), static_cast<qsizetype>(std::min<std::size_t>(name.size(), 40)));
    for (QChar& c : out)
        if (!c.isPrint()) c = QLatin1Char('?');
    return name.size() > 40 ? out + QStringLiteral("...") : out;
}
} // namespace

TLoadedObjects::TLoadedObjects(Engine& engine, std::filesystem::path avatarDir)
    : engine_(engine)
    , avatarDir_(std::move(avatarDir)) {}

Handle TLoadedObjects::Get(const std::string& Name) {
    const auto it = Entries_.find(Name);
    return it == Entries_.end() ? 0 : it->second;
}

void TLoadedObjects::Add(const std::string& Name) {
    // try_emplace leaves an existing entry untouched, so a second Add of the same name keeps the
    // first handle.
    Entries_.try_emplace(Name, engine_.object_get_object_using_name(Name));
}

Handle TLoadedObjects::rememberMiss(const std::string& Name, Handle handle) {
    // Only a newly inserted name counts against the limit. Once misses_ reaches 256, nothing is
    // stored, so the next Get of that name loads again.
    if (misses_ < MaxRememberedMisses && Entries_.try_emplace(Name, handle).second) ++misses_;
    return handle;
}

Handle TLoadedObjects::LoadModel(const std::string& Name) {
    const auto load = [&](const std::filesystem::path& file) {
        const Handle handle = engine_.object_create_from_file(file.string());
        // The template is placed at z = -5000 and hidden. Copies of it are what appear in the
        // world.
        engine_.object_set_location(handle, 0, 0, -5000);
        engine_.object_set_visible(handle, false); // parked and hidden: only its copies are drawn
        return handle;
    };
    if (isPlainFileName(Name)) {
        const std::filesystem::path file = resolveCaseInsensitive(avatarDir_, Name + ".md2");
        if (isRegularFile(file)) {
            // If another entry already holds Name, try_emplace returns that existing handle and
            // not the new one.
            if (const Handle handle = load(file)) return Entries_.try_emplace(Name, handle).first->second;
        }
    }
    // The qualified call skips virtual dispatch. TLoadedAvatars::Get would call LoadModel for a
    // missing default and recurse.
    Handle fallback = TLoadedObjects::Get(DefaultModel); // not the loading Get: it would come back here
    if (!fallback) {
        fallback = load(resolveCaseInsensitive(avatarDir_, std::string(DefaultModel) + ".md2"));
        if (fallback) Entries_.try_emplace(DefaultModel, fallback);
    }
    logRefusal(lcScene(), "model",
               QStringLiteral("avatar model \"%1\" not found or not a plain file name: \"%2\" stands in")
                   .arg(shown(Name), QLatin1String(DefaultModel)));
    // When the default itself is requested, it is not counted as a miss. The fallback may be 0 if
    // the default model failed to load.
    return Name == DefaultModel ? fallback : rememberMiss(Name, fallback);
}

Handle TLoadedAvatars::Get(const std::string& Name) {
    const Handle h = TLoadedObjects::Get(Name);
    return h ? h : LoadModel(Name);
}

Handle TLoadedSkins::Get(const std::string& Name) {
    if (const auto it = Entries_.find(Name); it != Entries_.end()) return it->second;
    // A name that is not a plain file name loads nothing: it may not reach outside AvatarDir.
    if (!isPlainFileName(Name)) {
        logRefusal(lcScene(), "skin",
                   QStringLiteral("skin \"%1\" is not a plain file name: none used").arg(shown(Name)));
        return rememberMiss(Name, 0);
    }
    // The name is resolved in the avatar folder exactly as given, with no extension appended.
    const Handle h = engine_.bitmap_load(resolveCaseInsensitive(avatarDir_, Name).string(), -1);
    // A failed load stores 0 as a miss, so later lookups return 0 without retrying, as long as the
    // miss limit had room.
    return h ? Entries_.try_emplace(Name, h).first->second : rememberMiss(Name, 0);
}

} // namespace tivaro::scene
