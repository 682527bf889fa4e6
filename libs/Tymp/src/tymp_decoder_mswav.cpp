/*
 * Walks the chunks of a RIFF wave file into a header record and plays the sound through a
 * sub-decoder created from that record. A decoder holds one header for all its cursors: the first
 * cursor that gets a stream parses it, and later cursors find it ready. Each cursor on a wave file
 * then asks for a sub-decoder of its own and passes decode, seek and loop calls on to it. A cursor
 * without one still exists but delivers no data.
 */
#include "tymp_decoder_mswav.h"

#include "tymp_mswav_subdecoder.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <climits>
#include <cstring>

namespace tymp {
DecoderInterface* DecoderMSWavFactory(void*)
{
    return TympNew<DecoderMSWav>("DecoderMSWavFactory");
}

bool WaveHeaderInfo::IsWave() const
{
    return std::memcmp(riffId, "RIFF", 4) == 0 && std::memcmp(formType, "WAVE", 4) == 0;
}

namespace {
std::uint32_t WavU32(const unsigned char* p)
{
    // Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would
    // not fit a signed int. The bytes 44 AC 00 00 (hex) give 44,100.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t WavU16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// The stream's length in bytes, found by seeking to its end.
std::int64_t WavStreamLength(StreamCursorInterface* cursor)
{
    std::int64_t length = -1;
    if (cursor->Seek(0, 2) == 0)
        length = cursor->Tell();
    else if (cursor->Seek(-1, 2) == 0 && cursor->Tell() >= 0) // kinds whose end itself is no position
        length = std::int64_t(cursor->Tell()) + 1;
    // An unknown length becomes 0, so the chunk loop in ParseWaveHeader does not run and the
    // header stays as it was passed in.
    return length < 0 ? 0 : length;
}

bool SeekTo(StreamCursorInterface* cursor, std::int64_t position)
{
    return position >= 0 && position <= INT32_MAX && cursor->Seek(std::int32_t(position), 0) == 0;
}
}

bool ParseWaveHeader(StreamCursorInterface* cursor, WaveHeaderInfo& h)
{
    if (!cursor)
        return false;
    const std::int32_t saved = cursor->Tell();
    const std::int64_t length = WavStreamLength(cursor);
    std::int64_t position = 0;
    bool first = true;
    if (SeekTo(cursor, 0)) {
        // Every pass moves forward by at least one chunk header, and no chunk
        // may end beyond the stream: the loop ends on any file.
        while (position < length && !cursor->EndOfStream()) {
            // Chunks start at even positions: a 5-byte body at 20 ends at 25, and the next header
            // is read at 26.
            if ((position & 1) && !SeekTo(cursor, ++position))
                break;
            unsigned char chunk[8];
            if (cursor->Read(chunk, 8) != 8)
                break;
            position += 8;
            const std::uint32_t size = WavU32(chunk + 4);
            if (std::memcmp(chunk, "RIFF", 4) == 0) {
                std::memcpy(h.riffId, chunk, 4);
                h.riffSize = size;
                // A RIFF chunk is entered, not skipped: only its form type is consumed, and the
                // next pass reads the first chunk inside it.
                if (cursor->Read(h.formType, 4) != 4)
                    break;
                position += 4;
                first = false;
                continue;
            }
            const bool wasFirst = first;
            first = false;
            const std::int64_t body = position;
            const std::int64_t end = body + std::int64_t(size);
            // A body cut off by the end of the stream counts with the bytes really there: 1,000
            // declared bytes at 44 in a stream of 544 give 500. The chunk is still recorded, and
            // the loop ends after it.
            const std::int64_t present = (end > length ? length : end) - body;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                std::memcpy(h.fmtId, chunk, 4);
                h.fmtSize = size;
                unsigned char format[16] = {};
                // A chunk shorter than its 16 format bytes describes no format.
                if (size >= 16 && cursor->Read(format, 16) == 16) {
                    h.formatTag = WavU16(format);
                    h.channels = WavU16(format + 2);
                    h.sampleRate = WavU32(format + 4);
                    h.avgBytesPerSecond = WavU32(format + 8);
                    h.blockAlign = WavU16(format + 12);
                    h.bitsPerSample = WavU16(format + 14);
                    h.fmtBodyPosition = body;
                } else {
                    h.formatTag = h.channels = h.blockAlign = h.bitsPerSample = 0;
                    h.sampleRate = h.avgBytesPerSecond = 0;
                    h.fmtBodyPosition = -1;
                }
            } else if (std::memcmp(chunk, "fact", 4) == 0) {
                std::memcpy(h.factId, chunk, 4);
                h.factSize = size;
                unsigned char frames[4] = {};
                h.factFrames = size >= 4 && cursor->Read(frames, 4) == 4 ? WavU32(frames) : 0;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                std::memcpy(h.dataId, chunk, 4);
                h.dataSize = size;
                // The cap bounds the memory that a file of many tiny chunks can claim. dataId and
                // dataSize are set even when the chunk is not listed.
                if (h.dataChunks.size() < kMaxWaveDataChunks && body - 8 <= INT32_MAX) {
                    WaveDataChunk node;
                    node.offset = std::uint32_t(body - 8);
                    node.size = std::uint32_t(present);
                    h.dataChunks.push_back(node);
                }
            }
            // If the very first chunk is not RIFF, it is read and the walk stops there, so IsWave
            // stays false.
            if (end > length || wasFirst)
                break;
            position = end;
            if (!SeekTo(cursor, position))
                break;
        }
    }
    if (saved >= 0)
        cursor->Seek(saved, 0);
    // True says that the walk was made, not that a wave was found; the caller checks IsWave.
    return true;
}

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return TympNew<DecoderMSWavCursor>("CreateNewCursor", this, streamCursor);
}

void DecoderMSWav::DestroyCursor(DecoderCursorInterface* cursor)
{
    TympDelete(cursor);
}

DecoderMSWavCursor::DecoderMSWavCursor(DecoderMSWav* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor), m_header(&decoder->GetHeader())
{
    if (decoder->IsHeaderPending()) {
        WaveHeaderInfo parsed;
        if (!ParseWaveHeader(streamCursor, parsed))
            return;
        // The record is filled aside and moved in whole. m_header points at the decoder's member,
        // so it sees the new contents.
        decoder->GetHeader() = std::move(parsed);
        decoder->SetHeaderPending(false);
    }
    if (!m_header->IsWave())
        return;
    m_subDecoder = TympMSWavSubDecoder::Create(streamCursor, m_header);
    if (m_subDecoder)
        m_trackParams = m_subDecoder->GetTrackParams();
}

DecoderMSWavCursor::~DecoderMSWavCursor()
{
    TympDelete(m_subDecoder);
}

std::int32_t DecoderMSWavCursor::Decode(void* buffer, std::int32_t bytes)
{
    return m_subDecoder ? m_subDecoder->Decode(buffer, bytes) : 0;
}

bool DecoderMSWavCursor::HasData()
{
    return m_subDecoder && m_subDecoder->HasData();
}

std::int32_t DecoderMSWavCursor::Seek(std::int32_t frame)
{
    return m_subDecoder ? m_subDecoder->Seek(frame) : -1;
}

void DecoderMSWavCursor::SetLoop(bool loop)
{
    if (m_subDecoder)
        m_subDecoder->SetLoop(loop);
}
}
