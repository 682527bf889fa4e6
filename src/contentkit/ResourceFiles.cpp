/*
 * Builds the resource index, two layouts of compressed entry and the names that stored data goes
 * by. Both entry layouts put eight bytes, the uncompressed size and a second word, before the
 * packed data. The three name builders share Checksum and differ only in folder and extension.
 */
#include "contentkit/ResourceFiles.h"

#include "resources/FileStream.h"

#include <lzma.h>
#include <zlib.h>

namespace contentkit {

Bytes BuildResArray(const std::vector<IndexEntry>& entries)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(entries.size()));
    for (const IndexEntry& entry : entries)
        out.String(entry.path).String(entry.name);
    return out.Get();
}

Bytes CompressedEntry(const std::string& data, std::uint32_t reserved)
{
    // Starts as the worst-case size for the buffer; compress2 then replaces it with the real one,
    // which is why the copy below stops at length and not at the end of stream.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    Bytes stream(length);
    compress2(stream.data(), &length, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
              Z_BEST_COMPRESSION);
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(data.size())).Word(static_cast<std::int32_t>(reserved));
    out.Raw(Bytes(stream.begin() + 2, stream.begin() + static_cast<std::ptrdiff_t>(length)));
    return out.Get();
}

Bytes LzmaEntry(const std::string& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // The entry does not record these settings, so a raw decoder has to be given the same ones.
    options.dict_size = 0x00800000;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    // Leaves room for data that does not shrink: 1000 bytes of input get a buffer of 2524.
    Bytes packed(data.size() + data.size() / 2 + 1024);
    if (lzma_raw_encoder(&stream, filters) == LZMA_OK) {
        stream.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
        stream.avail_in = data.size();
        stream.next_out = packed.data();
        stream.avail_out = packed.size();
        // All input is offered in one call, so any result but LZMA_STREAM_END, such as when the
        // output buffer fills up, empties packed.
        const bool done = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
        packed.resize(done ? stream.total_out : 0);
    }
    lzma_end(&stream);
    RecordWriter out;
    // The second word is the high half of the 8-byte size, which stays 0 for data under 4 GiB.
    out.Word(static_cast<std::int32_t>(data.size())).Word(0);
    return out.Raw(packed).Get();
}

std::string Checksum(const std::string& path)
{
    return std::to_string(FileStream::PathChecksum(path.data(), static_cast<std::uint32_t>(path.size())));
}

std::string PlainName(const std::string& path) { return "data/" + Checksum(path) + ".sobfs"; }

std::string PlainMember(const std::string& path) { return Checksum(path) + ".sobfs"; }

std::string CompressedMember(const std::string& path) { return Checksum(path) + ".obfs"; }

} // namespace contentkit
