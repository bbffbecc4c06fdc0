#include "world/user_settings.h"

#include "common/ini_file.h"

#include <charconv>

namespace tivaro::world {

namespace {
constexpr const char* IdentitySection = "userinfo";
constexpr const char* OwnSection = "tivaro";
constexpr const char* IgnoredSection = "ignorados";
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

namespace {
//! The whole text as a number, if it is one.
std::optional<int> number(const std::string& text) {
    int value = 0;
    if (text.empty() ||
        std::from_chars(text.data(), text.data() + text.size(), value).ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<int> UserSettings::HistoryLimit() const {
    return number(IniFile::load(file_).value(OwnSection, "historico", ""));
}

int UserSettings::UnfocusedFrameRate() const {
    const std::optional<int> rate = number(IniFile::load(file_).value(OwnSection, "quadros_sem_foco", ""));
    return rate && *rate >= 0 ? *rate : DefaultUnfocusedFrameRate;
}

bool UserSettings::AutoReconnect() const {
    return IniFile::load(file_).value(OwnSection, "reconectar", "0") == "1";
}

std::vector<std::string> UserSettings::Ignored() const {
    std::vector<std::string> names;
    for (auto& [name, on] : IniFile::load(file_).section(IgnoredSection))
        if (on == "1") names.push_back(std::move(name));
    return names;
}

bool UserSettings::SetIgnored(const std::string& name, bool ignored) const {
    if (name.empty() || name.find_first_of("=[];") != std::string::npos) return false;
    IniFile ini = IniFile::load(file_);
    ini.setValue(IgnoredSection, name, ignored ? "1" : "0");
    return ini.save(file_);
}

} // namespace tivaro::world
