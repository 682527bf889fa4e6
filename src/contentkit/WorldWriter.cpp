/*
 * Writes a world record by walking the field positions from 1 to kFieldCount and letting
 * WorldDescriptor's kind for a position choose both the layout and the part of the WorldSpec that
 * supplies it. Fields follow one another without a marker, so one written in the wrong layout
 * would shift those after it. BuildPoolList writes one list of pairs by itself.
 */
#include "contentkit/WorldWriter.h"

#include "records/WorldDescriptor.h"

namespace contentkit {

namespace {

// Returns a copy, and an empty value for an absent position, so that a pool field not given is
// written as a count of 0.
template <typename Map>
typename Map::mapped_type At(const Map& map, std::int32_t position)
{
    const auto found = map.find(position);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

} // namespace

Bytes BuildWorldRecord(const WorldSpec& world)
{
    using Kind = Structs::WorldDescriptor::Kind;
    RecordWriter out;
    for (std::int32_t position = 1; position <= Structs::WorldDescriptor::kFieldCount; ++position) {
        switch (Structs::WorldDescriptor::GetKind(position)) {
        case Kind::WordList: out.Words(At(world.wordLists, position)); break;
        // The name does not depend on the position, so each String field would get the same one.
        case Kind::String: out.String(world.vipName); break;
        case Kind::MetatypePools: {
            const auto entries = At(world.metatypePools, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& [count, metatype] : entries)
                out.Word(count).Word(metatype);
            break;
        }
        case Kind::CheckpointGmaps: {
            const auto entries = At(world.checkpointGmaps, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& ids : entries)
                out.Words(ids);
            break;
        }
        case Kind::GraphicalPools: {
            const auto entries = At(world.graphicalPools, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const WorldSpec::Pool& pool : entries)
                out.Flag(pool.option ? 1 : 0).Word(pool.count).Word(pool.flags).Word(pool.model);
            break;
        }
        case Kind::StringList:
            out.Word(static_cast<std::int32_t>(world.names.size()));
            for (const std::string& name : world.names)
                out.String(name);
            break;
        case Kind::Word:
        case Kind::Fixed: {
            const auto word = world.words.find(position);
            // An absent word is filled from its position: 7 gives 70.
            out.Word(word == world.words.end() ? position * 10 : word->second);
            break;
        }
        }
    }
    return out.Get();
}

// The same layout as a MetatypePools field: the number of entries, then the count and metatype of
// each.
Bytes BuildPoolList(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(entries.size()));
    for (const auto& [count, metatype] : entries)
        out.Word(count).Word(metatype);
    return out.Get();
}

} // namespace contentkit
