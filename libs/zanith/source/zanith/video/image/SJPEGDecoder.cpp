/*
 * Runs libjpeg over a memory block for decoding and into a write file for encoding, and turns
 * library errors into false results. The constructor installs the error manager and source and
 * reads the header; the caller may then adjust the info before decode produces the rows. The
 * constructor, decode and encodeJPEG each set a jump point before the library calls that can fail,
 * because errorExit jumps to the one stored last.
 */
#include "zanith/video/image/SJPEGDecoder.h"

#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <jerror.h>

namespace zanith {
namespace video {

namespace {

// pub has to stay the first member: the library keeps only a pointer to it, and the callbacks cast
// that pointer back to reach jump and quiet.
struct SErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool quiet = false;
};

// The library's standard warning handler comes here too, so a logged message does not by itself
// mean that the operation ended.
void outputMessage(j_common_ptr info)
{
    if (reinterpret_cast<SErrorManager*>(info->err)->quiet)
        return;
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    os::Printer::log("JPEG FATAL ERROR", text, 3);
}

// Ends the operation in progress instead of the program: back to the jump
// point that the operation set before calling the library.
[[noreturn]] void errorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<SErrorManager*>(info->err)->jump, 1);
}

void installErrorManager(SErrorManager& error)
{
    // This call fills in every handler, so the replacements have to come after it.
    jpeg_std_error(&error.pub);
    error.pub.error_exit = errorExit;
    error.pub.output_message = outputMessage;
}

// The constructor hands over the whole block at once, which leaves nothing to prepare or release.
void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// Called only when the block is used up: a truncated file ends like a whole one.
boolean fillInputBuffer(j_decompress_ptr info)
{
    // Static, because the library goes on reading these bytes after the function has returned.
    static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Limited to what is left: skipping 500 bytes with 200 in the buffer leaves 0, and the next
    // read gets the end marker from fillInputBuffer.
    const std::size_t skipped = std::min<std::size_t>(static_cast<std::size_t>(count), source->bytes_in_buffer);
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

constexpr std::size_t DestinationSize = 4096;

struct SDestination
{
    jpeg_destination_mgr pub;
    io::IWriteFile* file;
    JOCTET buffer[DestinationSize];
};

void initDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<SDestination*>(info->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = DestinationSize;
}

// The library calls this when the buffer is full and does not keep free_in_buffer current for it,
// so the whole buffer is written whatever that field says.
boolean emptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<SDestination*>(info->dest);
    if (destination->file->write(destination->buffer, DestinationSize) != static_cast<std::int32_t>(DestinationSize))
        ERREXIT(info, JERR_FILE_WRITE);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = DestinationSize;
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<SDestination*>(info->dest);
    // Only the used part is written: with 4000 bytes still free, that is 96.
    const std::size_t size = DestinationSize - destination->pub.free_in_buffer;
    if (size && destination->file->write(destination->buffer, static_cast<std::uint32_t>(size)) !=
                    static_cast<std::int32_t>(size))
        ERREXIT(info, JERR_FILE_WRITE);
}

} // namespace

struct SJPEGDecoder::SErrorManagerHolder : SErrorManager
{
};

SJPEGDecoder::SJPEGDecoder(const void* data, std::size_t size, bool quiet)
    : m_data(data), m_error(new SErrorManagerHolder())
{
    // Zeroed before the jump point is set, so that destroying the info also works when its
    // creation fails.
    std::memset(&m_info, 0, sizeof m_info);
    installErrorManager(*m_error);
    m_error->quiet = quiet;
    m_info.err = &m_error->pub;
    if (setjmp(m_error->jump)) {
        jpeg_destroy_decompress(&m_info);
        // Marks the object as not valid, which makes decode refuse it. The destructor destroys the
        // info a second time, which libjpeg allows.
        m_data = nullptr;
        return;
    }
    jpeg_create_decompress(&m_info);
    m_source.pub.init_source = initSource;
    m_source.pub.fill_input_buffer = fillInputBuffer;
    m_source.pub.skip_input_data = skipInputData;
    m_source.pub.resync_to_restart = jpeg_resync_to_restart;
    m_source.pub.term_source = termSource;
    m_source.pub.next_input_byte = static_cast<const JOCTET*>(data);
    m_source.pub.bytes_in_buffer = data ? size : 0;
    m_info.src = &m_source.pub;
    jpeg_read_header(&m_info, TRUE);
}

SJPEGDecoder::~SJPEGDecoder()
{
    jpeg_destroy_decompress(&m_info);
    delete m_error;
}

bool SJPEGDecoder::decode(std::uint8_t* const* rows, std::uint32_t rowCount, std::uint64_t rowBytes)
{
    if (!m_data)
        return false;
    m_error->quiet = false;
    // The constructor's jump point ended with its stack frame, so a new one is needed before the
    // library is called again.
    if (setjmp(m_error->jump)) {
        jpeg_abort_decompress(&m_info);
        return false;
    }
    jpeg_start_decompress(&m_info);
    // The output size is final only after the start call, since it depends on the caller's
    // settings. A width of 100 with 3 components needs rowBytes of at least 300.
    if (m_info.output_height > rowCount ||
        std::uint64_t(m_info.output_width) * std::uint64_t(m_info.output_components) > rowBytes) {
        os::Printer::log("JPEG FATAL ERROR", "decoded rows do not fit the image", 3);
        jpeg_abort_decompress(&m_info);
        return false;
    }
    // One call may deliver fewer rows than asked for, so each pass continues at output_scanline,
    // the number of rows finished so far.
    while (m_info.output_scanline < m_info.output_height) {
        const JDIMENSION read =
            jpeg_read_scanlines(&m_info, const_cast<JSAMPARRAY>(reinterpret_cast<const JSAMPROW*>(rows)) +
                                             m_info.output_scanline,
                                m_info.output_height - m_info.output_scanline);
        if (read == 0) {
            jpeg_abort_decompress(&m_info);
            return false;
        }
    }
    jpeg_finish_decompress(&m_info);
    return true;
}

bool encodeJPEG(io::IWriteFile* file, std::uint32_t width, std::uint32_t height, int quality,
                bool (*row)(void* context, std::uint32_t y, std::uint8_t* out), void* context)
{
    if (!file || !width || !height || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    // Created before the jump point because longjmp runs no destructors; on an error the vector is
    // still released by the ordinary return.
    std::vector<std::uint8_t> rowBuffer(std::size_t(width) * 3);
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    SErrorManager error;
    installErrorManager(error);
    info.err = &error.pub;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // Taken from the library's permanent pool, so jpeg_destroy_compress frees it on each way out.
    auto* destination = static_cast<SDestination*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(SDestination)));
    destination->pub.init_destination = initDestination;
    destination->pub.empty_output_buffer = emptyOutputBuffer;
    destination->pub.term_destination = termDestination;
    destination->file = file;
    info.dest = &destination->pub;

    info.image_width = width;
    info.image_height = height;
    // The colour space must be set before jpeg_set_defaults, which derives the stored one from it,
    // and the quality afterwards, because the defaults set the quantization tables as well.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality ? quality : 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        if (!row(context, info.next_scanline, rowBuffer.data())) {
            jpeg_destroy_compress(&info);
            return false;
        }
        JSAMPROW rows[1] = {rowBuffer.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes the rest of the buffer through termDestination, so a short write can still jump back
    // to the error branch here.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace video
} // namespace zanith
