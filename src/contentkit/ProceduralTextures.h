#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>

namespace contentkit {

// The pictures the content tool makes for surfaces, from a few numbers a
// readable source gives: a checker of tiles, courses of bricks in mortar, or
// grain around a base colour. Colours are 0xAARRGGBB.
enum class TexturePattern
{
    Checker,
    Brick,
    Noise,
};

struct TextureSpec
{
    TexturePattern pattern = TexturePattern::Checker;
    // Pixels a side, a power of two from 8 to 1024.
    std::uint32_t size = 64;
    // Checker: squares a side; brick: courses from top to bottom (bricks are
    // twice as long as they are high); noise: the grain's cells a side.
    std::uint32_t cells = 8;
    // Checker: the two squares; brick: the brick and the mortar; noise: the
    // base colour and the colour the grain blends toward.
    std::uint32_t first = 0xFFFFFFFF;
    std::uint32_t second = 0xFF000000;
    // Varies the bricks' shades and the grain; the same seed makes the same
    // picture.
    std::uint32_t seed = 1;

    // Whether the numbers make a picture: the size a power of two from 8 to
    // 1024, and 1 to size / 2 cells.
    bool Valid() const;
};

// size x size RGBA pixels, rows from the top; empty when the description is not
// valid.
Bytes TexturePixels(const TextureSpec& spec);

// The picture as a PNG file (RGBA, 8 bits a channel) through libpng; empty
// when the description is not valid or the encoder fails.
Bytes TexturePng(const TextureSpec& spec);

} // namespace contentkit
