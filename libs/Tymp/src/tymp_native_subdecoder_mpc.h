/*
 * Declares a segment player that maps segment numbers to the objects decoding them. It owns those
 * objects along with the one decoder that creates their cursors, and playing, seeking and skipping
 * reach them through the slot's segment number.
 */
#pragma once

#include "tymp_native_subdecoder.h"

#include <map>

namespace tymp {
class DecoderMPC8;
class DecoderCursorInterface;
class StreamInterface;

class NativeSubDecoderMPCState : public NativeSubDecoderState {
public:
    using NativeSubDecoderState::NativeSubDecoderState;
};

// Segments that are each a Musepack stream: one Musepack cursor per segment,
// over a stream that sees only that segment's bytes.
class TympNativeSubDecoderMPC : public TympNativeSubDecoder {
public:
    TympNativeSubDecoderMPC(StreamCursorInterface* cursor, const NativeFormat& format, std::int32_t dataPosition,
                            const DecoderNative* containers, NativePlaylistsManager* playlists);
    ~TympNativeSubDecoderMPC() override;

    bool AddSegmentDecoder(std::int32_t segment, const NativeSegmentInfo& info);
    void CopySlot(NativeSegmentSlot& destination, const NativeSegmentSlot& source) override;
    std::int32_t DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot) override;
    std::int32_t SeekSegment(std::int32_t frame, NativeSegmentSlot& slot) override;
    void SetMainSegmentPosition(std::int32_t frame) override;
    std::int32_t SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot) override;

private:
    // Filled from top to bottom: the stream wraps the byte range, streamCursor comes from the
    // stream and cursor reads through streamCursor. When a step fails, the members after it stay
    // null.
    struct SegmentDecoder {
        StreamInterface* stream = nullptr;
        StreamCursorInterface* streamCursor = nullptr;
        DecoderCursorInterface* cursor = nullptr;
    };
    // Null when the segment has no entry or its decoder cursor couldn't be created.
    DecoderCursorInterface* CursorOf(const NativeSegmentSlot& slot) const;

    DecoderMPC8* m_decoder = nullptr;
    std::map<std::int32_t, SegmentDecoder> m_segments;
};
}
