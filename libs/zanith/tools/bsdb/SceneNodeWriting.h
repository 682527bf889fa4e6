#pragma once

// The scene part of a scene database, through the scene-database builder:
// the document's visual scene, node records and their instance entries. The
// tests and the game's content tool write their scenes with it.

#include "bsdb/SceneDatabaseBuilder.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace bsdb {

// Bytes of one node record.
constexpr std::uint32_t NodeRecordSize = 80;

struct SceneNodeSpec
{
    std::string id;
    std::string name;
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    bool visible = true;
};

// One 80-byte node record written in place.
inline void writeNode(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record node, const SceneNodeSpec& spec)
{
    b.string(node, 0, spec.id);
    if (!spec.name.empty())
        b.string(node, 4, spec.name);
    for (int i = 0; i < 3; ++i) {
        b.f32(node, 12 + 4 * i, spec.position[i]);
        b.f32(node, 40 + 4 * i, spec.scale[i]);
    }
    b.f32(node, 36, 1.0f); // rotation w
    b.u32(node, 52, spec.visible ? 1 : 0);
}

// The document's one visual scene with count root nodes, instantiated by the
// scene-instance table; answers the first root node.
inline SceneDatabaseBuilder::Record visualScene(SceneDatabaseBuilder& b, const std::string& id,
                                                const std::string& name, std::uint32_t count)
{
    const auto scene = b.table(b.root(), 176, 1, 16);
    b.string(scene, 0, id);
    b.string(scene, 4, name);
    const auto instance = b.table(b.root(), 208, 1, 8);
    const auto data = b.add(8);
    b.string(data, 4, "#" + id);
    b.u32(instance, 0, 6);
    b.relative(instance, 4, data);
    return b.table(scene, 8, count, NodeRecordSize);
}

// Instance entries of a node: answers the first 8-byte entry.
inline SceneDatabaseBuilder::Record instances(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record node,
                                              std::uint32_t count)
{
    return b.table(node, 64, count, 8);
}

// Entry i of a node's instance table, of that type, with data of size bytes.
inline SceneDatabaseBuilder::Record instance(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record first,
                                             std::uint32_t i, std::uint32_t type, std::uint32_t size = 28)
{
    const auto data = b.add(size);
    b.u32(first + 8 * i, 0, type);
    b.relative(first + 8 * i, 4, data);
    return data;
}

} // namespace bsdb
} // namespace zanith
