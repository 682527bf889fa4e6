#include "contentkit/WorldWriter.h"

namespace contentkit {

WorldField WorldFieldKind(std::int32_t position)
{
    switch (position) {
    case 20:
    case 53:
    case 86:
    case 87:
    case 92:
    case 99: return WorldField::WordList;
    case 85: return WorldField::String;
    case 88:
    case 89: return WorldField::MetatypePools;
    case 90:
    case 91: return WorldField::CheckpointGmaps;
    case 93:
    case 94: return WorldField::GraphicalPools;
    case 101: return WorldField::Strings;
    default: return WorldField::Word;
    }
}

namespace {

template <typename Map>
typename Map::mapped_type At(const Map& map, std::int32_t position)
{
    const auto found = map.find(position);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

} // namespace

Bytes BuildWorldRecord(const WorldSpec& world)
{
    RecordWriter out;
    for (std::int32_t position = 1; position <= kWorldFieldCount; ++position) {
        switch (WorldFieldKind(position)) {
        case WorldField::WordList: out.Words(At(world.wordLists, position)); break;
        case WorldField::String: out.String(world.vipName); break;
        case WorldField::MetatypePools: {
            const auto entries = At(world.metatypePools, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& [count, metatype] : entries)
                out.Word(count).Word(metatype);
            break;
        }
        case WorldField::CheckpointGmaps: {
            const auto entries = At(world.checkpointGmaps, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& ids : entries)
                out.Words(ids);
            break;
        }
        case WorldField::GraphicalPools: {
            const auto entries = At(world.graphicalPools, position);
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const WorldSpec::Pool& pool : entries)
                out.Flag(pool.option ? 1 : 0).Word(pool.count).Word(pool.flags).Word(pool.model);
            break;
        }
        case WorldField::Strings:
            out.Word(static_cast<std::int32_t>(world.names.size()));
            for (const std::string& name : world.names)
                out.String(name);
            break;
        case WorldField::Word: {
            const auto word = world.words.find(position);
            out.Word(word == world.words.end() ? position * 10 : word->second);
            break;
        }
        }
    }
    return out.Get();
}

} // namespace contentkit
