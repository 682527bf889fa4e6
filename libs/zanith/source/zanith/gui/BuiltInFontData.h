#pragma once

#include <cstdint>

namespace zanith {
namespace gui {

// The built-in font's image: a Windows bitmap in the bitmap-font image form,
// made at build time from the font's text-art table.
extern const std::uint8_t BuiltInFontData[];
extern const std::uint32_t BuiltInFontDataSize;

} // namespace gui
} // namespace zanith
