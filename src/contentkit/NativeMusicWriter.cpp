#include "contentkit/NativeMusicWriter.h"

#include <algorithm>
#include <cstring>

namespace contentkit {

namespace {

// A chunk: its tag, its size, its contents.
void PutChunk(RecordWriter& area, const char* tag, const RecordWriter& contents)
{
    area.Raw(Bytes(tag, tag + 4)).Word(static_cast<std::int32_t>(contents.Get().size())).Raw(contents.Get());
}

// A counted chunk of one record of these words.
RecordWriter OneRecord(std::initializer_list<std::int32_t> words)
{
    RecordWriter out;
    out.Word(1);
    for (std::int32_t word : words)
        out.Word(word);
    return out;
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
    const auto dataBytes = static_cast<std::int32_t>(segment.size() * 2);
    RecordWriter area;
    // PCM, mono, the rate, two bytes a frame, 16 bits a sample.
    PutChunk(area, "Afmt", RecordWriter().Half(1).Half(1).Word(static_cast<std::int32_t>(rate)).Half(2).Half(16));
    // The segment: offset from the data, bytes, frames, then 12 bytes unused.
    PutChunk(area, "Segm", OneRecord({0, dataBytes, static_cast<std::int32_t>(segment.size()), 0, 0, 0}));
    // One playlist of one sequential group of the segment: passes and picks
    // without end (-1 counts down without reaching 0).
    PutChunk(area, "Plst", OneRecord({0, -1}));
    PutChunk(area, "Grps", OneRecord({0, 0, 0, -1, -1, -1}));
    // The element: playlist, element, group, segment, from the beginning, no
    // tail, played once, weight 1.
    PutChunk(area, "Grpe", OneRecord({0, 0, 0, 0, 1, 0, 1, 1}));
    RecordWriter stateRecords;
    stateRecords.Word(static_cast<std::int32_t>(states.size()));
    for (const std::string& name : states) {
        Bytes text(28, 0);
        std::memcpy(text.data(), name.data(), std::min<std::size_t>(name.size(), text.size()));
        stateRecords.Word(0).Raw(text);
    }
    PutChunk(area, "Stat", stateRecords);

    RecordWriter out;
    out.Raw({'T', 'y', 'm', 'N'}).Word(16).Word(0).Word(0).Word(0);
    // The data begins after the header, the chunks and 8 bytes the reader
    // passes over.
    out.Word(static_cast<std::int32_t>(8 + 16 + area.Get().size() + 8)).Raw(area.Get()).Raw(Bytes(8, 0));
    for (std::int16_t sample : segment)
        out.Half(static_cast<std::uint16_t>(sample));
    return out.Get();
}

} // namespace contentkit
