#pragma once

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <csetjmp>
#include <cstdint>

#include <jpeglib.h>

namespace zanith {
namespace io {
class IWriteFile;
}
namespace video {

// A libjpeg decompressor over a block of bytes that the caller owns and keeps
// alive, with an error manager that turns library errors into a logged
// "JPEG FATAL ERROR" and a false result, and a memory source that ends a
// truncated block with an end-of-image marker. Valid once the header was read.
class SJPEGDecoder
{
public:
    // quiet keeps library messages out of the log (a first attempt that may be retried).
    SJPEGDecoder(const void* data, std::size_t size, bool quiet = false);
    ~SJPEGDecoder();
    SJPEGDecoder(const SJPEGDecoder&) = delete;
    SJPEGDecoder& operator=(const SJPEGDecoder&) = delete;

    bool isValid() const { return m_data != nullptr; }
    jpeg_decompress_struct& getInfo() { return m_info; }

    // Starts decompression with the output settings already made in the info,
    // reads every scan line into rows (one pointer per output row, each at
    // least rowBytes long) and finishes. False, after the error was logged,
    // when the library fails or the output would not fit the rows given.
    bool decode(std::uint8_t* const* rows, std::uint32_t rowCount, std::uint64_t rowBytes);

private:
    struct SSource
    {
        jpeg_source_mgr pub;
    };

    struct SErrorManagerHolder;

    const void* m_data;
    SErrorManagerHolder* m_error;
    jpeg_decompress_struct m_info;
    SSource m_source;
};

// Encodes an image of RGB rows as a baseline JPEG into a file through a
// 4096-byte buffer. row(context, y, out) fills one row of width × 3 bytes.
// False, after "JPEG FATAL ERROR" was logged, when the library fails or a
// write comes up short.
bool encodeJPEG(io::IWriteFile* file, std::uint32_t width, std::uint32_t height, int quality,
                bool (*row)(void* context, std::uint32_t y, std::uint8_t* out), void* context);

} // namespace video
} // namespace zanith
