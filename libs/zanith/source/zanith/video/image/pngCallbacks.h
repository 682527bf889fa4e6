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
// Logs libpng's warnings (a chunk it skips, a limit it applies) at level 2.
void png_warning_fcn(png_structp png, png_const_charp message);
// A read structure with the engine's error and warning functions, bounded in
// what a file may make it allocate: sides of at most 16384 pixels, and no
// single allocation (a chunk is read whole) above 8 MiB, whatever length the
// file claims; a refused allocation is logged, and libpng skips the chunk or
// fails the read. Null when libpng cannot make one.
png_structp createPngReadStruct();

} // namespace video
} // namespace zanith
