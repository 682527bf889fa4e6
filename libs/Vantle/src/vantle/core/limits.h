#pragma once

#include <cstdint>

// Caps on what movie content may ask the player to allocate. Sizes read from
// a movie are checked against these before anything is made from them.
namespace vantle::limits {

// Longest side of an image, in pixels.
constexpr std::int32_t kImageSide = 8192;
// Most bytes of pixels one image may hold.
constexpr std::int64_t kImageBytes = std::int64_t(256) << 20;

// Longest walk over prototype, constructor or path links before a script
// lookup gives up as "not found".
constexpr std::int32_t kChainLinks = 1024;
// Most steps one top-level entry into scripts may take: action-script 2
// actions, version-3 instructions and native calls counted together.
constexpr std::int32_t kRunSteps = 1000000;
// Deepest nesting of script calls, both script versions together.
constexpr std::int32_t kCallDepth = 256;
// Most values on one version-3 call's operand stack, and most entries on its
// scope stack; code that pushes more ends the call.
constexpr std::int32_t kFrameStack = 1 << 20;
// Most elements of one script array; every index lies below it.
constexpr std::int32_t kArrayLength = 16777215;
// Deepest nesting of display objects (a movie's instantiation stops there);
// walks up and down the display tree rely on it.
constexpr std::int32_t kDisplayDepth = 256;
// How much placing one advance or goto of a sprite may do, its children's
// frames and the first frames of the sprites it places included; a placement
// counts its depth in the display tree plus one, as placing walks the tree up
// to its root. Sprites of a file that place one another several times over
// would otherwise multiply without end; a menu places a few hundred shallow
// characters.
constexpr std::int32_t kPlacementWorkPerRun = 65536;
// Within that, a run of a movie's sprites may place this much plus so much per
// byte of the movie's tags: a few bytes whose sprites place one another over
// and over would otherwise spend the whole budget in every frame, so that
// the work and the memory of a frame follow what the file holds.
constexpr std::int32_t kPlacementWorkBase = 1024;
constexpr std::int32_t kPlacementWorkPerByte = 32;

// The placement budget of one run of a movie with that many bytes of tags.
constexpr std::int32_t placementWork(std::int64_t movieBytes)
{
    const std::int64_t work = kPlacementWorkBase + kPlacementWorkPerByte * (movieBytes > 0 ? movieBytes : 0);
    return work < kPlacementWorkPerRun ? std::int32_t(work) : kPlacementWorkPerRun;
}
// Most bytes of samples one sound of a movie may expand to.
constexpr std::int64_t kSoundBytes = std::int64_t(256) << 20;
// Most bytes of one font file (outline or bitmap) read into memory.
constexpr std::int32_t kFontFileBytes = 64 << 20;
// Most glyphs of one bitmap-font file, and the longest side of its cells.
constexpr std::int32_t kBitmapFontGlyphs = 65536;
constexpr std::int32_t kBitmapFontCellSide = 4096;
// Most bytes of one style-sheet file read into memory.
constexpr std::int32_t kStyleSheetBytes = 1 << 20;
// Largest pixel size a glyph is made at; glyph keys hold the full size.
constexpr std::int32_t kGlyphPixelSize = 1024;
// Longest text a script may make, in bytes.
constexpr std::int32_t kStringBytes = 16 << 20;
// Bytes of text a script may copy for one step of its run budget.
constexpr std::int32_t kStringBytesPerStep = 1024;

} // namespace vantle::limits
