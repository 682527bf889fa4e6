/*
 * Parses a segmented music file into the tables its cursors play from. ParseFile checks the fixed
 * header, loads the whole chunk area into memory and walks it once, filling the table that belongs
 * to each known tag; ReadRecords works out the layout of the counted tables. The order of chunks
 * matters, because cue records index the segments, and transition records the states, that were
 * read before them. Other links between tables are checked after the walk, and the cue lists are
 * completed last. Nothing here records that parsing is done: the cursor that calls ParseFile does
 * that.
 */
#include "tymp_decoder_native.h"

#include "tymp_decoder_native_cursor.h"

#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cstring>

namespace tymp {
DecoderInterface* DecoderNativeFactory(void*)
{
    return TympNew<DecoderNative>("DecoderNativeFactory");
}

DecoderCursorInterface* DecoderNative::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return TympNew<DecoderNativeCursor>("DecoderNativeCursor", this, streamCursor);
}

void DecoderNative::DestroyCursor(DecoderCursorInterface* cursor)
{
    TympDelete(cursor);
}

namespace {
// Packs the letters with the first in the lowest byte, so that a tag compares equal to NativeU32
// of the same four file bytes. The array of 5 takes in the literal's closing NUL.
constexpr std::uint32_t Tag(const char (&t)[5])
{
    return std::uint32_t(std::uint8_t(t[0])) | std::uint32_t(std::uint8_t(t[1])) << 8 |
           std::uint32_t(std::uint8_t(t[2])) << 16 | std::uint32_t(std::uint8_t(t[3])) << 24;
}

std::uint32_t NativeU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::int32_t I32(const std::uint8_t* p)
{
    return std::int32_t(NativeU32(p));
}

std::uint16_t NativeU16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

float F32(const std::uint8_t* p)
{
    std::uint32_t bits = NativeU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::int64_t NativeStreamLength(StreamCursorInterface* cursor)
{
    std::int64_t length = 0;
    if (cursor->Seek(0, 2) == 0)
        length = cursor->Tell();
    else if (cursor->Seek(-1, 2) == 0)
        length = std::int64_t(cursor->Tell()) + 1;
    return length < 0 ? 0 : length;
}

// The records of a counted chunk: a count N and N records of the table's size.
struct Records {
    const std::uint8_t* first = nullptr;
    std::int32_t count = 0;
    std::uint32_t size = 0;
    std::uint32_t length = 0; // bytes of the contents used
};

// False when the chunk's count and record size do not describe records of the
// expected size inside the contents.
bool ReadRecords(const std::uint8_t* contents, std::uint32_t contentSize, std::uint32_t recordSize, bool atLeast,
                 Records& records)
{
    if (contentSize < 4)
        return false;
    records.count = I32(contents);
    records.first = contents + 4;
    if (records.count < 0)
        return false;
    // An empty table takes just its count field. Returning here also keeps the division below from
    // dividing by zero.
    if (records.count == 0) {
        records.size = recordSize;
        records.length = 4;
        return true;
    }
    // The chunk stores no record size, so it is derived: 76 bytes with a count of 3 give (76 - 4)
    // / 3 = 24. A remainder is dropped, so 78 bytes also give 24, with 76 bytes used. A count too
    // large for the contents gives a size that is too small and is refused below.
    records.size = (contentSize - 4) / std::uint32_t(records.count);
    if (atLeast ? records.size < recordSize : records.size != recordSize)
        return false;
    const std::uint64_t used = 4 + std::uint64_t(records.count) * records.size;
    if (used > contentSize)
        return false;
    records.length = std::uint32_t(used);
    return true;
}
}

bool DecoderNative::ParseFile(StreamCursorInterface* cursor)
{
    if (!cursor)
        return false;
    const std::int64_t streamSize = NativeStreamLength(cursor);
    if (cursor->Seek(0, 0) != 0)
        return false;
    std::uint8_t start[8];
    if (cursor->Read(start, 8) != 8 || std::memcmp(start, "TymN", 4) != 0)
        return false;
    magic = NativeU32(start);
    headerSize = NativeU32(start + 4);
    // Only the 16-byte header body is known.
    if (headerSize != 16 || cursor->Read(headerBody, 16) != 16)
        return false;
    dataOffset = NativeU32(headerBody + 12);
    // The chunks start at 24, after the 8-byte start and the 16-byte body, and end 8 bytes before
    // the data offset: an offset of 1,000 gives an area of 968 bytes, from 24 to 992.
    const std::int64_t area = std::int64_t(dataOffset) - 16 - headerSize;
    // Comparing with the stream's length before the allocation keeps a damaged offset from
    // claiming more memory than the file has bytes.
    if (area < 0 || area > streamSize - 8 - std::int64_t(headerSize))
        return false;
    std::vector<std::uint8_t> chunks(static_cast<std::size_t>(area));
    if (area > 0 && cursor->Read(chunks.data(), std::int32_t(area)) != std::int32_t(area))
        return false;

    std::uint32_t at = 0;
    while (at < std::uint64_t(area)) {
        if (std::uint64_t(at) + 8 > std::uint64_t(area))
            return false;
        const std::uint32_t tag = NativeU32(&chunks[at]);
        const std::uint32_t size = NativeU32(&chunks[at + 4]);
        // Summed in 64 bits, since a size near 4 GB would wrap a 32-bit sum and pass the check.
        if (std::uint64_t(at) + 8 + size > std::uint64_t(area))
            return false;
        const std::uint8_t* contents = chunks.data() + at + 8;
        std::uint32_t used = size;
        Records r;
        if (tag == Tag("Afmt")) {
            if (size != 12)
                return false;
            formatChunkTag = tag;
            formatChunkSize = size;
            format.formatTag = NativeU16(contents);
            format.channels = NativeU16(contents + 2);
            format.sampleRate = NativeU32(contents + 4);
            format.blockSize = NativeU16(contents + 8);
            format.bitsPerSample = 16; // every codec delivers 16-bit samples
        } else if (tag == Tag("Segm")) {
            if (!ReadRecords(contents, size, 24, false, r))
                return false;
            segments.assign(std::size_t(r.count), NativeSegmentInfo{});
            // Each list starts with cue 0, which CompleteSegmentCues counts on. The lists made
            // here also set the range of segment numbers that a cue record may name.
            cues.assign(std::size_t(r.count), std::vector<std::int32_t>{0});
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                segments[std::size_t(i)] = {NativeU32(rec), NativeU32(rec + 4), NativeU32(rec + 8)};
            }
            used = r.length;
        } else if (tag == Tag("Cues")) {
            if (!ReadRecords(contents, size, 12, false, r))
                return false;
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                const std::int32_t segment = I32(rec + 4);
                if (segment < 0 || segment >= std::int32_t(cues.size()))
                    return false;
                cues[std::size_t(segment)].push_back(I32(rec + 8));
            }
            used = r.length;
        } else if (tag == Tag("Grps")) {
            // The one table whose records may be longer than expected: the step is the derived
            // size, and bytes after the first 24 are ignored.
            if (!ReadRecords(contents, size, 24, true, r))
                return false;
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                playlists.AddGroup({I32(rec), I32(rec + 4), I32(rec + 8), I32(rec + 12), I32(rec + 16), I32(rec + 20)});
                if (!playlists.IsValid())
                    return false;
            }
            used = r.length;
        } else if (tag == Tag("Grpe")) {
            if (!ReadRecords(contents, size, 32, false, r))
                return false;
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                playlists.AddPlaylistElement({I32(rec), I32(rec + 4), I32(rec + 8), I32(rec + 12), I32(rec + 16),
                                              I32(rec + 20), I32(rec + 24), I32(rec + 28)});
                if (!playlists.IsValid())
                    return false;
            }
            used = r.length;
        } else if (tag == Tag("Rule")) {
            if (!ReadRecords(contents, size, 36, false, r))
                return false;
            rules.assign(std::size_t(r.count), NativeTransitionRule{});
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                // Eight fields fill the first 32 bytes of the record; the last 4 are not read.
                rules[std::size_t(i)] = {I32(rec), I32(rec + 4), I32(rec + 8), I32(rec + 12),
                                         F32(rec + 16), F32(rec + 20), F32(rec + 24), F32(rec + 28)};
            }
            used = r.length;
        } else if (tag == Tag("Plst")) {
            if (!ReadRecords(contents, size, 8, false, r))
                return false;
            playlists.Init(r.count);
            for (std::int32_t i = 0; i < r.count && playlists.IsValid(); ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                playlists.AddPlaylist(i, {I32(rec), I32(rec + 4)});
            }
            if (!playlists.IsValid())
                return false;
            used = r.length;
        } else if (tag == Tag("Stat")) {
            if (!ReadRecords(contents, size, 32, false, r))
                return false;
            states.assign(std::size_t(r.count), -1);
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                states[std::size_t(i)] = I32(rec);
                // At most 28 bytes of name, with or without its NUL.
                const char* name = reinterpret_cast<const char*>(rec + 4);
                // Maps the name to the state's number, its place in the table. Of two equal names
                // the later one wins.
                stateNames[std::string(name, strnlen(name, 28))] = i;
            }
            used = r.length;
        } else if (tag == Tag("Trsn")) {
            if (!ReadRecords(contents, size, 16, false, r))
                return false;
            transitions.assign(states.size(), {});
            for (std::int32_t i = 0; i < r.count; ++i) {
                const std::uint8_t* rec = r.first + std::size_t(i) * r.size;
                const std::int32_t source = I32(rec);
                if (source < 0 || source >= std::int32_t(transitions.size()) ||
                    transitions[std::size_t(source)].size() >= states.size())
                    return false;
                // A cell's column is its place in the row, in file order: the third record with
                // source 1 becomes transitions[1][2]. The second field of the record is not read,
                // and the check above keeps a row from outgrowing the number of states.
                transitions[std::size_t(source)].push_back({I32(rec + 8), I32(rec + 12)});
            }
            used = r.length;
        } else if (tag == Tag("Msae")) {
            if (size < 4)
                return false;
            const std::uint16_t count = NativeU16(contents + 2);
            // The limit of 256 is the length of the coefficients array. Each pair takes 4 bytes,
            // so 7 pairs need 4 + 28 = 32 bytes of contents.
            if (count > 256 || 4 + 4 * std::uint32_t(count) > size)
                return false;
            extendedInfos.reset(new NativeFmtExtendedInfos());
            extendedInfos->size = std::uint16_t(size);
            extendedInfos->samplesPerBlock = NativeU16(contents);
            extendedInfos->coefficientCount = count;
            for (std::uint16_t i = 0; i < count; ++i) {
                extendedInfos->coefficients[i][0] = std::int16_t(NativeU16(contents + 4 + 4 * i));
                extendedInfos->coefficients[i][1] = std::int16_t(NativeU16(contents + 6 + 4 * i));
            }
            used = 4 + 4 * std::uint32_t(count);
        }
        // A chunk of an unknown kind is skipped by its whole size. A counted table moves on by the
        // bytes used, which are fewer than its size when a remainder was dropped.
        at += 8 + used;
    }

    // Every index must lie inside its container; short transition rows are
    // padded with changes that are not allowed.
    for (std::vector<NativeTransition>& row : transitions) {
        // Checked after the walk, when all rules are known, so the rules may come after the
        // transitions in the file. A rule of -1 passes as a change that is not allowed.
        for (const NativeTransition& cell : row)
            if (cell.rule < -1 || cell.rule >= std::int32_t(rules.size()))
                return false;
        row.resize(states.size(), NativeTransition{});
    }
    for (std::int32_t playlist : states)
        if (playlist < 0 || playlist >= playlists.GetPlaylistCount())
            return false;
    if (!playlists.SegmentsBelow(std::int32_t(segments.size())))
        return false;
    // PCM blocks hold one 16-bit sample for each channel, so stereo needs a block size of 4. A
    // file without a format chunk can still parse, but its format tag stays 0 and the cursor
    // creates no sub-decoder.
    if (formatChunkTag != 0) {
        const NativeFormat& f = format;
        if (f.channels == 0 || f.channels > 8 || f.sampleRate == 0 || f.sampleRate > 384000 ||
            (f.formatTag == 1 && f.blockSize != f.channels * 2))
            return false;
    }
    CompleteSegmentCues();
    return true;
}

void DecoderNative::CompleteSegmentCues()
{
    for (std::size_t i = 0; i < cues.size() && i < segments.size(); ++i) {
        std::vector<std::int32_t>& list = cues[i];
        // Frame counts are unsigned in the file: the last frame is limited to 32 bits.
        const std::int32_t last =
            std::int32_t(std::min<std::int64_t>(std::int64_t(segments[i].frames) - 1, 2147483647));
        // For 1,000 frames, no cue gives [0, 0, 999, 999], a cue at 300 gives [0, 300, 999, 999],
        // and cues at 300 and 600 give [0, 300, 600, 999]. The lists are not cleared first, so a
        // second run would lengthen them.
        if (list.size() == 1) {
            list.push_back(0);
            list.push_back(last);
        } else if (list.size() == 2) {
            list.push_back(last);
        }
        list.push_back(last);
    }
}
}
