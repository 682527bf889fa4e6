#include "contentkit/NativeMusicWriter.h"

#include <algorithm>
#include <cstring>

namespace contentkit {

namespace {

void Put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Put16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutWords(Bytes& out, std::initializer_list<std::int32_t> words)
{
    for (std::int32_t w : words)
        Put32(out, static_cast<std::uint32_t>(w));
}

// A chunk: its tag, its size, its contents.
void PutChunk(Bytes& area, const char* tag, const Bytes& contents)
{
    area.insert(area.end(), tag, tag + 4);
    Put32(area, static_cast<std::uint32_t>(contents.size()));
    area.insert(area.end(), contents.begin(), contents.end());
}

} // namespace

Bytes BuildLoopingMusic(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                        const std::vector<std::string>& states)
{
    // A pass starts again on the segment's last frame, mixed with it: the
    // segment ends with one silent frame past the loop, so that the loop
    // repeats with its own length.
    std::vector<std::int16_t> segment = samples;
    segment.push_back(0);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(segment.size() * 2);
    Bytes area;
    Bytes format;
    Put16(format, 1); // PCM
    Put16(format, 1); // mono
    Put32(format, rate);
    Put16(format, 2); // bytes a frame
    Put16(format, 16);
    PutChunk(area, "Afmt", format);
    // The segment: offset from the data, bytes, frames.
    Bytes segments;
    PutWords(segments, {1, 0, static_cast<std::int32_t>(dataBytes), static_cast<std::int32_t>(segment.size()), 0, 0,
                        0});
    PutChunk(area, "Segm", segments);
    // One playlist of one sequential group of the segment, passes and picks
    // without end (-1 counts down without reaching 0).
    Bytes playlists;
    PutWords(playlists, {1, 0, -1});
    PutChunk(area, "Plst", playlists);
    Bytes groups;
    PutWords(groups, {1, 0, 0, 0, -1, -1, -1});
    PutChunk(area, "Grps", groups);
    Bytes elements;
    PutWords(elements, {1, 0, 0, 0, 0, 1, 0, 1, 1});
    PutChunk(area, "Grpe", elements);
    Bytes stateRecords;
    Put32(stateRecords, static_cast<std::uint32_t>(states.size()));
    for (const std::string& name : states) {
        Put32(stateRecords, 0);
        char text[28] = {};
        std::memcpy(text, name.data(), std::min<std::size_t>(name.size(), sizeof text));
        stateRecords.insert(stateRecords.end(), text, text + sizeof text);
    }
    PutChunk(area, "Stat", stateRecords);

    Bytes out = {'T', 'y', 'm', 'N'};
    Put32(out, 16);
    PutWords(out, {0, 0, 0});
    // The data begins after the header, the chunks and 8 bytes the reader
    // passes over.
    Put32(out, static_cast<std::uint32_t>(8 + 16 + area.size() + 8));
    out.insert(out.end(), area.begin(), area.end());
    out.insert(out.end(), 8, 0);
    for (std::int16_t sample : segment)
        Put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

} // namespace contentkit
