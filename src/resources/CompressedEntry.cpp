/*
 * Unpacks two kinds of packed entries, deflate and LZMA, into new CustomAlloc blocks. In both, the
 * unpacked size stands at the front in little-endian order and the packed stream starts at byte 8.
 * Each decoder checks the claimed size before it allocates, decodes in a single call, and succeeds
 * only if exactly that many bytes come out. On success the caller owns the block; on failure the
 * block is freed, the outputs stay null and 0, and the reason is logged.
 */
#include "resources/CompressedEntry.h"

#include <lzma.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "resources/AKLogger.h"
#include "resources/ContentLimits.h"

namespace compressedentry {

namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters: 00
// 01 00 00 gives 256.
std::uint32_t Read32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The claimed size comes from the entry itself, so it is held to a fixed ceiling and to a multiple
// of the packed size before memory is set aside for it.
bool SizeAllowed(std::uint64_t unpacked, std::uint32_t packed)
{
    return unpacked <= static_cast<std::uint64_t>(contentlimits::kMaxAllocation) &&
           unpacked <= kMaxExpansion * packed;
}

// An empty result still gets a one-byte block, so null can only mean that memory ran out.
std::uint8_t* NewBlock(std::uint32_t size)
{
    return static_cast<std::uint8_t*>(CustomAlloc(size > 0 ? size : 1));
}

} // namespace

bool Inflate(const std::uint8_t* entry, std::uint32_t size, std::uint8_t** out, std::uint32_t* outSize)
{
    *out = nullptr;
    *outSize = 0;
    // The two words, the shortest deflate stream (2 bytes) and the Adler-32.
    if (!entry || size < 10) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: compressed entry of %u bytes is too short\n", size);
        return false;
    }
    const std::uint32_t unpacked = Read32(entry);
    if (!SizeAllowed(unpacked, size)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: compressed entry of %u bytes claims %u bytes\n", size, unpacked);
        return false;
    }
    // The stored stream lacks zlib's header: put one in front, so that zlib
    // checks the Adler-32 at the end.
    std::vector<std::uint8_t> source(size - 6);
    // These two bytes are a usual zlib header; read as one big-endian number they are a multiple
    // of 31, which zlib checks. An entry of 110 bytes gives a source of 104: these 2 and the 102
    // from byte 8 on.
    source[0] = 0x78;
    source[1] = 0x9C;
    std::memcpy(source.data() + 2, entry + 8, size - 8);
    std::uint8_t* copy = NewBlock(unpacked);
    if (!copy) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: no memory for a compressed entry of %u bytes\n", unpacked);
        return false;
    }
    // Zeroed allocator fields make zlib use its own default allocator.
    z_stream z = {};
    int result = inflateInit(&z);
    if (result == Z_OK) {
        z.next_in = source.data();
        z.avail_in = static_cast<uInt>(source.size());
        z.next_out = copy;
        z.avail_out = unpacked;
        // All the input and all the room are given at once, so a stream longer than claimed runs
        // out of room and does not reach Z_STREAM_END.
        result = inflate(&z, Z_FINISH);
        // A stream shorter than claimed ends normally but leaves the tail of the block unwritten,
        // so it is turned into an error.
        if (result == Z_STREAM_END && z.total_out != unpacked)
            result = Z_DATA_ERROR;
        inflateEnd(&z);
    }
    // A failed inflateInit ends up here too, since its result is not Z_STREAM_END.
    if (result != Z_STREAM_END) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: compressed entry does not inflate to its %u bytes (zlib %d)\n",
                      unpacked, result);
        CustomFree(copy);
        return false;
    }
    *out = copy;
    *outSize = unpacked;
    return true;
}

bool DecodeLzma(const std::uint8_t* entry, std::uint32_t size, std::uint8_t** out, std::uint32_t* outSize)
{
    *out = nullptr;
    *outSize = 0;
    if (!entry || size < 8) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Decoding error\n");
        return false;
    }
    static const std::uint8_t kEndMarkerSize[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Tested before the size check, which would refuse the same bytes with a less exact message.
    if (std::memcmp(entry, kEndMarkerSize, 8) == 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Stream with EOS marker is not supported\n");
        return false;
    }
    const std::uint32_t unpacked = Read32(entry);
    // The size field is 64 bits wide; its upper half must be 0 for the size to fit the 32-bit
    // output. The 8 bytes of the field do not count as packed data.
    if (Read32(entry + 4) != 0 || !SizeAllowed(unpacked, size - 8)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Too big compressed stream\n");
        return false;
    }

    // The raw decoder is told its settings here, not by the stream, so they must suit the ones the
    // entries were packed with. The dictionary is 8 MiB.
    lzma_options_lzma options = {};
    options.dict_size = 0x00800000;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    // The size is known: decoding ends after exactly that many bytes, and an
    // end marker right behind them is accepted.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options.ext_size_low = unpacked;
    options.ext_size_high = 0;
    // The entry with LZMA_VLI_UNKNOWN ends the filter list.
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    if (init != LZMA_OK) {
        AKLogger::Log(AKLP_GENERAL, 3, init == LZMA_MEM_ERROR ? "ERROR: Can't allocate memory\n"
                                                               : "ERROR: Incorrect stream properties\n");
        lzma_end(&stream);
        return false;
    }
    // The decoder is already set up at this point, so each way out from here has to call lzma_end.
    std::uint8_t* copy = NewBlock(unpacked);
    if (!copy) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Can't allocate memory\n");
        lzma_end(&stream);
        return false;
    }
    stream.next_in = entry + 8;
    stream.avail_in = size - 8;
    stream.next_out = copy;
    stream.avail_out = unpacked;
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    // Both tests are needed: the stream must have ended, and with the full size written, before
    // the block is handed out.
    const bool whole = result == LZMA_STREAM_END && stream.total_out == unpacked;
    lzma_end(&stream);
    if (!whole) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Decoding error\n");
        CustomFree(copy);
        return false;
    }
    *out = copy;
    *outSize = unpacked;
    return true;
}

} // namespace compressedentry
