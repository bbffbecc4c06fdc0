/*
 * Reads user.ini once in the constructor into plain fields. Each setter then updates its field
 * first, emits its signal if it has one, and only then asks UserSettings to write. The returned
 * bool reports only that write. Identity text is kept decoded, while ignored and contact names
 * stay as wire strings.
 */
#include "world/profile.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "world/chat_history.h"

namespace tivaro::world {

namespace {
//! A choice kept as its place in its list; anything else is none.
int choice(const std::string& stored) {
    // A stored value that is not a whole number reads as -1.
    return WholeNumber(stored).value_or(-1);
}

//! Adds or drops a name in a list of names, compared as names are.
void setIn(std::vector<std::string>& names, const std::string& name, bool in) {
    // Every spelling equal by SameName goes first, so re-adding a name keeps one entry, in the new
    // spelling, at the end.
    std::erase_if(names, [&](const std::string& n) { return SameName(n, name); });
    if (in) names.push_back(name);
}
} // namespace

Profile::Profile(std::filesystem::path file, QObject* parent)
    : QObject(parent)
    , file_(std::move(file))
    , historyLimit_(ChatHistory::DefaultLimit) {
    // With an empty path the fields keep their defaults, historyLimit_ included through the
    // initializer list.
    if (file_.File().empty()) return;
    UserSettings::Contents c = file_.Read();
    const UserSettings::StoredIdentity& s = c.identity;
    identity_ = {fromWire(s.nickname), fromWire(s.avatar),    fromWire(s.description), fromWire(s.place),
                 fromWire(s.age),      fromWire(s.birthDate), choice(s.sex),           choice(s.country)};
    preferences_ = c.preferences;
    lastWorld_ = fromWire(c.lastWorld);
    chatShare_ = c.chatShare;
    // A file without the value falls back to the same default the initializer list set.
    historyLimit_ = c.historyLimit.value_or(ChatHistory::DefaultLimit);
    autoReconnect_ = c.autoReconnect;
    ignored_ = std::move(c.ignored);
    contacts_ = std::move(c.contacts);
}

bool Profile::SetIdentity(const world::Identity& identity) {
    identity_ = identity;
    emit identityChanged();
    const auto number = [](int n) { return std::to_string(n); };
    // The short-circuit returns false without writing when there is no file, after the field and
    // signal have already changed.
    return !File().empty() &&
           file_.SaveIdentity({toWire(identity.nickname), number(identity.sex), toWire(identity.birthDate),
                               toWire(identity.age), number(identity.country), toWire(identity.place),
                               toWire(identity.description), toWire(identity.avatar)});
}

bool Profile::SetPreferences(const Preferences& preferences) {
    preferences_ = preferences;
    emit preferencesChanged(preferences_);
    return !File().empty() && file_.SavePreferences(preferences);
}

bool Profile::SetLastWorld(const QString& world) {
    lastWorld_ = world;
    // No signal is emitted for the last world.
    return !File().empty() && file_.SaveLastWorld(toWire(world));
}

bool Profile::SetChatShare(int percent) {
    // Out-of-range values are clamped, not defaulted: 95 becomes 90, and 5 becomes 10.
    chatShare_ = Preferences::ChatShareRange.Clamped(percent);
    return !File().empty() && file_.SaveChatShare(chatShare_);
}

bool Profile::SetIgnored(const std::string& name, bool ignored) {
    setIn(ignored_, name, ignored);
    emit ignoredChanged();
    return !File().empty() &&
           file_.SetIgnored(name, ignored); // one key a nickname; one the file cannot hold stays for this run
}

bool Profile::SetContact(const std::string& name, bool contact) {
    setIn(contacts_, name, contact);
    emit contactsChanged();
    return !File().empty() && file_.SetContact(name, contact);
}

} // namespace tivaro::world
