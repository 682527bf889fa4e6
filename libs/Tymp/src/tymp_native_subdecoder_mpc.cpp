/*
 * Plays segments that are complete Musepack streams, through a decoder cursor per segment. The
 * constructor builds these for the container's segment table and clears the format if one fails.
 * Slots don't own a decoder: CursorOf finds it by segment number, so two slots on the same segment
 * share one decoding position. DecodeSegment fills the request from that cursor and SkipSegment
 * moves it by seeking; both call HandleEndFrame when the slot passes its end frame and
 * FinishSlotRequest at the end.
 */
#include "tymp_native_subdecoder_mpc.h"

#include "tymp_decoder_mpc8.h"
#include "tymp_new.h"
#include "tymp_stream_native_segment.h"

#include <algorithm>
#include <limits>

namespace tymp {
TympNativeSubDecoderMPC::TympNativeSubDecoderMPC(StreamCursorInterface* cursor, const NativeFormat& format,
                                                 std::int32_t dataPosition, const DecoderNative* containers,
                                                 NativePlaylistsManager* playlists)
    : TympNativeSubDecoder(cursor, format, dataPosition, containers, playlists)
{
    m_decoder = TympNew<DecoderMPC8>("TympNativeSubDecoderMPC", nullptr);
    bool ok = m_decoder && m_format.channels > 0 && containers;
    for (std::size_t i = 0; ok && i < containers->segments.size(); ++i)
        ok = AddSegmentDecoder(std::int32_t(i), containers->segments[i]);
    if (!ok)
        ClearFormat();
}

// Releases in reverse order of creation: the decoder cursor reads through the stream cursor, which
// in turn belongs to the stream. The decoder goes last because it is needed to destroy the
// cursors.
TympNativeSubDecoderMPC::~TympNativeSubDecoderMPC()
{
    for (auto& [index, entry] : m_segments) {
        if (entry.cursor)
            m_decoder->DestroyCursor(entry.cursor);
        if (entry.streamCursor)
            entry.stream->DestroyCursor(entry.streamCursor);
        TympDelete(entry.stream);
    }
    m_segments.clear();
    TympDelete(m_decoder);
}

bool TympNativeSubDecoderMPC::AddSegmentDecoder(std::int32_t segment, const NativeSegmentInfo& info)
{
    // Added in 64 bits, since the sum may exceed the 32-bit start that the range holds.
    std::int64_t start = std::int64_t(m_dataPosition) + info.offset;
    if (start > std::numeric_limits<std::int32_t>::max() || info.size > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return false;
    NativeSegmentRange range{m_cursor, std::int32_t(start), std::int32_t(info.size)};
    SegmentDecoder entry;
    entry.stream = TympNew<StreamNativeSegment>("AddSegmentDecoder", range);
    if (entry.stream)
        entry.streamCursor = entry.stream->CreateNewCursor();
    if (entry.streamCursor)
        entry.cursor = m_decoder->CreateNewCursor(entry.streamCursor);
    // Each segment must be a Musepack stream of the file's channel count.
    bool ok = entry.cursor && entry.cursor->GetTrackParams().channels == m_format.channels;
    // Stored even on failure, so that the destructor releases whatever was created.
    m_segments[segment] = entry;
    return ok;
}

DecoderCursorInterface* TympNativeSubDecoderMPC::CursorOf(const NativeSegmentSlot& slot) const
{
    auto it = m_segments.find(slot.segment);
    return it == m_segments.end() ? nullptr : it->second.cursor;
}

void TympNativeSubDecoderMPC::CopySlot(NativeSegmentSlot& destination, const NativeSegmentSlot& source)
{
    // One decoder per segment: the copy goes on from the source's frame.
    if (destination.frame != source.frame) {
        if (DecoderCursorInterface* cursor = CursorOf(source))
            cursor->Seek(source.frame);
    }
    destination = source;
}

std::int32_t TympNativeSubDecoderMPC::SeekSegment(std::int32_t frame, NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    DecoderCursorInterface* cursor = CursorOf(slot);
    if (!cursor || !SegmentOf(slot, start, size, frames))
        return -1;
    if (frame < 0)
        frame = slot.loopStart;
    if (frame < 0 || frame > frames)
        return -1;
    std::int32_t result = cursor->Seek(frame);
    // The slot's frame moves only after the decoder has, which keeps the two in step when a seek
    // fails.
    if (result == 0)
        slot.frame = frame;
    return result;
}

void TympNativeSubDecoderMPC::SetMainSegmentPosition(std::int32_t frame)
{
    SeekSegment(frame, mainSlot);
}

std::int32_t TympNativeSubDecoderMPC::DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot)
{
    std::int32_t frameSize = FrameSize();
    if (!buffer || slot.state < 3 || frameSize <= 0 || bytes <= 0)
        return 0;
    DecoderCursorInterface* cursor = CursorOf(slot);
    if (!cursor) {
        slot.state = 1;
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int32_t done = 0;
    bool stopped = false;
    while (done < bytes) {
        // Not cut at the end frame: the request is filled before the end is handled.
        std::int32_t n = cursor->Decode(out + done, bytes - done);
        if (n <= 0) {
            stopped = true;
            break;
        }
        done += n;
        // The decoder returns bytes: 4608 of them at 4 bytes per frame advance the slot by 1152
        // frames.
        slot.frame += n / frameSize;
        if (slot.frame > slot.endFrame) {
            HandleEndFrame(slot);
            if (slot.state < 3)
                break;
        }
    }
    FinishSlotRequest(slot, stopped);
    return done;
}

// Seeks instead of decoding, so the skipped frames cost no output buffer.
std::int32_t TympNativeSubDecoderMPC::SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    std::int32_t frameSize = FrameSize();
    if (slot.state < 3 || frameSize <= 0 || bytes <= 0)
        return 0;
    DecoderCursorInterface* cursor = CursorOf(slot);
    if (!cursor || !SegmentOf(slot, start, size, frames)) {
        slot.state = 1;
        return 0;
    }
    std::int32_t wanted = bytes / frameSize;
    std::int32_t done = 0;
    bool stopped = false;
    while (done < wanted) {
        // Stops at the nearest of the request's end, the frame after endFrame and the segment's
        // frame count. From frame 900 with 300 to skip, endFrame 999 and 5000 frames, the target
        // is 1000; the other 200 are left for the next pass if the slot plays on.
        std::int64_t target = std::min<std::int64_t>({std::int64_t(slot.frame) + (wanted - done),
                                                      std::int64_t(slot.endFrame) + 1, frames});
        // A target that doesn't advance would keep the loop running without progress, so it counts
        // as a stop.
        if (target <= slot.frame || cursor->Seek(std::int32_t(target)) != 0) {
            stopped = true;
            break;
        }
        done += std::int32_t(target - slot.frame);
        slot.frame = std::int32_t(target);
        if (slot.frame > slot.endFrame) {
            HandleEndFrame(slot);
            if (slot.state < 3)
                break;
        }
    }
    FinishSlotRequest(slot, stopped);
    return done * frameSize;
}
}
