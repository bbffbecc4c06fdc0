#pragma once
// What the server accepts as a user's name and avatar, how it compares names, and how it prints what a
// client sent (cp1252 bytes) without letting a control byte reach a log or the console.

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivaro::server {

//! A name as people read it, for comparisons: blanks of every kind trimmed and runs of them folded,
//! invisible format characters (the soft hyphen) removed, letter case ignored.
QString comparableName(std::string_view wire);
bool sameName(std::string_view a, std::string_view b);

//! Bytes that are no character: C0 controls, DEL, and the cp1252 holes.
bool hasControlBytes(std::string_view wire);

//! Longest avatar name accepted: avatar names are file names of a media tree, never sentences.
inline constexpr std::size_t MaxAvatarName = 64;

//! The Portuguese refusal for a nickname, or nullopt when it may be used. reserved are the names no
//! user may take (the administrator's, the recipient list's "everybody", the assistant's).
std::optional<std::string> nicknameRefusal(const std::string& nickname,
                                           const std::vector<std::string>& reserved);
//! The refusal for an avatar name: a plain file name of printable bytes, at most MaxAvatarName long.
std::optional<std::string> avatarRefusal(const std::string& avatar);

//! cp1252 text for a log line or the console: control bytes written \xNN.
QString printable(std::string_view wire);

} // namespace tivaro::server
