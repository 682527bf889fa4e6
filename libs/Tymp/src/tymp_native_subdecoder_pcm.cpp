/*
 * Serves byte requests on a PCM segment by reading or skipping in the stream. DecodeSegment and
 * SkipSegment share Run, which positions the stream, advances to the segment's end and calls
 * HandleEndFrame there, until the request is met, the slot's state falls below 3 or no more bytes
 * come. SeekSegment moves stream and slot together, while SetMainSegmentPosition changes only the
 * main slot's byte offset.
 */
#include "tymp_native_subdecoder_pcm.h"

#include "tymp_stream_interface.h"

#include <algorithm>
#include <limits>

namespace tymp {
namespace {
constexpr std::int32_t cMaxEmptySegmentMoves = 64;
}

std::int32_t TympNativeSubDecoderPCM::SeekSegment(std::int32_t frame, NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    if (!SegmentOf(slot, start, size, frames))
        return -1;
    // A negative frame means the loop start; a frame equal to the frame count passes as the
    // position just after the last one.
    if (frame < 0)
        frame = slot.loopStart;
    if (frame < 0 || frame > frames)
        return -1;
    std::int64_t offset = std::int64_t(m_format.blockSize) * frame;
    if (offset > size)
        return -1;
    std::int32_t result = m_cursor->Seek(std::int32_t(start + offset), 0);
    if (result != 0)
        return result;
    // The slot changes only once the stream has moved, so a failed seek leaves it as it was.
    slot.frame = frame;
    slot.byteOffset = std::int32_t(offset);
    return 0;
}

void TympNativeSubDecoderPCM::SetMainSegmentPosition(std::int32_t frame)
{
    mainSlot.byteOffset = std::int32_t(std::clamp<std::int64_t>(std::int64_t(m_format.blockSize) * frame, 0,
                                                                std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TympNativeSubDecoderPCM::Run(std::uint8_t* buffer, std::int32_t bytes, NativeSegmentSlot& slot)
{
    std::int64_t start = 0;
    std::int32_t size = 0, frames = 0;
    std::int32_t block = m_format.blockSize;
    if (slot.state < 3 || block <= 0 || bytes <= 0)
        return 0;
    if (!SegmentOf(slot, start, size, frames) || !PositionStream(slot)) {
        slot.state = 1;
        return 0;
    }
    // Reads never leave the segment, whatever its end frame says.
    auto endByte = [&] { return std::clamp<std::int64_t>(std::int64_t(block) * (std::int64_t(slot.endFrame) + 1), 0, size); };
    // endFrame is inclusive: with 4-byte blocks and endFrame 99 the end is byte 400, or the
    // segment's size if that is smaller.
    std::int64_t end = endByte();
    std::int32_t done = 0;
    bool stopped = false;
    // Segments that give no bytes (empty, or lying past the end of the file)
    // may follow one another only so many times in a row: a playlist that
    // never runs out would otherwise move from one to the next for ever.
    std::int32_t emptyMoves = 0;
    while (done < bytes) {
        std::int64_t want = bytes - done;
        bool cut = false;
        if (slot.byteOffset + want > end) {
            want = std::max<std::int64_t>(0, end - slot.byteOffset);
            cut = true;
        }
        std::int32_t got = 0;
        if (want > 0) {
            if (buffer) {
                got = std::max(0, m_cursor->Read(buffer + done, std::int32_t(want)));
            } else if (m_cursor->Seek(std::int32_t(want), 1) == 0) {
                got = std::int32_t(want);
            }
        }
        done += got;
        // A cut request lands on the end even when the read came short. With the end at 400 and
        // the offset at 392, a request for 16 bytes reads at most 8 and leaves the offset at 400.
        slot.byteOffset = cut ? std::int32_t(end) : slot.byteOffset + got;
        slot.frame = slot.byteOffset / block;
        bool moved = false;
        if (slot.frame > slot.endFrame) {
            std::int32_t before = slot.byteOffset;
            HandleEndFrame(slot);
            end = endByte();
            moved = slot.state >= 3 && slot.byteOffset != before && PositionStream(slot);
        }
        if (slot.state < 3)
            break;
        // A pass without bytes may go on only if the slot moved to another offset, and 64 times in
        // a row at most; the 65th stops the loop.
        if (got != 0)
            emptyMoves = 0;
        else if (!moved || ++emptyMoves > cMaxEmptySegmentMoves) {
            stopped = true;
            break;
        }
    }
    FinishSlotRequest(slot, stopped && done < bytes);
    return done;
}

std::int32_t TympNativeSubDecoderPCM::DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot)
{
    // Without this check a null buffer would make Run skip the bytes.
    return buffer ? Run(static_cast<std::uint8_t*>(buffer), bytes, slot) : 0;
}

std::int32_t TympNativeSubDecoderPCM::SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot)
{
    return Run(nullptr, bytes, slot);
}
}
