/*
 * Reads and writes "user.ini" by loading the whole INI file afresh on every call, with no cache.
 * Writers load the file, set their keys and save it, so keys they do not touch keep their values.
 * Read loads the file once and builds Contents through the same static helpers (identityIn,
 * preferencesIn, namesIn, within) that the single getters use, so both ways give the same values.
 * Numbers pass through within, and flags accept only "1" or "0". Anything else falls back to its
 * default. Names and [tivaro] values are checked for characters that would break a line or a key
 * before the file is even loaded.
 */
#include "world/user_settings.h"

#include "common/cp1252.h"
#include "common/ini_file.h"
#include "common/text.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace tivaro::world {

namespace {
constexpr const char* IdentitySection = "userinfo";
constexpr const char* OwnSection = "tivaro";
constexpr const char* IgnoredSection = "ignorados";
constexpr const char* ContactsSection = "contatos";

//! The text as a number from low to high, else otherwise (missing, malformed or out of range).
int within(const std::string& text, Range range, int otherwise) {
    const std::optional<int> v = WholeNumber(text);
    return v && *v >= range.low && *v <= range.high ? *v : otherwise;
}
} // namespace

UserSettings::UserSettings(std::filesystem::path file)
    : file_(std::move(file)) {}

UserSettings::StoredIdentity UserSettings::Identity() const {
    return identityIn(IniFile::load(file_));
}

UserSettings::Contents UserSettings::Read() const {
    const IniFile ini = IniFile::load(file_);
    const auto own = [&](const char* key) { return ini.value(OwnSection, key, ""); };
    // This is aggregate initialisation, so the values must follow the field order of Contents:
    // ignored comes before contacts.
    return {identityIn(ini),
            preferencesIn(ini),
            namesIn(ini, IgnoredSection),
            namesIn(ini, ContactsSection),
            own("mundo"),
            within(own("conversa"), Preferences::ChatShareRange, Preferences::DefaultChatShare),
            WholeNumber(own("historico")),
            own("reconectar") == "1"};
}

UserSettings::StoredIdentity UserSettings::identityIn(const IniFile& ini) {
    const auto value = [&](const char* key) { return ini.value(IdentitySection, key, ""); };
    // The avatar comes from [tivaro], not from [userinfo].
    return {value("Apelido"), value("Sexo"),  value("Aniv"), value("Idade"),
            value("Pais"),    value("Local"), value("Obs"),  ini.value(OwnSection, "personagem", "")};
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
    // An empty or multi-line avatar is skipped, so the one stored before stays.
    if (!identity.avatar.empty() && identity.avatar.find_first_of("\r\n") == std::string::npos)
        ini.setValue(OwnSection, "personagem", identity.avatar);
    return ini.save(file_);
}

std::string UserSettings::own(const char* key) const {
    return IniFile::load(file_).value(OwnSection, key, "");
}

bool UserSettings::setOwn(const char* key, const std::string& value) const {
    // This check returns false before loading, so nothing is written.
    if (value.find_first_of("\r\n") != std::string::npos) return false; // one line, as the file has them
    IniFile ini = IniFile::load(file_);
    ini.setValue(OwnSection, key, value);
    return ini.save(file_);
}

std::string UserSettings::LastWorld() const {
    return own("mundo");
}

bool UserSettings::SaveLastWorld(const std::string& world) const {
    return setOwn("mundo", world);
}

int UserSettings::ChatShare() const {
    return within(own("conversa"), Preferences::ChatShareRange, Preferences::DefaultChatShare);
}

bool UserSettings::SaveChatShare(int percent) const {
    // An out-of-range percent is clamped into ChatShareRange rather than refused.
    return setOwn("conversa", std::to_string(Preferences::ChatShareRange.Clamped(percent)));
}

std::optional<int> UserSettings::HistoryLimit() const {
    return WholeNumber(own("historico"));
}

bool UserSettings::AutoReconnect() const {
    return own("reconectar") == "1";
}

Preferences UserSettings::ReadPreferences() const {
    return preferencesIn(IniFile::load(file_));
}

namespace {
//! The keys of the spoken events and the sound signals, each with its place in p.
template <class P> auto SpokenKeys(P& p) {
    using Flag = std::conditional_t<std::is_const_v<P>, const bool*, bool*>;
    // Flag follows the constness of P. preferencesIn passes a mutable Preferences and writes
    // through these pointers, and SavePreferences passes a const one and only reads. The 9 must
    // match the number of entries listed: fewer entries would leave null pointers that are then
    // dereferenced.
    return std::array<std::pair<const char*, Flag>, 9>{{{"falar_publicas", &p.spoken.publicLines},
                                                        {"falar_privadas", &p.spoken.privateLines},
                                                        {"falar_mencoes", &p.spoken.mentions},
                                                        {"falar_avisos", &p.spoken.notices},
                                                        {"falar_chegadas", &p.spoken.presence},
                                                        {"falar_caminhadas", &p.spoken.walks},
                                                        {"sinal_chegadas", &p.cues.presence},
                                                        {"sinal_bloqueio", &p.cues.bump},
                                                        {"sinal_passos", &p.cues.steps}}};
}
} // namespace

Preferences UserSettings::preferencesIn(const IniFile& ini) {
    const auto flag = [&](const char* key, bool otherwise) {
        const std::string v = ini.value(OwnSection, key, "");
        // "1" is true and "0" is false. Anything else, including an empty value, keeps the default
        // passed in.
        return v == "1" ? true : v == "0" ? false : otherwise;
    };
    const auto number = [&](const char* key, Range range, int otherwise) {
        return within(ini.value(OwnSection, key, ""), range, otherwise);
    };
    Preferences p;
    p.sounds = flag("sons", p.sounds);
    p.soundVolume = number("volume_sons", Preferences::VolumeRange, p.soundVolume);
    p.music = flag("musica", p.music);
    p.musicVolume = number("volume_musica", Preferences::VolumeRange, p.musicVolume);
    p.notifications = flag("notificacoes", p.notifications);
    p.unfocusedFrameRate =
        number("quadros_sem_foco", Preferences::UnfocusedFrameRateRange, p.unfocusedFrameRate);
    // A language that is not one of Preferences::Languages leaves the default.
    if (const std::string language = ini.value(OwnSection, "idioma", "");
        std::find(std::begin(Preferences::Languages), std::end(Preferences::Languages), language) !=
        std::end(Preferences::Languages))
        p.language = language;
    p.chatTextSize = number("tamanho_texto", Preferences::ChatTextSizeRange, p.chatTextSize);
    p.showTimes = flag("mostrar_horario", p.showTimes);
    // "nunca" maps to KeepNothing. A number counts only when it is positive and one of KeepDays.
    // Any other value leaves the default.
    if (const std::string keep = ini.value(OwnSection, "guardar_conversas", ""); keep == "nunca")
        p.keepDays = Preferences::KeepNothing;
    else if (const std::optional<int> days = WholeNumber(keep);
             days &&
             std::find(std::begin(Preferences::KeepDays), std::end(Preferences::KeepDays), *days) !=
                 std::end(Preferences::KeepDays) &&
             *days > 0)
        p.keepDays = *days;
    // The stored cp1252 text is turned back into a QString.
    p.highlightWords = fromWire(ini.value(OwnSection, "destaques", ""));
    // Each spoken or signal flag reads its own key, with its current value as the default.
    for (auto& [key, value] : SpokenKeys(p))
        *value = flag(key, *value);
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
    set("guardar_conversas", p.keepDays == Preferences::KeepForEver   ? std::string("sempre")
                             : p.keepDays == Preferences::KeepNothing ? std::string("nunca")
                                                                      : std::to_string(p.keepDays));
    set("destaques", toWire(p.highlightWords.simplified())); // one line, whatever was pasted
    for (const auto& [key, value] : SpokenKeys(p))
        set(key, *value ? "1" : "0");
    return ini.save(file_);
}

std::vector<std::string> UserSettings::names(const char* section) const {
    return namesIn(IniFile::load(file_), section);
}

std::vector<std::string> UserSettings::namesIn(const IniFile& ini, const char* section) {
    std::vector<std::string> names;
    // Only names set to "1" are listed. Names set to "0" stay in the file but are left out.
    for (auto& [name, on] : ini.section(section))
        if (on == "1") names.push_back(std::move(name));
    return names;
}

bool UserSettings::setName(const char* section, const std::string& name, bool on) const {
    // An empty name, or one with a character that would end or comment an INI key, is refused
    // before the file is loaded.
    if (name.empty() || name.find_first_of("=[];") != std::string::npos) return false;
    IniFile ini = IniFile::load(file_);
    // Clearing a name writes "0" rather than removing its key.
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
