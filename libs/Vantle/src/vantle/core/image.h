#pragma once

#include <cstdint>

// Making images from sizes that come from movies, and writing them out.
namespace vantle {

class ImageAlpha;
class ImageRGB;
class ImageRGBA;

// New images of the given size (delete releases them), or null with a log line
// when a side is negative or above limits::kImageSide, or the pixels would
// take more than limits::kImageBytes.
ImageRGB* createImageRGB(std::int32_t width, std::int32_t height);
ImageRGBA* createImageRGBA(std::int32_t width, std::int32_t height);
ImageAlpha* createImageAlpha(std::int32_t width, std::int32_t height);

// Receives count bytes for the handle; answers the bytes it took.
using WriteCallback = int (*)(const void* bytes, int count, void* handle);
// An uncompressed 32-bit true-colour TGA file (origin at the bottom left), the
// pixels in the image's own byte order.
void writeTga(WriteCallback write, void* handle, const ImageRGBA& image);

// JPEG decoding is not part of this player: always null.
ImageRGB* readJpeg(const char* fileName);

} // namespace vantle
