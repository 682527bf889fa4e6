#pragma once

// Builders of small archives in memory for the archive reader tests and for
// the fuzz targets' seeds.

#include "bsdb/ArchiveWriting.h"
#include "bsdb/ByteWriting.h"
#include "zanith/io/CMemoryReadFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace test {

using bsdb::Bytes;
using bsdb::put16;
using bsdb::put32;
using bsdb::putText;
using bsdb::set32;

inline Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A read file over a copy of the bytes.
inline io::IReadFilePtr memoryFile(const Bytes& bytes, const char* name = "archive")
{
    std::uint8_t* block = new std::uint8_t[bytes.size() + 1];
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, block, static_cast<std::int32_t>(bytes.size()), name, true);
    return file;
}

inline std::string readAll(io::IReadFile& file)
{
    std::string text(static_cast<std::size_t>(file.getSize()), '\0');
    const std::int32_t got = text.empty() ? 0 : file.read(&text[0], static_cast<std::uint32_t>(text.size()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The indexed archive: the content tools' writer.
using bsdb::SArchiveMember;
using bsdb::buildIndexedZip;

inline Bytes rawDeflate(const std::string& data)
{
    z_stream s = {};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&s, static_cast<uLong>(data.size())) + 16);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

struct SZipMember
{
    std::string name;
    std::string data;
    std::uint16_t method = 0;          // 0 stored, 8 deflated, anything else kept as given
    bool dataDescriptor = false;       // sizes after the data (general-purpose flag bit 3)
    // ZIP64 as other tools write it: a ZIP64 extra field in the local header
    // (with 0xFFFFFFFF sizes there unless they follow the data), and a data
    // descriptor with 8-byte sizes. The central directory keeps 4-byte sizes.
    bool zip64Extra = false;
    bool zip64Descriptor = false;
};

// Local headers with their data, then the central directory and its end record.
inline Bytes buildZip(const std::vector<SZipMember>& members)
{
    Bytes out;
    Bytes central;
    for (const SZipMember& m : members) {
        const Bytes stored = m.method == 8 ? rawDeflate(m.data) : toBytes(m.data);
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()),
                                             static_cast<uInt>(m.data.size())));
        const std::uint32_t headerAt = static_cast<std::uint32_t>(out.size());
        const std::uint16_t flags = m.dataDescriptor ? 0x0008 : 0;
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, m.method);
        put16(out, 0);
        put16(out, 0);
        const bool zip64Sizes = m.zip64Extra && !m.dataDescriptor;
        put32(out, m.dataDescriptor ? 0 : crc);
        put32(out, m.dataDescriptor ? 0 : zip64Sizes ? 0xFFFFFFFFu : static_cast<std::uint32_t>(stored.size()));
        put32(out, m.dataDescriptor ? 0 : zip64Sizes ? 0xFFFFFFFFu : static_cast<std::uint32_t>(m.data.size()));
        put16(out, static_cast<std::uint32_t>(m.name.size()));
        put16(out, m.zip64Extra ? 20 + 4 : 4);
        putText(out, m.name);
        if (m.zip64Extra) {
            put16(out, 0x0001);
            put16(out, 16);
            put32(out, m.dataDescriptor ? 0 : static_cast<std::uint32_t>(m.data.size()));
            put32(out, 0);
            put32(out, m.dataDescriptor ? 0 : static_cast<std::uint32_t>(stored.size()));
            put32(out, 0);
        }
        put32(out, 0xFEEDFACE);  // an extra field the reader steps over
        out.insert(out.end(), stored.begin(), stored.end());
        if (m.dataDescriptor) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(stored.size()));
            if (m.zip64Descriptor)
                put32(out, 0);
            put32(out, static_cast<std::uint32_t>(m.data.size()));
            if (m.zip64Descriptor)
                put32(out, 0);
        }

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, m.method);
        put16(central, 0);
        put16(central, 0);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(stored.size()));
        put32(central, static_cast<std::uint32_t>(m.data.size()));
        put16(central, static_cast<std::uint32_t>(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, headerAt);
        putText(central, m.name);
    }
    const std::uint32_t centralAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

// The header (tag, directory offset, directory length), the members' data,
// then the directory of 64-byte entries.
inline Bytes buildPak(const std::vector<SArchiveMember>& members, const char* tag = "PACK")
{
    Bytes out;
    putText(out, std::string(tag, 4));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(members.size() * 64));
    std::vector<std::uint32_t> offsets;
    for (const SArchiveMember& m : members) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        putText(out, m.data);
    }
    set32(out, 4, static_cast<std::uint32_t>(out.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::string name = members[i].name.substr(0, 56);
        name.resize(56, '\0');
        putText(out, name);
        put32(out, offsets[i]);
        put32(out, static_cast<std::uint32_t>(members[i].data.size()));
    }
    return out;
}

} // namespace test
} // namespace zanith
