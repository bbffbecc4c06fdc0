/*
 * Packs and unpacks the protocol's fixed-width fields and splits lists. A number is a sign byte
 * and a 24-bit magnitude. A name is padded or cut to the field width, then XORed with a key
 * combined from two keys at compile time, so decoding repeats that XOR and trims.
 */
#include "net/wire_fields.h"

#include "common/text.h"

#include <array>

namespace tivaro {

namespace {

constexpr std::string_view FirstKey = "##%%PedraLisa%%##713";
constexpr std::string_view SecondKey = "QW#%*&Lrt@!$M.,:.,pz";
// Each key must span the whole name field, since byte i of a name meets byte i of both keys.
static_assert(FirstKey.size() == NameFieldWidth && SecondKey.size() == NameFieldWidth);

// Scrambling with one key and then the other is one XOR with both.
constexpr std::array<char, NameFieldWidth> NameKey = [] {
    std::array<char, NameFieldWidth> k{};
    for (std::size_t i = 0; i < NameFieldWidth; ++i)
        k[i] = static_cast<char>(FirstKey[i] ^ SecondKey[i]);
    return k;
}();

} // namespace

void appendNumber(std::string& out, std::int32_t Value) {
    // Negating in unsigned arithmetic keeps INT32_MIN from overflowing; -300 gives m = 300 and
    // bytes '-', 0, 1, 44.
    const std::uint32_t m =
        Value < 0 ? 0u - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
    const char bytes[NumberFieldWidth] = {Value < 0 ? '-' : '+', static_cast<char>((m >> 16) & 255),
                                          static_cast<char>((m >> 8) & 255), static_cast<char>(m & 255)};
    out.append(bytes, NumberFieldWidth);
}

std::string EncodeNumber(std::int32_t Value) {
    std::string s;
    appendNumber(s, Value);
    return s;
}

std::int32_t DecodeNumber(std::string_view F) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::int32_t>(static_cast<unsigned char>(F[i]));
    };
    // The magnitude is at most 16777215, so -m cannot overflow.
    const std::int32_t m = byte(1) * 65536 + byte(2) * 256 + byte(3);
    return F[0] == '-' ? -m : m;
}

void appendName(std::string& out, std::string_view Text) {
    for (std::size_t i = 0; i < NameFieldWidth; ++i) {
        // Bytes past the text become spaces, which the trim in DecodeName removes again.
        const char c = i < Text.size() ? Text[i] : ' ';
        out.push_back(static_cast<char>(c ^ NameKey[i]));
    }
}

std::string EncodeName(std::string_view Text) {
    std::string s;
    appendName(s, Text);
    return s;
}

std::string DecodeName(std::string_view F) {
    std::array<char, NameFieldWidth> plain{};
    for (std::size_t i = 0; i < NameFieldWidth; ++i)
        plain[i] = static_cast<char>(F[i] ^ NameKey[i]);
    return std::string(TrimText(std::string_view(plain.data(), NameFieldWidth)));
}

StringList SplitList(std::string_view Text) {
    StringList items;
    while (!Text.empty()) {
        const std::size_t semi = Text.find(';');
        items.emplace_back(Text.substr(0, semi));
        // With no ";" left, semi is npos and the rest becomes one item; "a;;b" gives "a", "" and
        // "b", while a trailing ";" adds nothing.
        Text.remove_prefix(semi == std::string_view::npos ? Text.size() : semi + 1);
    }
    return items;
}

} // namespace tivaro
