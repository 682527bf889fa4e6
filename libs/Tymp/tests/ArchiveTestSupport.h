/*
 * Builds whole archives in memory, correct by default but with chosen fields open to false values,
 * so that tests can feed readers damaged input. ZipWriter gathers members through Add and
 * completes the file in Finish. PackIndex makes the index that TaggedPack places between the data
 * and the trailer. HashedArchive reserves its header, appends data and tables, and fills in the
 * offsets last, with ReferenceHash supplying the keys. The defaults 0xFFFFFFFF and -1 ask for the
 * true value.
 */
#pragma once

// Writers of the three archive formats the audio file system mounts, for tests,
// fuzz seeds and benchmarks.

#include "DecoderTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

// A zip file with hand-written local headers, a central directory and its end
// record (so that ordinary tools accept it). Members are stored as given; a
// "deflated" member only carries method 8.
class ZipWriter {
public:
    void Add(const std::string& name, const std::string& data, std::uint16_t method = 0, std::uint16_t flags = 0,
             std::uint32_t declaredSize = 0xFFFFFFFF)
    {
        // The header offset is taken before anything is appended. A declared size replaces only
        // compressedSize, the field a reader steps by to the next header; all the data is still
        // written.
        Member m{name, std::uint32_t(m_bytes.size()), method, flags,
                 declaredSize == 0xFFFFFFFF ? std::uint32_t(data.size()) : declaredSize, std::uint32_t(data.size())};
        PutU32(m_bytes, 0x04034B50);
        PutU16(m_bytes, 10);
        PutU16(m_bytes, flags);
        PutU16(m_bytes, method);
        PutU16(m_bytes, 0);
        PutU16(m_bytes, 0);
        PutU32(m_bytes, 0); // CRC-32, not checked by the reader
        PutU32(m_bytes, m.compressedSize);
        PutU32(m_bytes, m.size);
        PutU16(m_bytes, std::uint16_t(name.size()));
        PutU16(m_bytes, 0);
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        m_members.push_back(m);
    }
    // Offset of a member's data in the finished file.
    std::uint32_t DataOffset(std::size_t index) const
    {
        // Add writes no extra field, so the data follows the 30 fixed bytes and the name: a first
        // member "a.wav" has its data at 35.
        return m_members[index].headerOffset + 30 + std::uint32_t(m_members[index].name.size());
    }
    Bytes Finish() const
    {
        // Works on a copy, so members can still be added afterwards and Finish called again.
        Bytes b = m_bytes;
        const std::uint32_t directory = std::uint32_t(b.size());
        for (const Member& m : m_members) {
            PutU32(b, 0x02014B50);
            PutU16(b, 20);
            PutU16(b, 10);
            PutU16(b, m.flags);
            PutU16(b, m.method);
            // One 32-bit zero covers the two 16-bit fields for time and date.
            PutU32(b, 0);
            PutU32(b, 0);
            PutU32(b, m.compressedSize);
            PutU32(b, m.size);
            PutU16(b, std::uint16_t(m.name.size()));
            PutU16(b, 0);
            PutU16(b, 0);
            PutU16(b, 0);
            PutU16(b, 0);
            PutU32(b, 0);
            PutU32(b, m.headerOffset);
            b.insert(b.end(), m.name.begin(), m.name.end());
        }
        // Measured before the end record is appended, which is not part of the directory.
        const std::uint32_t directorySize = std::uint32_t(b.size()) - directory;
        PutU32(b, 0x06054B50);
        PutU16(b, 0);
        PutU16(b, 0);
        PutU16(b, std::uint16_t(m_members.size()));
        PutU16(b, std::uint16_t(m_members.size()));
        PutU32(b, directorySize);
        PutU32(b, directory);
        PutU16(b, 0);
        return b;
    }

private:
    struct Member {
        std::string name;
        std::uint32_t headerOffset;
        std::uint16_t method, flags;
        std::uint32_t compressedSize, size;
    };
    Bytes m_bytes;
    std::vector<Member> m_members;
};

// A tagged pack file: member data, then an index of records and the trailer.
struct PackRecord {
    std::string name;
    std::uint32_t offset, size;
};
// Writes the layout CZipReader::LoadIndex reads: a count, then 22 bytes and the name for each
// record, so one record named "12.wav" makes 32 bytes. A declaredCount changes the count alone,
// not the records written.
inline Bytes PackIndex(const std::vector<PackRecord>& records, std::uint32_t declaredCount = 0xFFFFFFFF)
{
    Bytes b;
    PutU32(b, declaredCount == 0xFFFFFFFF ? std::uint32_t(records.size()) : declaredCount);
    for (const PackRecord& r : records) {
        PutU32(b, std::uint32_t(r.name.size()));
        b.insert(b.end(), r.name.begin(), r.name.end());
        PutU32(b, r.offset);
        PutU16(b, 0);
        PutU16(b, 0);
        // The size goes in twice, as compressed and uncompressed, since the data is stored as it
        // is.
        PutU32(b, r.size);
        PutU32(b, r.size);
        PutU16(b, 0);
    }
    return b;
}
// Data comes first, so an offset within it is also its offset in the file. The trailer's length
// counts the index and the trailer's own 8 bytes: an index of 32 bytes gives 40, the distance from
// the end of the file back to the index.
inline Bytes TaggedPack(const std::string& data, const Bytes& index, std::int64_t trailerLength = -1)
{
    Bytes b(data.begin(), data.end());
    b.insert(b.end(), index.begin(), index.end());
    b.insert(b.end(), {'Z', 'U', 'D', '_'});
    PutU32(b, std::uint32_t(trailerLength >= 0 ? trailerLength : std::int64_t(index.size()) + 8));
    return b;
}

// The name hash of hashed archives, written out plainly from its definition.
inline std::uint32_t ReferenceHash(const std::string& name, std::uint32_t seed)
{
    // The steps are those of MurmurHash2, run over the name with its ASCII capitals folded, so
    // "A.WAV" and "a.wav" hash alike.
    const std::uint32_t m = 0x5bd1e995;
    std::vector<std::uint32_t> bytes;
    for (unsigned char c : name)
        bytes.push_back(c >= 'A' && c <= 'Z' ? c + 32u : c);
    std::uint32_t h = seed ^ std::uint32_t(bytes.size());
    // A name of 10 bytes has 8 in whole words and a tail of 2.
    std::size_t whole = bytes.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        std::uint32_t k = bytes[i] + (bytes[i + 1] << 8) + (bytes[i + 2] << 16) + (bytes[i + 3] << 24);
        k = k * m;
        k = k ^ (k >> 24);
        k = k * m;
        h = (h * m) ^ k;
    }
    // The tail bytes enter lowest first, without the mixing a whole word gets. The multiplication
    // belongs to the tail, so a length divisible by 4 skips it.
    std::size_t tail = bytes.size() - whole;
    if (tail > 0) {
        if (tail >= 3)
            h ^= bytes[whole + 2] << 16;
        if (tail >= 2)
            h ^= bytes[whole + 1] << 8;
        h ^= bytes[whole];
        h = h * m;
    }
    h ^= h >> 13;
    h = h * m;
    h ^= h >> 15;
    return h;
}

// A hashed archive: header, member data, entry tables (the base-name table keyed
// by the names' last part, the full-path table by the whole names) and optional
// name tables.
struct HashedMember {
    std::string name;
    std::string data;
};
struct HashedArchiveOptions {
    const char* magic = "Tymarch1";
    std::uint32_t seed1 = 0x1234567u;
    std::uint32_t seed2 = 0x9abcdefu;
    // Zeroes the two table offsets in the header; the tables themselves are still written.
    bool zeroTableOffsets = false;
    // Replaces the count in the header, not the number of rows written.
    std::int64_t countOverride = -1;
    std::int64_t memberOffsetOverride = -1; // offset of every member
};
inline Bytes HashedArchive(const std::vector<HashedMember>& members, const HashedArchiveOptions& o = {})
{
    Bytes b(128, 0);
    // Copies exactly 8 bytes without the terminator, so magic must be at least that long.
    std::memcpy(b.data(), o.magic, 8);
    b[12] = 1;
    struct Row {
        std::uint32_t h1, h2, size, offset, nameOffset;
    };
    std::vector<Row> byBase, byPath;
    std::string names;
    for (const HashedMember& m : members) {
        // Taken before the data is appended. An override changes what the tables say, not where
        // the data lies.
        std::uint32_t offset = std::uint32_t(b.size());
        b.insert(b.end(), m.data.begin(), m.data.end());
        if (o.memberOffsetOverride >= 0)
            offset = std::uint32_t(o.memberOffsetOverride);
        std::string base = m.name.substr(m.name.find_last_of("/\\") == std::string::npos ? 0 : m.name.find_last_of("/\\") + 1);
        // Counted from the start of the names block and not from the file: after "a.wav" and its
        // zero byte the next name is at 6.
        std::uint32_t nameOffset = std::uint32_t(names.size());
        names += m.name;
        names += '\0';
        byBase.push_back({ReferenceHash(base, o.seed1), ReferenceHash(base, o.seed2), std::uint32_t(m.data.size()), offset, nameOffset});
        byPath.push_back({ReferenceHash(m.name, o.seed1), ReferenceHash(m.name, o.seed2), std::uint32_t(m.data.size()), offset, nameOffset});
    }
    auto byHash = [](const Row& a, const Row& c) { return a.h1 != c.h1 ? a.h1 < c.h1 : a.h2 < c.h2; };
    // Sorting has to come before any table is written: the name offsets are a separate list,
    // matched to the entries by row, so both must see the same order.
    std::sort(byBase.begin(), byBase.end(), byHash);
    std::sort(byPath.begin(), byPath.end(), byHash);
    auto writeTable = [&b](const std::vector<Row>& rows) {
        std::uint32_t at = std::uint32_t(b.size());
        for (const Row& r : rows) {
            PutU32(b, r.h1);
            PutU32(b, r.h2);
            PutU32(b, r.size);
            PutU32(b, r.offset);
        }
        return at;
    };
    auto writeNameOffsets = [&b](const std::vector<Row>& rows) {
        std::uint32_t at = std::uint32_t(b.size());
        for (const Row& r : rows)
            PutU32(b, r.nameOffset);
        return at;
    };
    std::uint32_t baseTable = writeTable(byBase);
    std::uint32_t pathTable = writeTable(byPath);
    std::uint32_t baseNames = writeNameOffsets(byBase);
    std::uint32_t pathNames = writeNameOffsets(byPath);
    std::uint32_t namesAt = std::uint32_t(b.size());
    b.insert(b.end(), names.begin(), names.end());
    // Overwrites bytes of the reserved header in place, low byte first, whereas the writers above
    // append. It runs last because the table positions are known only then.
    auto set = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    set(16, std::uint32_t(o.countOverride >= 0 ? o.countOverride : std::int64_t(members.size())));
    set(20, std::uint32_t(names.size()));
    set(24, o.zeroTableOffsets ? 0 : baseTable);
    set(28, o.zeroTableOffsets ? 0 : pathTable);
    set(32, baseNames);
    set(36, pathNames);
    set(40, namesAt);
    set(44, o.seed1);
    set(48, o.seed2);
    return b;
}
