/*
 * Decodes Musepack streams through the mpc_demux library into interleaved 16-bit samples. The
 * library pulls its bytes through the Reader callbacks, which forward to the engine's stream
 * cursor, and decodes one frame at a time into a float buffer. Decode hands that buffer out in
 * pieces of the size the caller asks for, so frames left over from one call open the next. The
 * current frame, the read index and the buffered count must move together: Deliver advances the
 * first two, while GoesOn and Seek reset the buffer after a jump. A null demuxer marks a cursor
 * that failed to open, and Decode, Seek and HasData test for it.
 */
#include "tymp_decoder_mpc8.h"

#include "tymp_native_subdecoder.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <climits>

namespace tymp {
namespace {
// A generous ceiling on declared length: a 1000-byte stream may claim up to 65,536,000 frames.
constexpr std::int64_t kMaxMpcSamplesPerByte = 1 << 16;
constexpr std::int32_t kMaxChannels = 2; // the sample buffer holds 1,152 frames of at most 4 floats

StreamCursorInterface* CursorOf(mpc_reader* reader)
{
    return reader ? static_cast<StreamCursorInterface*>(reader->data) : nullptr;
}
}

DecoderInterface* DecoderMPC8Factory(void* params)
{
    return TympNew<DecoderMPC8>("DecoderMPC8Factory", static_cast<const int*>(params));
}

DecoderCursorInterface* DecoderMPC8::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return TympNew<DecoderMPC8Cursor>("CreateNewCursor", this, streamCursor);
}

void DecoderMPC8::DestroyCursor(DecoderCursorInterface* cursor)
{
    TympDelete(cursor);
}

mpc_int32_t DecoderMPC8Cursor::ReaderRead(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor ? cursor->Read(buffer, size) : 0;
}

mpc_bool_t DecoderMPC8Cursor::ReaderSeek(mpc_reader* reader, mpc_int32_t offset)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    // The stream cursor answers 0 for success, while the library expects a true value.
    return cursor && cursor->Seek(offset, 0) == 0;
}

mpc_int32_t DecoderMPC8Cursor::ReaderTell(mpc_reader* reader)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor ? cursor->Tell() : 0;
}

// The size of the stream the cursor reads, found by seeking to its end (stream
// cursors do not know their stream).
mpc_int32_t DecoderMPC8Cursor::ReaderGetSize(mpc_reader* reader)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    if (!cursor)
        return 0;
    // The library may ask for the size in the middle of reading, so the position is put back
    // before returning.
    const std::int32_t saved = cursor->Tell();
    std::int64_t size = 0;
    if (cursor->Seek(0, 2) == 0)
        size = cursor->Tell();
    else if (cursor->Seek(-1, 2) == 0)
        size = std::int64_t(cursor->Tell()) + 1;
    cursor->Seek(saved < 0 ? 0 : saved, 0);
    return mpc_int32_t(size < 0 ? 0 : size);
}

mpc_bool_t DecoderMPC8Cursor::ReaderCanSeek(mpc_reader*)
{
    return 1;
}

// Full scale is asymmetric: -1.0 becomes -32768, while 1.0 would be 32768 and is held at 32767.
std::int16_t DecoderMPC8Cursor::ToSample(float value)
{
    // The library's one conversion: toward zero, NaN to 0, saturating.
    return std::int16_t(std::clamp<std::int32_t>(TympNativeSubDecoder::SaturatingFloatToInt(value * 32768.0f),
                                                 -32768, 32767));
}

DecoderMPC8Cursor::DecoderMPC8Cursor(DecoderMPC8* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor)
{
    // The callbacks and the cursor must be in place before mpc_demux_init, which already reads the
    // stream's header through them.
    m_reader.read = &ReaderRead;
    m_reader.seek = &ReaderSeek;
    m_reader.tell = &ReaderTell;
    m_reader.get_size = &ReaderGetSize;
    m_reader.canseek = &ReaderCanSeek;
    m_reader.data = streamCursor;
    m_samples = static_cast<float*>(TYMP_ALLOC(MPC_DECODER_BUFFER_LENGTH * sizeof(float), "DecoderMPC8Cursor"));
    if (!m_samples || !streamCursor)
        return;
    m_demux = mpc_demux_init(&m_reader);
    if (!m_demux)
        return;
    mpc_streaminfo info;
    mpc_demux_get_info(m_demux, &info);
    const std::int64_t bytes = ReaderGetSize(&m_reader);
    // The count is kept in 64 unsigned bits until it has passed the checks below; narrowing it
    // earlier could turn a huge length into a plausible one.
    const std::uint64_t samples = info.samples;
    // More channels than the buffer holds, or a length the coded bytes cannot
    // hold, is no sound to play.
    if (info.channels < 1 || info.channels > std::uint32_t(kMaxChannels) || samples > std::uint64_t(INT32_MAX) ||
        std::int64_t(samples) > bytes * kMaxMpcSamplesPerByte || info.sample_freq > std::uint32_t(INT32_MAX)) {
        // Closing the demuxer and clearing the pointer makes later calls treat the cursor as
        // unopened and keeps the destructor from closing it twice.
        mpc_demux_exit(m_demux);
        m_demux = nullptr;
        return;
    }
    m_trackParams.channels = std::int32_t(info.channels);
    // A positive rate set on the decoder overrides the one in the stream; the frame count is not
    // rescaled.
    m_trackParams.sampleRate =
        decoder->GetSampleRate() > 0 ? decoder->GetSampleRate() : std::int32_t(info.sample_freq);
    // Matches the 16-bit samples that Deliver writes, not the precision of the coded sound.
    m_trackParams.bitsPerSample = 16;
    m_trackParams.sampleFrames = std::int32_t(samples);
}

DecoderMPC8Cursor::~DecoderMPC8Cursor()
{
    if (m_demux)
        mpc_demux_exit(m_demux);
    TympFree(m_samples);
}

// Tells whether there is more to play, and does the loop's jump itself. At the end of a looping
// sound it seeks to frame 0 and empties the buffer; without looping, or when the seek fails, it
// answers false.
bool DecoderMPC8Cursor::GoesOn()
{
    if (m_currentFrame != m_trackParams.sampleFrames)
        return true;
    if (!m_loop)
        return false;
    m_status = mpc_demux_seek_sample(m_demux, 0);
    if (m_status != MPC_STATUS_OK)
        return false;
    m_currentFrame = 0;
    m_framesInBuffer = 0;
    m_readIndex = 0;
    return true;
}

// Copies at most what the buffer still holds, so the caller may get less than it wanted: with 1152
// frames buffered, 1000 already read and 500 wanted, it delivers 152.
std::int32_t DecoderMPC8Cursor::Deliver(std::int16_t* out, std::int32_t wanted)
{
    const std::int32_t channels = m_trackParams.channels;
    const std::int32_t take = std::min(wanted, m_framesInBuffer - m_readIndex);
    const float* from = m_samples + std::size_t(m_readIndex) * std::size_t(channels);
    for (std::int32_t i = 0; i < take * channels; ++i)
        out[i] = ToSample(from[i]);
    m_readIndex += take;
    m_currentFrame += take;
    return take;
}

std::int32_t DecoderMPC8Cursor::Decode(void* buffer, std::int32_t bytes)
{
    if (!m_demux || !buffer || m_trackParams.channels < 1)
        return 0;
    const std::int32_t frameBytes = m_trackParams.channels * 2;
    // Only whole frames are delivered: 4098 bytes of stereo ask for 1024 frames, and the last 2
    // bytes are left untouched.
    const std::int32_t wanted = bytes / frameBytes;
    std::int16_t* out = static_cast<std::int16_t*>(buffer);
    std::int32_t delivered = 0;
    if (wanted < 1)
        return 0;
    if (m_readIndex < m_framesInBuffer) {
        delivered += Deliver(out, wanted);
        // GoesOn is tested first so that a request ending exactly on the last frame still rewinds
        // a looping sound for the next call.
        if (!GoesOn() || delivered == wanted)
            return delivered * frameBytes;
    } else if (!GoesOn()) {
        return 0;
    }
    int emptyFrames = 0;
    while (delivered < wanted) {
        mpc_frame_info frame{};
        frame.buffer = m_samples;
        // Emptied before decoding, so that after a failure the old samples are not delivered
        // again.
        m_readIndex = 0;
        m_framesInBuffer = 0;
        m_status = mpc_demux_decode(m_demux, &frame);
        if (m_status != MPC_STATUS_OK)
            break;
        // The library reports the end of the stream this way. Moving to the declared end lets
        // GoesOn loop or stop even when the stream held fewer frames than it declared.
        if (frame.bits == -1) {
            m_currentFrame = m_trackParams.sampleFrames;
        } else {
            // Capped at one frame length so that Deliver cannot read past the sample buffer.
            m_framesInBuffer = std::int32_t(std::min<mpc_uint32_t>(frame.samples, MPC_FRAME_LENGTH));
        }
        const std::int32_t before = delivered;
        delivered += Deliver(out + std::size_t(delivered) * std::size_t(m_trackParams.channels), wanted - delivered);
        // Frames still in the buffer mean the request is full; they wait for the next call.
        if (!GoesOn() || m_readIndex < m_framesInBuffer)
            break;
        // A stream whose frames never deliver anything must not hold the caller.
        emptyFrames = delivered == before ? emptyFrames + 1 : 0;
        // Gives up at the 65th empty frame in a row; one that delivers anything restarts the
        // count.
        if (emptyFrames > 64)
            break;
    }
    return delivered * frameBytes;
}

std::int32_t DecoderMPC8Cursor::Seek(std::int32_t frame)
{
    if (!m_demux)
        return -1;
    const std::int32_t frames = m_trackParams.sampleFrames;
    std::int32_t target = frame < 0 ? 0 : frame;
    // Past the end, a looping sound wraps and others stop at the end: frame 2500 of 1000 becomes
    // 500 or 1000. A target equal to the length is not wrapped.
    if (target > frames)
        target = m_loop && frames != 0 ? target % frames : frames;
    m_status = mpc_demux_seek_sample(m_demux, mpc_uint64_t(target));
    // On failure the position and buffer stay as they were, but the stored status makes HasData
    // answer false until a later library call succeeds.
    if (m_status != MPC_STATUS_OK)
        return -1;
    m_currentFrame = target;
    m_framesInBuffer = 0;
    m_readIndex = 0;
    return 0;
}

// More than a query: for a looping sound that has reached its end, it rewinds the cursor.
bool DecoderMPC8Cursor::HasData()
{
    if (!m_streamCursor || !m_demux || m_status != MPC_STATUS_OK)
        return false;
    if (m_currentFrame < m_trackParams.sampleFrames)
        return true;
    if (!m_loop)
        return false;
    Seek(0);
    // Checking the position again covers both a failed rewind, which leaves it at the end, and a
    // looping sound with no frames.
    return m_currentFrame < m_trackParams.sampleFrames;
}
}
