#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// Loaders of the bitmap tags. Each registers a bitmap character under the
// tag's id; JPEG data is never decoded (a 1 x 1 placeholder stands in), and
// lossless pixels are decoded only when the movie loads bitmaps.
// DefineBits (6).
void define_bits_jpeg_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineBitsJPEG2 (21).
void define_bits_jpeg2_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineBitsJPEG3 (35): JPEG data and its alpha plane.
void define_bits_jpeg3_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineBitsLossless (20, RGB) and DefineBitsLossless2 (36, RGBA).
void define_bits_lossless_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// NativeImage (200): pixels in the render handler's own format, handed over
// as they are.
void define_native_image_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
