#pragma once
// Encodings of the protocol's field kinds: number, name and list.

#include "common/errors.h"
#include "common/text.h"
#include "net/messages.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tivaro {

inline constexpr std::size_t NumberFieldWidth = 4;
inline constexpr std::size_t NameFieldWidth = 20;

//! Sign byte "+" or "-", then |Value| in three raw bytes, most significant first; only the low 24 bits of
//! the magnitude travel (-16777215..16777215).
std::string EncodeNumber(std::int32_t Value);
void appendNumber(std::string& out, std::int32_t Value);
//! Reads four bytes; any first byte other than "-" counts as "+". F must hold at least four bytes.
std::int32_t DecodeNumber(std::string_view F);

//! The 20-byte name field: the text cut or space-padded to 20 bytes, XORed with both keys.
std::string EncodeName(std::string_view Text);
void appendName(std::string& out, std::string_view Text);
//! Unscrambles 20 bytes and trims every byte <= 32 from both ends. F must hold at least 20 bytes.
std::string DecodeName(std::string_view F);

//! Items each followed by ";". Text after the last ";" is taken as a last item.
StringList SplitList(std::string_view Text);

} // namespace tivaro
