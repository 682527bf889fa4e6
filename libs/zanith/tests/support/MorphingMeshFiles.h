#pragma once

// Scene databases with one morph controller "morph" over geometries of three
// vertices (positions and normals, interleaved), its morph data kept in the
// image or in the on-demand tail, for the morphing mesh tests and benchmark.

#include "SceneConstructionBuilders.h"
#include "SceneDatabaseBuilder.h"

#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CVertexStreams.h"

#include <cstring>
#include <string>
#include <vector>

namespace morphtest {

using namespace zanith;
using test::Bytes;
using test::Geometry;
using test::GeometryPrimitive;
using test::SceneDatabaseBuilder;

// Position of vertex v of a geometry of the given scale, and its normal.
inline core::vector3df positionOf(float scale, std::uint32_t v)
{
    return core::vector3df(scale * (v + 1), scale * (v + 2), -scale * (v + 3));
}
inline core::vector3df normalOf(float scale, std::uint32_t v) { return core::vector3df(-scale * (v + 1), scale, 0.5f); }

// One triangle group over vertexCount vertices; normals interleaved after
// the positions when asked, or in an array of their own after all positions.
inline Geometry morphGeometry(float scale, std::uint32_t vertexCount = 3, bool normals = true,
                              bool separate = false)
{
    Geometry g;
    g.vertexCount = vertexCount;
    separate = separate && normals;
    g.singleStride = !separate;
    const std::uint32_t stride = normals && !separate ? 24 : 12;
    g.sources.push_back({0, stride, video::EVAVT_FLOAT << 16, 3});
    if (normals)
        g.sources.push_back({separate ? 12 * vertexCount : 12, stride, video::EVAVT_FLOAT << 16, 3});
    g.vertexData.resize((normals ? 24 : 12) * vertexCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        const core::vector3df p = positionOf(scale, v);
        std::memcpy(&g.vertexData[stride * v], &p.X, 12);
        if (normals) {
            const core::vector3df n = normalOf(scale, v);
            std::memcpy(&g.vertexData[separate ? 12 * (vertexCount + v) : stride * v + 12], &n.X, 12);
        }
    }
    GeometryPrimitive p;
    p.sources[scene::SGeometryBlock::EPA_POSITION] = 0;
    if (normals)
        p.sources[scene::SGeometryBlock::EPA_NORMAL] = 1;
    p.smallest = 0;
    p.largest = vertexCount - 1;
    p.indices = {0, 1, vertexCount > 2 ? 2u : 1u};
    g.primitives.push_back(p);
    g.hasBox = true;
    const float box[6] = {-10, -10, -10, 10, 10, 10};
    std::memcpy(g.box, box, sizeof box);
    return g;
}

struct MorphSpec
{
    std::string source = "#base";
    std::int32_t method = 0;
    // Geometry-table indices (0 base, 1 "t1", 2 "t2", 3 "short" with two
    // vertices, 4 "t4") and the initial weights.
    std::vector<std::uint32_t> targets = {1, 2};
    std::vector<float> weights = {0.25f, 0.5f};
    bool onDemand = false;
    bool baseNormals = true;
    // The vertex count of each geometry of the table.
    std::vector<std::uint32_t> geometryVertices = {3, 3, 3, 2};
    // A second controller: a ranged level-of-detail selector "sel" of two
    // levels (threshold 50).
    bool lodSelector = false;
    // "t2" keeps its normals in an array of their own (not after each position).
    bool separateNormals = true;
};

// The scale of each geometry of the table.
constexpr float GeometryScale[5] = {1.0f, 10.0f, 100.0f, 1000.0f, 0.5f};

inline SceneDatabaseBuilder buildMorphDatabase(const MorphSpec& spec)
{
    SceneDatabaseBuilder b;
    const char* ids[5] = {"base", "t1", "t2", "short", "t4"};
    const std::uint32_t count = static_cast<std::uint32_t>(spec.geometryVertices.size());
    const SceneDatabaseBuilder::Record geometries = b.table(b.root(), 132, count, 16);
    for (std::uint32_t g = 0; g < count && g < 5; ++g) {
        b.string(geometries + 16 * g, 0, ids[g]);
        b.relative(geometries + 16 * g, 12,
                   b.geometry(morphGeometry(GeometryScale[g], spec.geometryVertices[g], g != 0 || spec.baseNormals,
                                            spec.separateNormals && g == 2))
                       .block);
    }
    const SceneDatabaseBuilder::Record controller = b.table(b.root(), 144, spec.lodSelector ? 2 : 1, 12);
    b.u32(controller, 0, 1);
    b.string(controller, 4, "morph");
    if (spec.lodSelector) {
        const SceneDatabaseBuilder::Record selector = controller + 12;
        b.u32(selector, 0, 3);
        b.string(selector, 4, "sel");
        const SceneDatabaseBuilder::Record data = b.add(12);
        b.relative(selector, 8, data);
        b.u32(data, 4, 2);
        const SceneDatabaseBuilder::Record values = b.add(8);
        b.f32(values, 0, 50.0f);
        b.relative(data, 8, values);
    }
    const std::uint32_t n = static_cast<std::uint32_t>(spec.targets.size());

    if (!spec.onDemand) {
        const SceneDatabaseBuilder::Record data = b.add(32);
        b.relative(controller, 8, data);
        b.string(data, 0, spec.source);
        b.i32(data, 4, spec.method);
        const SceneDatabaseBuilder::Record targets = b.table(data, 16, n, 4);
        const SceneDatabaseBuilder::Record weights = b.table(data, 24, n, 4);
        for (std::uint32_t k = 0; k < n; ++k) {
            b.u32(targets, 4 * k, spec.targets[k]);
            b.f32(weights, 4 * k, spec.weights[k]);
        }
        return b;
    }

    // On demand: the block holds the morph data, the source text and the two
    // tables; its one relocation entry names the source field.
    b.u32(b.root(), 140, 1);
    const SceneDatabaseBuilder::Record descriptor = b.add(20);
    b.relative(controller, 8, descriptor);
    const std::uint32_t text = 32;
    const std::uint32_t textSize = (static_cast<std::uint32_t>(spec.source.size()) + 1 + 3) & ~3u;
    const std::uint32_t targets = text + textSize;
    const std::uint32_t weights = targets + 4 * n;
    Bytes data(weights + 4 * n, 0);
    test::set32(data, 0, text);
    test::set32(data, 4, static_cast<std::uint32_t>(spec.method));
    test::set32(data, 16, n);
    test::set32(data, 20, targets - 20);
    test::set32(data, 24, n);
    test::set32(data, 28, weights - 28);
    std::memcpy(&data[text], spec.source.c_str(), spec.source.size());
    for (std::uint32_t k = 0; k < n; ++k) {
        test::set32(data, targets + 4 * k, spec.targets[k]);
        std::memcpy(&data[weights + 4 * k], &spec.weights[k], 4);
    }
    Bytes tail;
    test::put32(tail, 4); // the entry, four bytes before the data's field 0
    tail.insert(tail.end(), data.begin(), data.end());
    b.tail(tail);
    const std::uint32_t size = static_cast<std::uint32_t>(tail.size());
    b.i32(descriptor, 4, 1);
    b.u32(descriptor, 12, size);
    b.u32(descriptor, 8, static_cast<std::uint32_t>(b.build().size()) - size);
    return b;
}

// A scene: node "lodNode" with a level-of-detail instance over "sel" (level
// 0 the geometry "base", level 1 the morph controller) and node "morphNode"
// with a morph controller instance.
inline SceneDatabaseBuilder buildLODSceneDatabase()
{
    MorphSpec spec;
    spec.lodSelector = true;
    SceneDatabaseBuilder b = buildMorphDatabase(spec);
    const auto nodes = test::visualScene(b, "vs", "Main", 2);
    test::writeNode(b, nodes, {"lodNode", "LOD"});
    const auto lodInstance = test::instance(b, test::instances(b, nodes, 1), 0, 14, 12);
    b.string(lodInstance, 0, "#sel");
    const auto levels = b.table(lodInstance, 4, 2, 8);
    const auto geometryLevel = b.add(28);
    b.string(geometryLevel, 4, "#base");
    b.u32(geometryLevel, 24, 1);
    b.u32(levels, 0, 3);
    b.relative(levels, 4, geometryLevel);
    const auto morphLevel = b.add(28);
    b.string(morphLevel, 4, "#morph");
    b.u32(morphLevel, 24, 1);
    b.u32(levels + 8, 0, 2);
    b.relative(levels + 8, 4, morphLevel);
    const auto morphNode = nodes + collada::CSceneNode::RecordSize;
    test::writeNode(b, morphNode, {"morphNode", "Morph"});
    const auto morphInstance = test::instance(b, test::instances(b, morphNode, 1), 0, 2, 28);
    b.string(morphInstance, 4, "#morph");
    b.u32(morphInstance, 24, 1);
    return b;
}

} // namespace morphtest
