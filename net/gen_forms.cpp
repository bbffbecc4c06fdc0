/*
 * Builds and parses the text forms of Gen messages. An info reply is "II" followed by six
 * fixed-width columns; encoding pads each value on the left with spaces, and decoding cuts the
 * same byte ranges back out and trims them. A picture message is split at its first ";". All three
 * functions work on plain strings and keep no state.
 */
#include "net/gen_forms.h"

#include "net/wire_fields.h"

#include <charconv>

namespace tivaro {

namespace {

// A text as long as its width or longer is appended whole, so every later column moves right by
// the excess.
void appendRightAligned(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

// Columns of the block, counted from the first byte of the text ("II" is 1-2).
struct Column {
    // Widths add up to 149, so a fully padded reply is 151 bytes: "II" at 0-1, Description 2-101,
    // Place 102-131, Age 132-134, Birth 135-144, Sex 145-147, Country 148-150.
    std::size_t from, width;
};
constexpr Column Description{2, 100}, Place{102, 30}, Age{132, 3}, Birth{135, 10}, Sex{145, 3},
    Country{148, 3};

// A message that ends before a column gives that column as empty, and substr clamps a column the
// message only partly covers.
std::string_view column(std::string_view msg, Column c) {
    return c.from < msg.size() ? TrimText(msg.substr(c.from, c.width)) : std::string_view{};
}

std::optional<int> decimal(std::string_view s) {
    int v = 0;
    // from_chars must consume the whole trimmed text, so "1x" and "" give nullopt; after trimming,
    // the padded "  1" reads as 1.
    if (s.empty() || std::from_chars(s.data(), s.data() + s.size(), v).ptr != s.data() + s.size()) return {};
    return v;
}

} // namespace

std::string EncodeInfoReply(const InfoBlock& b) {
    std::string out = "II";
    appendRightAligned(out, b.description, Description.width);
    appendRightAligned(out, b.place, Place.width);
    appendRightAligned(out, b.age, Age.width);
    appendRightAligned(out, b.birthDate, Birth.width);
    appendRightAligned(out, std::to_string(b.sex), Sex.width);
    appendRightAligned(out, std::to_string(b.country), Country.width);
    return out;
}

std::optional<InfoBlock> DecodeInfoReply(std::string_view msg) {
    if (!msg.starts_with("II")) return {};
    // Only sex and country are checked, so a short message that still reaches both columns decodes
    // with its text fields as they are.
    const auto sex = decimal(column(msg, Sex));
    const auto country = decimal(column(msg, Country));
    if (!sex || !country) return {};
    return InfoBlock{std::string(column(msg, Description)),
                     std::string(column(msg, Place)),
                     std::string(column(msg, Age)),
                     std::string(column(msg, Birth)),
                     *sex,
                     *country};
}

std::optional<GenPicture> DecodeGenPicture(std::string_view msg) {
    // For "Gball;pic.jpg" the name is "ball" and the file "pic.jpg". Later ";" characters stay in
    // the file name, and "G;x" gives an empty name.
    if (!msg.starts_with('G')) return {};
    const std::size_t semi = msg.find(';');
    if (semi == std::string_view::npos) return {};
    return GenPicture{std::string(msg.substr(1, semi - 1)), std::string(msg.substr(semi + 1))};
}

} // namespace tivaro
