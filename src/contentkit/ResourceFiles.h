#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One entry of the resource index: the data path and the lookup name.
struct IndexEntry
{
    std::string path;
    std::string name;
};

// The resource index "data/Res.array": the count, then per entry the path's
// length and bytes and the name's length and bytes.
Bytes BuildResArray(const std::vector<IndexEntry>& entries);

// The zlib layout of a compressed entry: the uncompressed size, a reserved
// word, then the zlib stream without its two header bytes (deflate data and
// Adler-32).
Bytes CompressedEntry(const std::string& data, std::uint32_t reserved = 0xA5A5A5A5u);

// The LZMA layout: the 8-byte size, then raw LZMA1 (lc 3, lp 0, pb 2, 8 MiB
// dictionary).
Bytes LzmaEntry(const std::string& data);

// The decimal checksum that stored names carry for a data path.
std::string Checksum(const std::string& path);
// The name a data path is opened by when kept plain ("data/<checksum>.sobfs").
std::string PlainName(const std::string& path);
// The archive members that hold a data path plain or compressed: the
// archives know their members by the number a name begins with.
std::string PlainMember(const std::string& path);
std::string CompressedMember(const std::string& path);

} // namespace contentkit
