// Bytes as a wave file in memory: two cursors decode everything in requests of
// varying sizes, with seeks and loop changes in between.
#include "tymp_decoder_interface.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    tymp::MemoryBufferParams params{bytes.data(), std::int32_t(bytes.size()), false, false};
    tymp::StreamInterface* stream = tymp::StreamMemoryBufferFactory(&params);
    tymp::DecoderInterface* decoder = tymp::DecoderMSWavFactory(nullptr);
    // Both cursors share one stream and their steps are mixed, so the position of one must not
    // disturb the other.
    tymp::StreamCursorInterface* streamCursors[2] = {stream->CreateNewCursor(), stream->CreateNewCursor()};
    tymp::DecoderCursorInterface* cursors[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        if (streamCursors[i])
            cursors[i] = decoder->CreateNewCursor(streamCursors[i]);

    // Choices come from the input itself so that runs are reproducible.
    std::uint32_t state = 2166136261u;
    // Only the first 64 bytes are mixed in, so inputs that differ later get the same series of
    // choices.
    for (std::size_t i = 0; i < size && i < 64; ++i)
        state = (state ^ data[i]) * 16777619u;
    // Each call changes the state, so adding or moving a call changes the later choices for an
    // existing input.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };

    std::vector<std::uint8_t> buffer(4096);
    for (int step = 0; step < 200; ++step) {
        tymp::DecoderCursorInterface* cursor = cursors[next() & 1];
        if (!cursor)
            continue;
        const TrackParams& track = cursor->GetTrackParams();
        // Values 0, 1 and 2 seek, set the loop or rewind; the other five of the eight decode.
        switch (next() % 8) {
        case 0:
            // For 100 frames the target is 0 to 101, which includes the end and one frame past it.
            // The + 2 also keeps the divisor above zero for an empty track.
            cursor->Seek(std::int32_t(next() % (std::uint32_t(track.sampleFrames) + 2u)));
            break;
        case 1:
            cursor->SetLoop(next() & 1);
            break;
        case 2:
            cursor->Rewind();
            break;
        default:
            if (!cursor->HasData())
                break;
            // The request is 0 to 4095 bytes, so it may be empty or end inside a frame.
            cursor->Decode(buffer.data(), std::int32_t(next() % buffer.size()));
        }
    }
    // Each decoder cursor was made on a stream cursor, so it goes first, and the decoder and
    // stream go last.
    for (int i = 0; i < 2; ++i) {
        if (cursors[i])
            decoder->DestroyCursor(cursors[i]);
        stream->DestroyCursor(streamCursors[i]);
    }
    tymp::TympDelete(decoder);
    tymp::TympDelete(stream);
    return 0;
}
