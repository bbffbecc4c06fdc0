/*
 * Computes every mipmap level of a power-of-two ARGB picture on the processor and stores them one
 * after another in a single vector. Each level is built from the one before it: level one from the
 * caller's pixels, and each later level from the previous slice of the same vector.
 */
#include "scene/mipmaps.h"

namespace tivaro::scene {

namespace {

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Averages each of the four 8-bit channels separately and rounds half up: channel values 1, 2, 2,
// 2 sum to 7, and (7 + 2) / 4 gives 2.
std::uint32_t average(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum =
            ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        out |= ((sum + 2) / 4) << shift;
    }
    return out;
}

} // namespace

std::vector<std::uint32_t> MipLevels(const std::uint32_t* argb, int width, int height) {
    std::vector<std::uint32_t> levels;
    // A 1 x 1 picture has no level below it, so it yields an empty vector, as does a side that is
    // zero, negative or not a power of two.
    if (!argb || !powerOfTwo(width) || !powerOfTwo(height) || (width == 1 && height == 1)) return levels;
    std::size_t aboveAt = 0; // where the level above starts in levels (the first level's is the picture)
    for (int w = width, h = height; w > 1 || h > 1;) {
        const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        const std::size_t at = levels.size();
        // A 4 x 2 picture grows the vector to 2 pixels (2 x 1) and then to 3 (1 x 1).
        levels.resize(at + static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
        // The previous level's pointer is taken after resize because resize may reallocate the
        // storage and leave an older pointer dangling.
        const std::uint32_t* above = at == 0 ? argb : levels.data() + aboveAt; // after the resize moved it
        // On a side already 1, the offset is 0, so the same pixel is counted twice and a 2 x 1
        // pair is still averaged as four samples.
        const int dx = w > 1 ? 1 : 0, dy = h > 1 ? 1 : 0;
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // Source row y * 2 (or y when the height is 1) is found in the previous level,
                // whose row length is w.
                const std::uint32_t* row = above + static_cast<std::ptrdiff_t>(y * (dy + 1)) * w;
                const std::uint32_t* next = row + static_cast<std::ptrdiff_t>(dy) * w;
                const int left = x * (dx + 1);
                levels[at + static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
                       static_cast<std::size_t>(x)] =
                    average(row[left], row[left + dx], next[left], next[left + dx]);
            }
        aboveAt = at;
        w = nw;
        h = nh;
    }
    return levels;
}

} // namespace tivaro::scene
