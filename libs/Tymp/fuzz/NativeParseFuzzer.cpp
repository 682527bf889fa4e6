// Bytes as a native segmented music file: parse, copy the playlists and walk
// every playlist for 100 steps.
#include "tymp_decoder_native.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The stream gets a pointer into this copy, so the vector must live until the stream is
    // deleted at the end.
    std::vector<std::uint8_t> bytes(data, data + size);
    tymp::MemoryBufferParams params{bytes.data(), std::int32_t(bytes.size()), false, false};
    tymp::StreamInterface* stream = tymp::StreamMemoryBufferFactory(&params);
    tymp::StreamCursorInterface* cursor = stream->CreateNewCursor();
    tymp::DecoderNative decoder;
    // The tests run in this order because ParseFile needs a cursor and fills the playlists that
    // IsValid then judges.
    if (cursor && decoder.ParseFile(cursor) && decoder.playlists.IsValid()) {
        tymp::NativePlaylistsManager copy(decoder.playlists);
        for (std::int32_t p = 0; p < copy.GetPlaylistCount(); ++p) {
            // The second argument of GetElement cycles through 0, 1, 2. Undo runs at steps 0, 17,
            // 34 and so on, transfer at 0, 23, 46 and so on.
            for (int step = 0; step < 100; ++step) {
                copy.PeekNextElement(p);
                // A refused pick resets the playlist so that the walk can go on.
                if (!copy.GetElement(p, step % 3, step))
                    copy.ResetPlaylist(p);
                if (step % 17 == 0)
                    copy.UndoLastPick(p);
                // With a single playlist the target is (0 + 1) % 1 = 0, so it transfers to itself.
                if (step % 23 == 0)
                    copy.TransferPlaylistPosition(p, (p + 1) % copy.GetPlaylistCount());
            }
        }
        tymp::NativePlaylistsManager other(decoder.playlists);
        other.CopyStateFrom(copy);
    }
    if (cursor)
        stream->DestroyCursor(cursor);
    tymp::TympDelete(stream);
    return 0;
}
