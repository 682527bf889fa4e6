#pragma once

// Scene-database files as the game's engine factories read them, written
// with the engine's builders: nodes by name, id, scope id, children,
// instance kind and billboard mark; effects with one technique whose first
// pass has the defines and blending given; particle-emitter records;
// materials with sampler parameters over an effect of both profiles. The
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

// One parameter of a material record: its database value type (13 a 2D
// sampler) and, for a sampler, the image file name its value leads to ("" for
// a value without image).
struct MaterialParameterSpec
{
    std::uint32_t valueType = 13;
    std::string image;
};

struct MaterialSpec
{
    std::string id;
    std::vector<MaterialParameterSpec> parameters;
};

// Bytes of a pass whose first profile's technique records embed their first
// pass, and the programmable profile's passes, as both the material rules and
// the fuzz seeds write them.
constexpr std::uint32_t kEmbeddedPass = 112;
constexpr std::uint32_t kStatesWord = 28 + 12;

// A scene file of one effect "fx" with techniques techniques in both
// profiles (the first profile's embedded passes holding fieldWord before
// their render states, every pass stateWord as its blend and depth word) and
// the materials over it.
inline std::vector<std::uint8_t> MaterialSceneFile(const std::vector<MaterialSpec>& materials, std::uint32_t techniques,
                                                   std::uint32_t stateWord, std::uint32_t fieldWord)
{
    SceneDatabaseBuilder b;
    zanith::test::EffectDatabaseBuilder fx;
    zanith::test::EffectDatabaseBuilder::Effect effect;
    effect.id = effect.name = "fx";
    for (std::uint32_t t = 0; t < techniques; ++t) {
        zanith::test::EffectDatabaseBuilder::Pass pass;
        for (std::uint32_t k = 0; k < 4; ++k)
            pass.states[12 + k] = static_cast<std::uint8_t>(stateWord >> (8 * k));
        effect.techniques.push_back({"t" + std::to_string(t), {pass}});
    }
    fx.effects.push_back(effect);
    // Without images the effect table is the first record the writer adds.
    const SceneDatabaseBuilder::Record effectRecord = b.add(0);
    fx.write(b);
    const auto first = b.table(effectRecord, 8, techniques, 12);
    for (std::uint32_t t = 0; t < techniques; ++t) {
        const auto technique = b.add(224);
        b.relative(first + 12 * t, 8, technique);
        b.u32(technique, kEmbeddedPass + 24, fieldWord);
        b.u32(technique, kEmbeddedPass + kStatesWord, stateWord);
    }

    std::vector<std::string> images;
    for (const MaterialSpec& material : materials)
        for (const MaterialParameterSpec& parameter : material.parameters)
            if (!parameter.image.empty())
                images.push_back(parameter.image);
    const auto imageTable = b.table(b.root(), 104, static_cast<std::uint32_t>(images.size()), 12);
    for (std::size_t i = 0; i < images.size(); ++i)
        b.string(imageTable + 12 * static_cast<std::uint32_t>(i), 8, images[i]);

    std::uint32_t nextImage = 0;
    const auto materialTable = b.table(b.root(), 120, static_cast<std::uint32_t>(materials.size()), 36);
    for (std::size_t m = 0; m < materials.size(); ++m) {
        const auto record = materialTable + 36 * static_cast<std::uint32_t>(m);
        b.string(record, 0, materials[m].id);
        b.i32(record, 24, 0);
        const std::vector<MaterialParameterSpec>& parameters = materials[m].parameters;
        const auto entries = b.table(record, 16, static_cast<std::uint32_t>(parameters.size()), 24);
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            const auto entry = entries + 24 * static_cast<std::uint32_t>(p);
            b.string(entry, 0, "texture" + std::to_string(p));
            b.u32(entry, 8, parameters[p].valueType);
            const auto value = b.add(24);
            if (!parameters[p].image.empty()) {
                const auto link = b.add(4);
                b.u32(link, 0, nextImage++);
                b.relative(value, 0, link);
            }
            b.relative(entry, 20, value);
        }
    }
    return b.build();
}

} // namespace rendertest
