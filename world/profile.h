#pragma once
// The user's own settings as the client holds them: "user.ini" read once at start, each change applied
// here first (it holds for the run even when the file cannot keep it), then written, and announced to
// whoever shows it. Without a file (a headless client) everything is its default and nothing is kept.

#include "world/identity.h"
#include "world/user_settings.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace tivaro::world {

class Profile : public QObject {
    Q_OBJECT
public:
    explicit Profile(std::filesystem::path file, QObject* parent = nullptr);
    const std::filesystem::path& File() const { return file_.File(); }

    // Each Set... returns whether user.ini kept the change; it holds for this run either way.
    const world::Identity& Identity() const { return identity_; }
    bool SetIdentity(const world::Identity& identity);
    const Preferences& Prefs() const { return preferences_; }
    bool SetPreferences(const Preferences& preferences);
    //! The world chosen last, as it was named in the world box.
    const QString& LastWorld() const { return lastWorld_; }
    bool SetLastWorld(const QString& world);
    //! The chat's share of the window's height, in percent.
    int ChatShare() const { return chatShare_; }
    bool SetChatShare(int percent);
    int HistoryLimit() const { return historyLimit_; }
    bool AutoReconnect() const { return autoReconnect_; }

    //! Names as on the wire (the client core compares and shows them).
    const std::vector<std::string>& Ignored() const { return ignored_; }
    bool SetIgnored(const std::string& name, bool ignored);
    const std::vector<std::string>& Contacts() const { return contacts_; }
    bool SetContact(const std::string& name, bool contact);

signals:
    void identityChanged();
    void preferencesChanged(const tivaro::world::Preferences& preferences);
    void ignoredChanged();
    void contactsChanged();

private:
    UserSettings file_;
    world::Identity identity_;
    Preferences preferences_;
    QString lastWorld_;
    int chatShare_ = Preferences::DefaultChatShare;
    int historyLimit_;
    bool autoReconnect_ = false;
    std::vector<std::string> ignored_, contacts_;
};

} // namespace tivaro::world
