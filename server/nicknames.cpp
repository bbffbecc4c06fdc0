/*
 * Checks and normalizes the names and avatar names that clients send as cp1252 bytes. isControl
 * decides which bytes count as controls for both the checks and printable. comparableName converts
 * to QString, drops format characters, and folds blanks and case; sameName and nicknameRefusal
 * compare through it. Refusals come back as cp1252 text ready to send to the client.
 */
#include "server/nicknames.h"

#include "common/cp1252.h"

namespace tivaro::server {

namespace {
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}
} // namespace

bool hasControlBytes(std::string_view wire) {
    for (const char c : wire)
        if (isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

QString comparableName(std::string_view wire) {
    QString name = fromWire(wire);
    // Format characters go first, so a name with a soft hyphen inside compares equal to the same
    // name without it.
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return name.simplified().toCaseFolded();
}

bool sameName(std::string_view a, std::string_view b) {
    return comparableName(a) == comparableName(b);
}

std::optional<std::string> nicknameRefusal(const std::string& nickname,
                                           const std::vector<std::string>& reserved) {
    // A name made only of blanks or format characters folds to empty and is refused like one
    // holding control bytes.
    if (hasControlBytes(nickname) || comparableName(nickname).isEmpty())
        return utf8ToCp1252("Apelido inválido: escolha outro apelido.");
    for (const std::string& r : reserved)
        if (sameName(nickname, r))
            return utf8ToCp1252("O apelido ") + r + utf8ToCp1252(" é reservado. Escolha outro apelido.");
    return std::nullopt;
}

std::optional<std::string> avatarRefusal(const std::string& avatar) {
    // Empty is allowed: a client without avatar pictures sends none and shows the default model.
    if (avatar.size() > MaxAvatarName || hasControlBytes(avatar) || avatar == "." || avatar == ".." ||
        avatar.find_first_of("/\\") != std::string::npos)
        return utf8ToCp1252("Avatar inválido: escolha outro avatar.");
    return std::nullopt;
}

QString printable(std::string_view wire) {
    std::string escaped;
    escaped.reserve(wire.size());
    for (const char c : wire) {
        const auto u = static_cast<unsigned char>(c);
        if (!isControl(u)) {
            escaped.push_back(c);
            continue;
        }
        static constexpr char Hex[] = "0123456789abcdef";
        // Each control byte becomes four printable characters: byte 0x1B becomes \x1b, so the raw
        // byte never reaches the output.
        escaped += {'\\', 'x', Hex[u >> 4], Hex[u & 15]};
    }
    return fromWire(escaped);
}

} // namespace tivaro::server
