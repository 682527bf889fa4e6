#pragma once

// Scene-database files as the game's engine factories read them, written
// with the engine's builders: nodes by name, id, scope id, children,
// instance kind and billboard mark; effects with one technique whose first
// pass has the defines and blending given; particle-emitter records. The
// factories' tests and the effect-records fuzz seeds write them alike.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EffectDatabaseBuilder.h"
#include "SceneConstructionBuilders.h"
#include "zanith/collada/CBillboardSceneNode.h"

namespace rendertest {

using zanith::test::SceneDatabaseBuilder;

// One node record of a test scene.
struct NodeSpec
{
    NodeSpec(std::string nodeName, std::string nodeId = "n", std::string nodeScope = "", std::uint32_t kind = 0,
             std::vector<NodeSpec> nodeChildren = {})
        : name(std::move(nodeName)), id(std::move(nodeId)), scope(std::move(nodeScope)), instanceKind(kind),
          children(std::move(nodeChildren))
    {
    }
    std::string name;
    std::string id;
    std::string scope;
    // Instance kind of its one instance; 0 for none.
    std::uint32_t instanceKind;
    std::vector<NodeSpec> children;
    // Written as a billboard record.
    bool billboard = false;
};

inline void WriteNodes(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record first, const std::vector<NodeSpec>& nodes)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const NodeSpec& node = nodes[i];
        const auto record = first + static_cast<std::uint32_t>(i) * zanith::collada::CSceneNode::RecordSize;
        zanith::test::SceneNodeSpec spec;
        spec.id = node.id;
        spec.name = node.name;
        zanith::test::writeNode(b, record, spec);
        if (!node.scope.empty())
            b.string(record, 8, node.scope);
        if (node.instanceKind)
            zanith::test::instance(b, zanith::test::instances(b, record, 1), 0, node.instanceKind);
        if (node.billboard)
            b.relative(record, 76, b.add(zanith::collada::CBillboardSceneNode::BlockSize));
        if (!node.children.empty())
            WriteNodes(b,
                       b.table(record, 56, static_cast<std::uint32_t>(node.children.size()),
                               zanith::collada::CSceneNode::RecordSize),
                       node.children);
    }
}

// A scene file of the root nodes, with the effects given.
inline std::vector<std::uint8_t> SceneFile(const std::vector<NodeSpec>& roots,
                                 const zanith::test::EffectDatabaseBuilder* effects = nullptr)
{
    SceneDatabaseBuilder b;
    WriteNodes(b, zanith::test::visualScene(b, "scene", "scene", static_cast<std::uint32_t>(roots.size())), roots);
    if (effects)
        effects->write(b);
    return b.build();
}

// A common-profile effect whose one technique's first pass has the vertex
// defines and blending given (factors as the render state's first word).
inline zanith::test::EffectDatabaseBuilder::Effect PassEffect(const std::string& id, const std::string& defines,
                                                              bool blending, std::uint16_t factors)
{
    zanith::test::EffectDatabaseBuilder::Effect effect;
    effect.id = id;
    effect.name = id;
    zanith::test::EffectDatabaseBuilder::Pass pass;
    pass.vertexDefines = defines;
    pass.states[0] = static_cast<std::uint8_t>(factors);
    pass.states[1] = static_cast<std::uint8_t>(factors >> 8);
    if (blending)
        pass.states[12 + 2] |= 0x08; // bit 19 of the word at 12
    effect.techniques.push_back({"main", {pass}});
    return effect;
}

// An emitter record's three fields the factory reads: the byte at 92, the
// text its offset at 96 leads to (none: offset 0) and the value at 48.
struct EmitterSpec
{
    std::uint8_t byte92 = 0;
    const char* text = nullptr;
    std::uint32_t value48 = 0;
};

inline void WriteEmitters(SceneDatabaseBuilder& b, const std::vector<EmitterSpec>& emitters)
{
    const auto first = b.table(b.root(), 152, static_cast<std::uint32_t>(emitters.size()), 372);
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        const auto record = first + 372 * static_cast<std::uint32_t>(i);
        b.u8(record, 92, emitters[i].byte92);
        b.u32(record, 48, emitters[i].value48);
        if (emitters[i].text) {
            const auto block = b.add(4);
            b.string(block, 0, emitters[i].text);
            b.relative(record, 96, block);
        }
    }
}

} // namespace rendertest
