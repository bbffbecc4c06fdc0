#pragma once
// "user.ini", the user's own file, owned here and nowhere else: the virtual identity ([userinfo]), the
// client's own settings ([tivaro]) and the ignored users ([ignorados]). Read afresh at each question, and
// written byte for byte through the INI file, keeping every other byte; a write that fails says so.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tivaro::world {

class UserSettings {
public:
    explicit UserSettings(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    //! The identity as stored (cp1252; the choices as their index in their list, as text).
    struct StoredIdentity {
        std::string nickname, sex, birthDate, age, country, place, description;
    };
    StoredIdentity Identity() const;
    //! False when the file could not be written (the identity is not remembered).
    bool SaveIdentity(const StoredIdentity& identity) const;

    //! How many conversations the history keeps ("historico"), when set to a number.
    std::optional<int> HistoryLimit() const;
    //! At most this many frames a second while the window is not the active one ("quadros_sem_foco"; 0:
    //! no cap; missing or not a number: DefaultUnfocusedFrameRate).
    int UnfocusedFrameRate() const;
    static constexpr int DefaultUnfocusedFrameRate = 20;
    //! Whether a lost connection is retried by itself ("reconectar=1").
    bool AutoReconnect() const;

    //! The ignored users' names, as stored, in file order (one pass: the list may be long).
    std::vector<std::string> Ignored() const;
    //! Records a user as ignored or not. False when not kept: the name cannot be a key ("=", "[", "]",
    //! ";") or the file could not be written.
    bool SetIgnored(const std::string& name, bool ignored) const;

private:
    std::filesystem::path file_;
};

} // namespace tivaro::world
