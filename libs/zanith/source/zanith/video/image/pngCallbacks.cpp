#include "zanith/video/image/pngCallbacks.h"

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace video {

void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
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

void png_fatal_error_fcn(png_structp png, png_const_charp message)
{
    os::Printer::log("PNG FATAL ERROR", message ? message : "", 3);
    png_longjmp(png, 1);
}

} // namespace video
} // namespace zanith
