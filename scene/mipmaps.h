#pragma once
// Mipmaps made on the processor. Mesa's software renderer makes them with a blit whose shaders LLVM
// compiles at the first texture, a tenth of a second at start on a machine without a GPU; the average of
// each 2 x 2 square, as a GPU makes them, costs a few milliseconds for a whole world.

#include <cstdint>
#include <vector>

namespace tivaro::scene {

//! The levels below a width x height picture of 0xAARRGGBB pixels, one after the other down to 1 x 1, each
//! halving both sides (a side of 1 stays 1) and each pixel the average of the 2 x 2 (or 2 x 1) above it.
//! Empty unless both sides are powers of two.
std::vector<std::uint32_t> MipLevels(const std::uint32_t* argb, int width, int height);

} // namespace tivaro::scene
