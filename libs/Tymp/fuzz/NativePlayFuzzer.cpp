// Bytes as a native segmented music file played through a cursor: 64 decodes of
// varying sizes, state requests by the file's own names, and take-backs. Each
// decode asks for at most 16 KiB: the slowest inputs found took seconds each
// at 64 KiB under the sanitizers, past the per-input limit on a loaded machine.
#include "tymp_decoder_native.h"
#include "tymp_decoder_native_cursor.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    tymp::MemoryBufferParams params{bytes.data(), std::int32_t(bytes.size()), false, false};
    tymp::StreamInterface* stream = tymp::StreamMemoryBufferFactory(&params);
    tymp::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    tymp::DecoderNative decoder;
    auto* cursor = static_cast<tymp::DecoderNativeCursor*>(decoder.CreateNewCursor(streamCursor));
    if (cursor) {
        std::vector<std::string> names;
        for (const auto& entry : decoder.stateNames)
            names.push_back(entry.first);
        names.push_back("no such state");
        std::uint32_t random = 2166136261u;
        for (std::size_t i = 0; i < size; ++i)
            random = (random ^ data[i]) * 16777619u;
        std::vector<std::uint8_t> out(1 << 14);
        for (int step = 0; step < 64; ++step) {
            random = random * 1103515245u + 12345u;
            std::uint32_t r = random >> 8;
            if (r % 5 == 0) {
                const std::string& name = names[r / 5 % names.size()];
                cursor->IsTransitionAllowed(name.c_str());
                cursor->SetInteractiveMusicState(name.c_str());
            }
            if (r % 7 == 0) {
                std::int32_t back = cursor->GetRollbackBytes();
                cursor->RollBack(r % 3 == 0 ? back + 4 : back / 2);
            }
            if (r % 31 == 0)
                cursor->Rewind();
            cursor->Decode(out.data(), std::int32_t(1 + (r >> 4) % out.size()));
        }
        decoder.DestroyCursor(cursor);
    }
    stream->DestroyCursor(streamCursor);
    tymp::TympDelete(stream);
    return 0;
}
