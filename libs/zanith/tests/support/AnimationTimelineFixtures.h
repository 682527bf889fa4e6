#pragma once

// What timeline controllers read and drive: a document's clip table, an
// animation's events block, a loaded image to read them from, and an events
// manager that records the calls it gets.

#include "SceneDatabaseBuilder.h"
#include "zanith/res/File.h"
#include "zanith/scene/IEventsManager.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace zanith {
namespace test {

using SClip = std::tuple<std::string, std::int32_t, std::int32_t>;

// The document's clip table at its root: (name, start ms, end ms) entries.
inline SceneDatabaseBuilder::Record writeClipTable(SceneDatabaseBuilder& b, const std::vector<SClip>& clips)
{
    const SceneDatabaseBuilder::Record first = b.table(b.root(), 56, static_cast<std::uint32_t>(clips.size()), 12);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const SceneDatabaseBuilder::Record r = first + 12 * static_cast<SceneDatabaseBuilder::Record>(i);
        b.string(r, 0, std::get<0>(clips[i]));
        b.i32(r, 4, std::get<1>(clips[i]));
        b.i32(r, 8, std::get<2>(clips[i]));
    }
    return first;
}

struct SEventKey
{
    std::int32_t key;
    std::vector<std::string> names;
};

// An events block of the given key kind (1, 3 or 4); listCount < 0 keeps one
// list per key.
inline SceneDatabaseBuilder::Record writeEventsBlock(SceneDatabaseBuilder& b, std::uint32_t kind,
                                                     const std::vector<SEventKey>& keys, std::int32_t listCount = -1)
{
    using Record = SceneDatabaseBuilder::Record;
    const Record block = b.add(24);
    const std::uint32_t n = static_cast<std::uint32_t>(keys.size());
    b.u32(block, 0, kind);
    b.u32(block, 8, n);
    const std::uint32_t width = kind == 1 ? 1 : kind == 3 ? 2 : 4;
    const Record array = b.add(n * width + 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (width == 1)
            b.u8(array, i, static_cast<std::uint8_t>(keys[i].key));
        else if (width == 2) {
            b.u8(array, 2 * i, static_cast<std::uint8_t>(keys[i].key));
            b.u8(array, 2 * i + 1, static_cast<std::uint8_t>(keys[i].key >> 8));
        } else
            b.i32(array, 4 * i, keys[i].key);
    }
    b.relative(block, 12, array);
    const Record lists = b.table(block, 16, n, 8);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Record names = b.table(lists + 8 * i, 0, static_cast<std::uint32_t>(keys[i].names.size()), 4);
        for (std::size_t j = 0; j < keys[i].names.size(); ++j)
            b.string(names + 4 * static_cast<std::uint32_t>(j), 0, keys[i].names[j]);
    }
    if (listCount >= 0)
        b.i32(block, 16, listCount);
    return block;
}

// The image a builder wrote, loaded in memory; records are read from its root.
struct SLoadedImage
{
    explicit SLoadedImage(const SceneDatabaseBuilder& b) : bytes(b.build())
    {
        BytesReader reader(bytes);
        loaded = file.load(reader, nullptr) == 0;
    }
    res::SRecord root() const { return file.getRoot(); }

    Bytes bytes;
    res::File file;
    bool loaded = false;
};

// Keeps every update it is asked for, in order.
class RecordingEventsManager : public scene::IEventsManager
{
public:
    struct SCall
    {
        float previous, current, start, end;
        bool backward;
        bool operator==(const SCall& o) const
        {
            return previous == o.previous && current == o.current && start == o.start && end == o.end &&
                   backward == o.backward;
        }
    };

    using scene::IEventsManager::update;
    void fireEvents(float, float) override {}
    void update(float previous, float current, float rangeStart, float rangeEnd, bool backward) override
    {
        calls.push_back({previous, current, rangeStart, rangeEnd, backward});
    }
    int getEventTime(const char*) override { return -1; }

    std::vector<SCall> take()
    {
        std::vector<SCall> out;
        out.swap(calls);
        return out;
    }

    std::vector<SCall> calls;
};

inline void PrintTo(const RecordingEventsManager::SCall& c, std::ostream* out)
{
    *out << "(" << c.previous << " -> " << c.current << " in " << c.start << ".." << c.end
         << (c.backward ? " backward)" : ")");
}

} // namespace test
} // namespace zanith
