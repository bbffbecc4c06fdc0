#pragma once
// "user.ini", the user's own file, owned here and nowhere else: the virtual identity ([userinfo]), the
// client's own settings and preferences ([tivaro]), the ignored users ([ignorados]) and the contacts
// ([contatos]). Read whole at once (Read), and written byte for byte through the INI file, keeping every
// other byte; a write that fails says so. The client reads it through its Profile, once at start.

#include "world/preferences.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tivaro {
class IniFile;
}

namespace tivaro::world {

class UserSettings {
public:
    explicit UserSettings(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    //! The identity as stored (cp1252; the choices as their index in their list, as text), in [userinfo];
    //! the avatar last confirmed beside it in [tivaro] ("personagem"), kept only when there is one.
    struct StoredIdentity {
        std::string nickname, sex, birthDate, age, country, place, description;
        std::string avatar;
    };
    StoredIdentity Identity() const;
    //! False when the file could not be written (the identity is not remembered).
    bool SaveIdentity(const StoredIdentity& identity) const;

    //! The last world chosen ("mundo", its name as listed or the typed host), offered again at the next
    //! start; empty when none. False when the file could not be written.
    std::string LastWorld() const;
    bool SaveLastWorld(const std::string& world) const;

    //! The share of the window's height below the tool bar the chat takes ("conversa", percent;
    //! Preferences::DefaultChatShare otherwise); false when the file could not be written.
    int ChatShare() const;
    bool SaveChatShare(int percent) const;

    //! How many conversations the history keeps ("historico"), when set to a number.
    std::optional<int> HistoryLimit() const;
    //! Whether a lost connection is retried by itself ("reconectar=1").
    bool AutoReconnect() const;

    //! A value missing or out of range reads as its default.
    Preferences ReadPreferences() const;
    //! False when the file could not be written.
    bool SavePreferences(const Preferences& preferences) const;

    //! Everything the file holds for the client, from one reading of it.
    struct Contents {
        StoredIdentity identity;
        Preferences preferences;
        std::vector<std::string> ignored, contacts;
        std::string lastWorld;
        int chatShare = Preferences::DefaultChatShare;
        std::optional<int> historyLimit;
        bool autoReconnect = false;
    };
    Contents Read() const;

    //! The ignored users' names, as stored, in file order (one pass: the list may be long).
    std::vector<std::string> Ignored() const;
    //! Records a user as ignored or not. False when not kept: the name cannot be a key ("=", "[", "]",
    //! ";") or the file could not be written.
    bool SetIgnored(const std::string& name, bool ignored) const;
    //! The contacts, as Ignored and SetIgnored keep the ignored.
    std::vector<std::string> Contacts() const;
    bool SetContact(const std::string& name, bool contact) const;

private:
    static StoredIdentity identityIn(const IniFile& ini);
    static Preferences preferencesIn(const IniFile& ini);
    static std::vector<std::string> namesIn(const IniFile& ini, const char* section);
    //! A value of [tivaro], and one written there (a line of its own: false for one with a line break).
    std::string own(const char* key) const;
    bool setOwn(const char* key, const std::string& value) const;
    std::vector<std::string> names(const char* section) const;
    bool setName(const char* section, const std::string& name, bool on) const;

    std::filesystem::path file_;
};

} // namespace tivaro::world
