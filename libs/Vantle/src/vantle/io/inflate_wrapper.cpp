#include "vantle/io/inflate_wrapper.h"

#include "vantle/core/array.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"

#include <zlib.h>

namespace vantle {

std::int64_t maxInflatedSize(std::int64_t compressedBytes)
{
    return compressedBytes <= 0 ? 0 : compressedBytes * 1032 + 64;
}

std::int32_t inflate_wrapper(Stream* in, void* buffer, std::int32_t size)
{
    // The zlib data is fed from the tag's own bytes: never past the tag end.
    const int left = in->getTagEndPosition() - in->getPosition();
    array<std::uint8_t> input;
    if (left > 0 && !in->isOverrun()) {
        input.resize(left);
        in->align();
        in->readBytes(input.data(), left);
    }

    z_stream zs = {};
    int result = inflateInit(&zs);
    if (result != Z_OK) {
        logError("error: inflate_wrapper() inflateInit() returned %d\n", result);
        return 0;
    }
    zs.next_in = input.data();
    zs.avail_in = uInt(input.size());
    zs.next_out = static_cast<Bytef*>(buffer);
    zs.avail_out = uInt(size > 0 ? size : 0);
    do {
        result = inflate(&zs, Z_SYNC_FLUSH);
    } while (result == Z_OK && zs.avail_in > 0 && zs.avail_out > 0);
    // Z_OK here means the input or the buffer ran out before the stream's
    // end: reported as zlib reports a call that cannot progress.
    if (result == Z_OK)
        result = Z_BUF_ERROR;
    if (result != Z_STREAM_END)
        logError("error: inflate_wrapper() inflate() returned %d\n", result);
    const std::int32_t produced = std::int32_t(zs.total_out);
    const int ended = inflateEnd(&zs);
    if (ended != Z_OK)
        logError("error: inflate_wrapper() inflateEnd() return %d\n", ended);
    return produced;
}

} // namespace vantle
