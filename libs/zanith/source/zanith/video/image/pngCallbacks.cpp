/*
 * Lets libpng read and write through engine file objects and caps what a PNG may make it allocate.
 * The file callbacks recover their file from the io pointer, and a failed transfer goes through
 * png_error, which does not return. Structures from createPngReadStruct report through the fatal
 * error function here.
 */
#include "zanith/video/image/pngCallbacks.h"

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"

#include <cstdlib>

namespace zanith {
namespace video {

void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
    // The upper bound comes first because a larger length would turn negative in the cast:
    // 0xFFFFFFFF would become -1 and could match an error result.
    if (length > 0x7FFFFFFF || file->read(data, png_uint_32(length)) != std::int32_t(length))
        png_error(png, "Read Error");
}

void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || file->write(data, png_uint_32(length)) != std::int32_t(length))
        png_error(png, "Write Error");
}

void user_flush_data_fcn(png_structp) {}

void png_warning_fcn(png_structp, png_const_charp message)
{
    os::Printer::log("PNG WARNING", message ? message : "", 2);
}

namespace {

// No texture of the game comes near these; a small hostile file cannot ask
// for gigabytes.
constexpr png_uint_32 PngCallbacksMaxSide = 16384;
constexpr png_alloc_size_t MaxAllocation = 8u << 20;

png_voidp boundedMalloc(png_structp, png_alloc_size_t size)
{
    // Exactly 8388608 bytes still pass; one more is refused.
    if (size > MaxAllocation) {
        os::Printer::logf(2, "PNG: refused to allocate %llu bytes for a chunk (limit %llu)",
                          static_cast<unsigned long long>(size), static_cast<unsigned long long>(MaxAllocation));
        return nullptr;
    }
    return std::malloc(size);
}

void boundedFree(png_structp, png_voidp block) { std::free(block); }

} // namespace

png_structp createPngReadStruct()
{
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, png_fatal_error_fcn, png_warning_fcn,
                                               nullptr, boundedMalloc, boundedFree);
    if (png) {
        png_set_user_limits(png, PngCallbacksMaxSide, PngCallbacksMaxSide);
        // libpng gets the same cap as boundedMalloc, so its own chunk check and the allocator
        // agree.
        png_set_chunk_malloc_max(png, MaxAllocation);
    }
    return png;
}

void png_fatal_error_fcn(png_structp png, png_const_charp message)
{
    os::Printer::log("PNG FATAL ERROR", message ? message : "", 3);
    // The caller must have armed setjmp on this structure, since control does not come back here.
    png_longjmp(png, 1);
}

} // namespace video
} // namespace zanith
