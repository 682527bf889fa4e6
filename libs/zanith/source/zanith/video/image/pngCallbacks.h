#pragma once

// The libpng glue the PNG loader and writer share: engine files as libpng's
// input and output, and the error function that logs and jumps back.

#include <png.h>

namespace zanith {
namespace video {

// Reads from the IReadFile that is the io pointer; a short read is "Read Error".
void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length);
// Writes to the IWriteFile that is the io pointer; a short write is "Write Error".
void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length);
// Engine files are flushed by their owner; libpng's default would treat the io
// pointer as a C stream.
void user_flush_data_fcn(png_structp png);
// Logs "PNG FATAL ERROR" with libpng's message and jumps to the armed point.
[[noreturn]] void png_fatal_error_fcn(png_structp png, png_const_charp message);

} // namespace video
} // namespace zanith
