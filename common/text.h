#pragma once
// Small text helpers every layer needs.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tivaro {

//! Text without the blanks and control bytes (every byte <= 32) at both ends: how names are compared.
inline std::string_view TrimText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

//! TrimText as a string of its own.
inline std::string TrimmedText(std::string_view text) {
    return std::string(TrimText(text));
}

//! Equal but for the letter case of ASCII letters (file and key names, the assistant's questions).
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

//! Two users' names are the same one: trimmed, in any letter case (ignoring, contacts, conversations).
inline bool SameName(std::string_view a, std::string_view b) {
    return equalsIgnoringCase(TrimText(a), TrimText(b));
}

//! The text without its C0 control bytes and DEL: a line typed or pasted never carries them to others.
inline std::string WithoutControlBytes(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) kept += c;
    return kept;
}

//! The longest chat line shown or kept in memory.
constexpr std::size_t LongestKeptLine = 4096;
//! The longest chat line the chat file keeps.
constexpr std::size_t LongestFileLine = 64 << 10;

//! The line, or its first longest bytes marked " [...]": a peer's megabyte line costs a bounded amount
//! where it is shown or kept.
inline std::string CutLongLine(std::string_view line, std::size_t longest = LongestKeptLine) {
    return line.size() > longest ? std::string(line.substr(0, longest)) + " [...]" : std::string(line);
}

//! The whole text as an int, if it is one and fits: "99999999999" is no number, never a wrapped or zero one.
inline std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

//! Whether names holds name, as SameName compares them.
template <class Names> bool HoldsName(const Names& names, std::string_view name) {
    return std::any_of(std::begin(names), std::end(names), [&](const auto& n) { return SameName(n, name); });
}

} // namespace tivaro
