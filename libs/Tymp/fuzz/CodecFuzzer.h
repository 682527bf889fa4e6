#pragma once

// Bytes as a sound of one decoder kind in memory: decode everything with loop
// off, then with loop on for a bounded number of requests, restarting in between.

#include "tymp_decoder_interface.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <cstdint>
#include <vector>

inline int FuzzDecoder(tymp::DecoderInterface* decoder, const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18) || !decoder)
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    tymp::MemoryBufferParams params{bytes.data(), std::int32_t(bytes.size()), false, false};
    tymp::StreamInterface* stream = tymp::StreamMemoryBufferFactory(&params);
    tymp::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    if (streamCursor) {
        tymp::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
        if (cursor) {
            std::vector<std::uint8_t> buffer(8192);
            for (int i = 0; i < 2000 && cursor->HasData(); ++i)
                if (cursor->Decode(buffer.data(), std::int32_t(buffer.size())) <= 0)
                    break;
            cursor->SetLoop(true);
            cursor->Seek(0);
            for (int i = 0; i < 64 && cursor->HasData(); ++i)
                cursor->Decode(buffer.data(), 1 + std::int32_t((i * 977) % buffer.size()));
            decoder->DestroyCursor(cursor);
        }
        stream->DestroyCursor(streamCursor);
    }
    tymp::TympDelete(stream);
    tymp::TympDelete(decoder);
    return 0;
}
