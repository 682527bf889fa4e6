/*
 * Assembles a segmented music file in memory, byte by byte, so that tests can feed a decoder both
 * well-formed and deliberately inconsistent input. Small record helpers turn numbers and names
 * into bytes, Counted packs such records behind a count, and NativeFile lays the resulting chunks
 * between a header and the sample data. SampleChunks supplies a ready list that a test can alter
 * before passing it to NativeFile.
 */
#pragma once

// A builder of native segmented music files ("TymN") from plain chunks.

#include "DecoderTestSupport.h"

#include <string>
#include <vector>

struct NativeChunk {
    std::string tag;
    Bytes contents;
};

// A counted chunk: count, then the records (each padded or cut to recordSize).
inline NativeChunk Counted(const std::string& tag, const std::vector<Bytes>& records, std::size_t recordSize,
                           std::int64_t countOverride = -1)
{
    NativeChunk c{tag, {}};
    // An override of zero or more replaces only the stored count, not the records, so a test can
    // claim 1000 records and deliver 3. Any negative value means the true count.
    PutU32(c.contents, std::uint32_t(countOverride >= 0 ? countOverride : std::int64_t(records.size())));
    for (Bytes r : records) {
        r.resize(recordSize, 0);
        c.contents.insert(c.contents.end(), r.begin(), r.end());
    }
    return c;
}

// Taking 64-bit values lets one list mix negative and large unsigned words without a narrowing
// error; -1 is stored as 0xFFFFFFFF.
inline Bytes Words(std::initializer_list<std::int64_t> words)
{
    Bytes b;
    for (std::int64_t w : words)
        PutU32(b, std::uint32_t(w));
    return b;
}

inline Bytes StateRecord(std::int32_t playlist, const std::string& name)
{
    Bytes b = Words({playlist});
    Bytes n(28, 0);
    // The copy is capped at 28 bytes, so a shorter name is zero-padded while one of 28 or more
    // leaves no terminating zero.
    std::memcpy(n.data(), name.data(), std::min<std::size_t>(28, name.size()));
    b.insert(b.end(), n.begin(), n.end());
    return b;
}

inline Bytes FormatRecord(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t block)
{
    Bytes b;
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU16(b, block);
    PutU16(b, 4);
    return b;
}

// "TymN", header size, header body with the data offset, the chunks, 8 unread
// bytes, then the sample data.
inline Bytes NativeFile(const std::vector<NativeChunk>& chunks, const Bytes& data = {}, std::uint32_t headerSize = 16)
{
    Bytes area;
    for (const NativeChunk& c : chunks) {
        Bytes tag(c.tag.begin(), c.tag.end());
        tag.resize(4, ' ');
        area.insert(area.end(), tag.begin(), tag.end());
        // The size leaves out the 8 bytes of tag and size, and no padding follows odd contents.
        PutU32(area, std::uint32_t(c.contents.size()));
        area.insert(area.end(), c.contents.begin(), c.contents.end());
    }
    Bytes b{'T', 'y', 'm', 'N'};
    PutU32(b, headerSize);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    // The offset counts from the start of the file: with no chunks it is 8 + 16 + 8 = 32. The body
    // stays 16 bytes whatever headerSize says, so another value changes only the field.
    PutU32(b, std::uint32_t(8 + 16 + area.size() + 8));
    b.insert(b.end(), area.begin(), area.end());
    b.insert(b.end(), 8, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A small complete file: 3 segments, cues, 2 playlists, 3 states, rules,
// transitions and the ADPCM extension.
inline std::vector<NativeChunk> SampleChunks()
{
    // Records refer to each other by index, so adding or reordering some means adjusting the
    // others. The 5-byte Xtra chunk puts those after it at odd offsets, and states 0 and 2 share
    // the name "calm".
    return {
        {"Afmt", FormatRecord(1, 2, 32000, 4)},
        Counted("Segm", {Words({0, 400, 100}), Words({400, 400, 50}), Words({800, 400, 20})}, 24),
        Counted("Cues", {Words({0, 1, 10}), Words({0, 2, 5}), Words({0, 2, 9}), Words({0, 2, 12})}, 12),
        {"Xtra", Bytes{1, 2, 3, 4, 5}},
        Counted("Plst", {Words({0, 1}), Words({1, -1})}, 8),
        Counted("Grps", {Words({0, 0, 0, 0, 1, -1}), Words({1, 0, 1, -1, -1, -1})}, 24),
        Counted("Grpe", {Words({0, 0, 0, 2, 0, 0, 1, 0}), Words({0, 1, 0, 1, 1, 0, 1, 0}),
                         Words({1, 0, 0, 0, 0, 1, 2, 3})},
                32),
        Counted("Stat", {StateRecord(0, "calm"), StateRecord(1, "fight"), StateRecord(0, "calm")}, 32),
        Counted("Rule", {Words({0, 6, 0, 0, 0, 0, 0, 0, 0})}, 36),
        // Rows in file order per source; state 2 gets a short row.
        Counted("Trsn", {Words({0, 9, -1, 0}), Words({0, 9, 0, 1}), Words({0, 9, 0, 0}), Words({1, 0, 0, 0}),
                         Words({2, 0, -1, 0})},
                16),
        {"Msae", [] {
             Bytes b;
             PutU16(b, 500);
             PutU16(b, 2);
             PutU16(b, 256);
             PutU16(b, 0);
             PutU16(b, 512);
             PutU16(b, 0xFF00);
             return b;
         }()},
    };
}
