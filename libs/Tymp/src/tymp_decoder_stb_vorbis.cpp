#include "tymp_decoder_stb_vorbis.h"

#include "tymp_new.h"
#include "tymp_stream_interface.h"
#include "tymp_vorbis_file_reader.h"

#include <climits>
#include <cstdio>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tymp {
namespace {
// The longest sound a stream may claim: more than 2^16 samples per coded byte
// is no real Vorbis stream.
constexpr std::int64_t kMaxVorbisSamplesPerByte = 1 << 16;
// All of stb_vorbis's memory for one stream comes from an arena of this size.
// Real streams need a few hundred kilobytes at most; a hostile setup header can
// declare codebooks whose tables would take gigabytes and minutes to build, and
// is refused once it outgrows the arena. Untouched pages cost nothing.
constexpr std::size_t kArenaBytes = std::size_t(2) << 20;

// A glibc cookie stream over the stream cursor: stb_vorbis's getc, fread, ftell
// and fseek arrive at the adapters below (ftell as a seek of 0 from here).
ssize_t CookieRead(void* cookie, char* buffer, std::size_t size)
{
    return ssize_t(DecoderStbVorbisCursor::ReadBlock(buffer, 1, size, static_cast<StreamCursorInterface*>(cookie)));
}

int CookieSeek(void* cookie, off64_t* offset, int whence)
{
    auto* cursor = static_cast<StreamCursorInterface*>(cookie);
    if (*offset < INT32_MIN || *offset > INT32_MAX)
        return -1;
    if (DecoderStbVorbisCursor::SeekStream(cursor, long(*offset), whence) != 0)
        return -1;
    *offset = DecoderStbVorbisCursor::Tell(cursor);
    return *offset < 0 ? -1 : 0;
}

int CookieClose(void* cookie)
{
    return DecoderStbVorbisCursor::Close(static_cast<StreamCursorInterface*>(cookie));
}

// stb_vorbis sizes its comment tables from the comment header without checking
// them against the packet, and a failed allocation there crashes it. The comment
// header is read here first, the way stb_vorbis walks the pages (the first page
// holds the identification header; the comment packet starts on the next page
// and is laced across pages; no checksum is tested), and its lengths must fit
// the packet.
class CommentHeaderCheck {
public:
    explicit CommentHeaderCheck(StreamCursorInterface* cursor) : m_cursor(cursor) {}

    bool Sound()
    {
        m_cursor->Seek(0, 0);
        if (!SkipFirstPage() || !StartPage())
            return false;
        unsigned char kind = 0;
        if (!Byte(kind) || kind != 3)
            return false;
        for (int i = 0; i < 6; ++i)
            if (!Byte(kind))
                return false;
        std::uint32_t length = 0;
        if (!Word(length) || !Skip(length))
            return false;
        std::uint32_t count = 0;
        if (!Word(count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Word(length) || !Skip(length))
                return false;
        return true;
    }

private:
    bool Read(unsigned char* buffer, std::int32_t bytes) { return m_cursor->Read(buffer, bytes) == bytes; }

    // A page header: capture pattern, version 0, and its segment table.
    bool PageHeader(std::uint8_t* segments, int& count)
    {
        unsigned char header[27];
        if (!Read(header, 27) || header[0] != 'O' || header[1] != 'g' || header[2] != 'g' || header[3] != 'S' ||
            header[4] != 0)
            return false;
        count = header[26];
        return count == 0 || Read(segments, count);
    }

    bool SkipFirstPage()
    {
        std::uint8_t segments[255];
        int count = 0;
        if (!PageHeader(segments, count))
            return false;
        std::int32_t body = 0;
        for (int i = 0; i < count; ++i)
            body += segments[i];
        return m_cursor->Seek(body, 1) == 0;
    }

    bool StartPage()
    {
        if (!PageHeader(m_segments, m_segmentCount))
            return false;
        m_nextSegment = 0;
        m_inSegment = 0;
        return true;
    }

    // Makes at least one byte of the packet available; false at its end.
    bool Ready()
    {
        while (m_inSegment == 0) {
            if (m_lastSegment)
                return false;
            if (m_nextSegment >= m_segmentCount) {
                if (++m_pages > kMaxPages || !StartPage())
                    return false;
                continue;
            }
            m_inSegment = m_segments[m_nextSegment++];
            if (m_inSegment < 255)
                m_lastSegment = true;
            if (m_inSegment == 0)
                return false;
        }
        return true;
    }

    bool Byte(unsigned char& value)
    {
        if (!Ready() || !Read(&value, 1))
            return false;
        --m_inSegment;
        return true;
    }

    bool Word(std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char b = 0;
            if (!Byte(b))
                return false;
            value |= std::uint32_t(b) << (8 * i);
        }
        return true;
    }

    bool Skip(std::uint32_t bytes)
    {
        while (bytes > 0) {
            if (!Ready())
                return false;
            const std::uint32_t step = bytes < std::uint32_t(m_inSegment) ? bytes : std::uint32_t(m_inSegment);
            if (m_cursor->Seek(std::int32_t(step), 1) != 0)
                return false;
            m_inSegment -= std::int32_t(step);
            bytes -= step;
        }
        return true;
    }

    static constexpr int kMaxPages = 1 << 16;
    StreamCursorInterface* m_cursor;
    std::uint8_t m_segments[255] = {};
    int m_segmentCount = 0;
    int m_nextSegment = 0;
    std::int32_t m_inSegment = 0;
    bool m_lastSegment = false;
    int m_pages = 0;
};

bool CommentHeaderIsSound(StreamCursorInterface* cursor)
{
    const bool sound = CommentHeaderCheck(cursor).Sound();
    cursor->Seek(0, 0);
    return sound;
}

std::int64_t VorbisStreamLength(StreamCursorInterface* cursor)
{
    const std::int32_t saved = cursor->Tell();
    std::int64_t length = 0;
    if (cursor->Seek(0, 2) == 0)
        length = cursor->Tell();
    else if (cursor->Seek(-1, 2) == 0)
        length = std::int64_t(cursor->Tell()) + 1;
    cursor->Seek(saved < 0 ? 0 : saved, 0);
    return length < 0 ? 0 : length;
}
}

DecoderInterface* DecoderStbVorbisFactory(void*)
{
    return TympNew<DecoderStbVorbis>("DecoderStbVorbisFactory");
}

DecoderCursorInterface* DecoderStbVorbis::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return TympNew<DecoderStbVorbisCursor>("CreateNewCursor", this, streamCursor);
}

void DecoderStbVorbis::DestroyCursor(DecoderCursorInterface* cursor)
{
    TympDelete(cursor);
}

int DecoderStbVorbisCursor::ReadByte(StreamCursorInterface* cursor)
{
    unsigned char byte = 0;
    if (!cursor || cursor->Read(&byte, 1) != 1)
        return EOF;
    return byte;
}

std::size_t DecoderStbVorbisCursor::ReadBlock(void* buffer, std::size_t size, std::size_t count,
                                              StreamCursorInterface* cursor)
{
    if (!cursor || size == 0)
        return 0;
    std::size_t bytes = size * count;
    if (count != 0 && bytes / count != size)
        return 0;
    if (bytes > std::size_t(INT32_MAX))
        bytes = std::size_t(INT32_MAX) / size * size;
    std::int32_t got = cursor->Read(buffer, std::int32_t(bytes));
    return got > 0 ? std::size_t(got) / size : 0;
}

long DecoderStbVorbisCursor::Tell(StreamCursorInterface* cursor)
{
    return cursor ? cursor->Tell() : -1;
}

int DecoderStbVorbisCursor::SeekStream(StreamCursorInterface* cursor, long offset, int origin)
{
    if (!cursor)
        return -1;
    // A C seek from the end adds the offset; the cursor counts back from it.
    if (origin == SEEK_END)
        return cursor->Seek(std::int32_t(-offset), 2);
    return cursor->Seek(std::int32_t(offset), origin == SEEK_CUR ? 1 : 0);
}

int DecoderStbVorbisCursor::Close(StreamCursorInterface*)
{
    return 0; // the stream cursor belongs to the engine
}

DecoderStbVorbisCursor::DecoderStbVorbisCursor(DecoderStbVorbis* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor)
{
    if (!streamCursor)
        return;
    const std::int64_t bytes = VorbisStreamLength(streamCursor);
    const std::int32_t start = streamCursor->Tell();
    const bool headerSound = CommentHeaderIsSound(streamCursor);
    streamCursor->Seek(start < 0 ? 0 : start, 0);
    if (!headerSound)
        return;
    cookie_io_functions_t io{&CookieRead, nullptr, &CookieSeek, &CookieClose};
    m_file = fopencookie(streamCursor, "rb", io);
    if (!m_file)
        return;
    m_arena = static_cast<char*>(TYMP_ALLOC(kArenaBytes, "DecoderStbVorbisCursor"));
    if (!m_arena)
        return;
    const stb_vorbis_alloc arena{m_arena, int(kArenaBytes)};
    int error = 0;
    m_vorbis = stb_vorbis_open_file(m_file, 0, &error, &arena);
    if (!m_vorbis)
        return;
    const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
    const std::int64_t samples = stb_vorbis_stream_length_in_samples(m_vorbis);
    // Lengths come from the file: refuse what the coded bytes cannot hold.
    if (info.channels < 1 || samples > INT32_MAX || samples > bytes * kMaxVorbisSamplesPerByte ||
        info.sample_rate > unsigned(INT32_MAX)) {
        stb_vorbis_close(m_vorbis);
        m_vorbis = nullptr;
        return;
    }
    std::int32_t frames = std::int32_t(samples);
    std::int32_t channels = info.channels;
    // More than two channels: stb_vorbis, which accepted the headers within
    // its arena, does not decode every layout of them right (see
    // VorbisFileReader); libvorbisfile decodes them, mixed down to stereo.
    if (channels > 2) {
        stb_vorbis_close(m_vorbis);
        m_vorbis = nullptr;
        TympFree(m_arena);
        m_arena = nullptr;
        std::fclose(m_file);
        m_file = nullptr;
        m_multichannel = TympNew<VorbisFileReader>("DecoderStbVorbisCursor");
        if (!m_multichannel || !m_multichannel->Open(streamCursor) || m_multichannel->GetFrames() > INT32_MAX ||
            m_multichannel->GetFrames() > bytes * kMaxVorbisSamplesPerByte) {
            TympDelete(m_multichannel);
            m_multichannel = nullptr;
            return;
        }
        frames = std::int32_t(m_multichannel->GetFrames());
        channels = 2;
    }
    m_trackParams.channels = channels;
    m_trackParams.sampleRate = std::int32_t(info.sample_rate);
    m_trackParams.bitsPerSample = 16;
    m_trackParams.sampleFrames = frames;
}

DecoderStbVorbisCursor::~DecoderStbVorbisCursor()
{
    if (m_vorbis)
        stb_vorbis_close(m_vorbis);
    TympDelete(m_multichannel);
    TympFree(m_arena);
    if (m_file)
        std::fclose(m_file);
}

std::int32_t DecoderStbVorbisCursor::Decode(void* buffer, std::int32_t bytes)
{
    if ((!m_vorbis && !m_multichannel) || !buffer || bytes < 1)
        return 0;
    const std::int32_t channels = m_trackParams.channels;
    const std::int32_t frameBytes = channels * 2;
    // No room for a whole frame: nothing now, which is not the end.
    if (bytes < frameBytes)
        return 0;
    const int frames = m_multichannel
                           ? m_multichannel->ReadStereo(static_cast<std::int16_t*>(buffer), bytes / frameBytes)
                           : stb_vorbis_get_samples_short_interleaved(m_vorbis, channels, static_cast<short*>(buffer),
                                                                      (bytes / frameBytes) * channels);
    const std::int32_t n = frames > 0 ? frames : 0;
    m_currentFrame += n;
    if (n > 0 && m_currentFrame != m_trackParams.sampleFrames)
        return n * frameBytes;
    if (m_loop) {
        Seek(0);
        return n * frameBytes;
    }
    if (n == 0)
        m_end = true;
    return n * frameBytes;
}

std::int32_t DecoderStbVorbisCursor::Seek(std::int32_t frame)
{
    if ((!m_vorbis && !m_multichannel) || frame != 0)
        return -1;
    if (m_multichannel ? !m_multichannel->Rewind() : !stb_vorbis_seek_start(m_vorbis))
        return -1;
    m_currentFrame = 0;
    return 0;
}

bool DecoderStbVorbisCursor::HasData()
{
    if (!m_streamCursor || m_end)
        return false;
    if (m_currentFrame < m_trackParams.sampleFrames)
        return true;
    if (!m_loop)
        return false;
    Seek(0);
    return m_currentFrame < m_trackParams.sampleFrames;
}
}
