#pragma once
// The palette of an 8-bit BMP file, for the engine's see-through colour. Plain C++: the engine file, which
// cannot see Qt, reads it; it lives with the rest of the picture reading (network_picture.cpp).

#include <cstdint>
#include <optional>
#include <string>

namespace tivaro::scene {

//! The colour of palette entry index as 0xFFRRGGBB, for an 8-bit BMP; nothing for any other file, a
//! truncated one or an index outside 0-255.
std::optional<std::uint32_t> BmpPaletteColour(const std::string& path, int index);

} // namespace tivaro::scene
