#include "world/user_settings.h"

#include "common/ini_file.h"
#include "common/text.h"

#include <algorithm>
#include <limits>

namespace tivaro::world {

namespace {
constexpr const char* IdentitySection = "userinfo";
constexpr const char* OwnSection = "tivaro";
constexpr const char* IgnoredSection = "ignorados";
constexpr const char* ContactsSection = "contatos";
} // namespace

UserSettings::UserSettings(std::filesystem::path file)
    : file_(std::move(file)) {}

UserSettings::StoredIdentity UserSettings::Identity() const {
    const IniFile ini = IniFile::load(file_);
    const auto value = [&](const char* key) { return ini.value(IdentitySection, key, ""); };
    return {value("Apelido"), value("Sexo"),  value("Aniv"), value("Idade"),
            value("Pais"),    value("Local"), value("Obs")};
}

bool UserSettings::SaveIdentity(const StoredIdentity& identity) const {
    IniFile ini = IniFile::load(file_);
    ini.setValue(IdentitySection, "Apelido", identity.nickname);
    ini.setValue(IdentitySection, "Sexo", identity.sex);
    ini.setValue(IdentitySection, "Aniv", identity.birthDate);
    ini.setValue(IdentitySection, "Idade", identity.age);
    ini.setValue(IdentitySection, "Pais", identity.country);
    ini.setValue(IdentitySection, "Local", identity.place);
    ini.setValue(IdentitySection, "Obs", identity.description);
    return ini.save(file_);
}

std::string UserSettings::LastWorld() const {
    return IniFile::load(file_).value(OwnSection, "mundo", "");
}

std::string UserSettings::LastAvatar() const {
    return IniFile::load(file_).value(OwnSection, "personagem", "");
}

bool UserSettings::SaveLastWorld(const std::string& world) const {
    if (world.find_first_of("\r\n") != std::string::npos) return false; // one line, as the file has them
    IniFile ini = IniFile::load(file_);
    ini.setValue(OwnSection, "mundo", world);
    return ini.save(file_);
}

bool UserSettings::SaveLastAvatar(const std::string& avatar) const {
    if (avatar.find_first_of("\r\n") != std::string::npos) return false;
    IniFile ini = IniFile::load(file_);
    ini.setValue(OwnSection, "personagem", avatar);
    return ini.save(file_);
}

int UserSettings::ChatShare() const {
    const std::optional<int> v = WholeNumber(IniFile::load(file_).value(OwnSection, "conversa", ""));
    return v && *v >= 10 && *v <= 90 ? *v : DefaultChatShare;
}

bool UserSettings::SaveChatShare(int percent) const {
    IniFile ini = IniFile::load(file_);
    ini.setValue(OwnSection, "conversa", std::to_string(std::clamp(percent, 10, 90)));
    return ini.save(file_);
}

std::optional<int> UserSettings::HistoryLimit() const {
    return WholeNumber(IniFile::load(file_).value(OwnSection, "historico", ""));
}

bool UserSettings::AutoReconnect() const {
    return IniFile::load(file_).value(OwnSection, "reconectar", "0") == "1";
}

UserSettings::Preferences UserSettings::ReadPreferences() const {
    const IniFile ini = IniFile::load(file_);
    const auto flag = [&](const char* key, bool otherwise) {
        const std::string v = ini.value(OwnSection, key, "");
        return v == "1" ? true : v == "0" ? false : otherwise;
    };
    const auto within = [&](const char* key, int low, int high, int otherwise) {
        const std::optional<int> v = WholeNumber(ini.value(OwnSection, key, ""));
        return v && *v >= low && *v <= high ? *v : otherwise;
    };
    Preferences p;
    p.sounds = flag("sons", p.sounds);
    p.soundVolume = within("volume_sons", 0, 100, p.soundVolume);
    p.music = flag("musica", p.music);
    p.musicVolume = within("volume_musica", 0, 100, p.musicVolume);
    p.notifications = flag("notificacoes", p.notifications);
    p.unfocusedFrameRate =
        within("quadros_sem_foco", 0, std::numeric_limits<int>::max(), p.unfocusedFrameRate); // 0: no cap
    if (const std::string language = ini.value(OwnSection, "idioma", "");
        language == "pt" || language == "en")
        p.language = language;
    p.chatTextSize = within("tamanho_texto", 50, 300, p.chatTextSize);
    p.showTimes = flag("mostrar_horario", p.showTimes);
    return p;
}

bool UserSettings::SavePreferences(const Preferences& p) const {
    IniFile ini = IniFile::load(file_);
    const auto set = [&](const char* key, const std::string& value) { ini.setValue(OwnSection, key, value); };
    set("sons", p.sounds ? "1" : "0");
    set("volume_sons", std::to_string(p.soundVolume));
    set("musica", p.music ? "1" : "0");
    set("volume_musica", std::to_string(p.musicVolume));
    set("notificacoes", p.notifications ? "1" : "0");
    set("quadros_sem_foco", std::to_string(p.unfocusedFrameRate));
    set("idioma", p.language);
    set("tamanho_texto", std::to_string(p.chatTextSize));
    set("mostrar_horario", p.showTimes ? "1" : "0");
    return ini.save(file_);
}

std::vector<std::string> UserSettings::names(const char* section) const {
    std::vector<std::string> names;
    for (auto& [name, on] : IniFile::load(file_).section(section))
        if (on == "1") names.push_back(std::move(name));
    return names;
}

bool UserSettings::setName(const char* section, const std::string& name, bool on) const {
    if (name.empty() || name.find_first_of("=[];") != std::string::npos) return false;
    IniFile ini = IniFile::load(file_);
    ini.setValue(section, name, on ? "1" : "0");
    return ini.save(file_);
}

std::vector<std::string> UserSettings::Ignored() const {
    return names(IgnoredSection);
}

bool UserSettings::SetIgnored(const std::string& name, bool ignored) const {
    return setName(IgnoredSection, name, ignored);
}

std::vector<std::string> UserSettings::Contacts() const {
    return names(ContactsSection);
}

bool UserSettings::SetContact(const std::string& name, bool contact) const {
    return setName(ContactsSection, name, contact);
}

} // namespace tivaro::world
