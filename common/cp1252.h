#pragma once
// Text is cp1252 bytes on the wire and in the media files; these convert at the boundary with UTF-8 and
// with QString.

#include <QString>
#include <string>
#include <string_view>

namespace tivaro {

//! Every byte has a meaning; the five bytes cp1252 leaves undefined become U+FFFD.
std::string cp1252ToUtf8(std::string_view bytes);
//! Characters cp1252 cannot hold, and malformed UTF-8, become "?".
std::string utf8ToCp1252(std::string_view utf8);

//! The one pair of conversions between wire text (cp1252 bytes) and text for people.
QString fromWire(std::string_view wire);
std::string toWire(const QString& text);
//! Whether two names people read are one, as the wire compares names (trimmed, letter case aside).
bool SameName(const QString& a, const QString& b);

} // namespace tivaro
