#pragma once

// Scene databases with a skin controller "skin" over the geometry "geo" (two
// triangle groups of positions and normals), kept in the image or in the
// on-demand tail, for the skinned mesh and skin technique tests and seeds.

#include "SceneDatabaseBuilder.h"

#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CVertexStreams.h"

#include <cstring>
#include <string>
#include <vector>

namespace skintest {

using namespace zanith;
using test::Bytes;
using test::Geometry;
using test::GeometryPrimitive;
using test::GeometryRecords;
using test::SceneDatabaseBuilder;
using test::Skin;
using test::SkinRecords;

// Six vertices of position and normal; group g holds the vertices 3g to 3g + 2
// (group sizes as given, the groups following each other).
inline Geometry skinGeometry(const std::vector<std::uint32_t>& groupSizes = {3, 3})
{
    Geometry g;
    std::uint32_t vertices = 0;
    for (std::uint32_t size : groupSizes)
        vertices += size;
    g.vertexCount = vertices;
    g.sources = {{0, 24, video::EVAVT_FLOAT << 16, 3}, {12, 24, video::EVAVT_FLOAT << 16, 3}};
    g.vertexData.resize(24u * vertices);
    for (std::uint32_t v = 0; v < vertices; ++v) {
        const float values[6] = {float(v), float(v % 2), 0, 0, 0, 1};
        std::memcpy(g.vertexData.data() + 24 * v, values, sizeof values);
    }
    std::uint32_t first = 0;
    for (std::uint32_t size : groupSizes) {
        GeometryPrimitive p;
        p.kind = 0;
        p.sources[scene::SGeometryBlock::EPA_POSITION] = 0;
        p.sources[scene::SGeometryBlock::EPA_NORMAL] = 1;
        p.smallest = first;
        p.largest = first + size - 1;
        for (std::uint32_t k = 0; k < size; ++k)
            p.indices.push_back(k);
        g.primitives.push_back(p);
        first += size;
    }
    g.hasBox = true;
    const float box[6] = {0, 0, 0, float(vertices - 1), 1, 0};
    std::memcpy(g.box, box, sizeof box);
    return g;
}

// A node with a scope id and a type code of choice.
class ScopedNode : public scene::CEmptySceneNode
{
public:
    ScopedNode(std::string scope, std::uint32_t type = scene::ESNT_EMPTY)
        : CEmptySceneNode(-1), m_scope(std::move(scope)), m_type(type)
    {
    }
    const char* getScopeID() const override { return m_scope.c_str(); }
    std::uint32_t getType() const override { return m_type; }

private:
    std::string m_scope;
    std::uint32_t m_type;
};

inline std::array<float, 16> translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Two joints "hip" and "knee" over six vertices with two influences each
// (vertex v: joint v % 2 with weight 0.75, the other with 0.25); per-buffer
// joint lists of the same influences; inverse binds moving by -1 and -2 on x.
inline Skin twoJointSkin(std::uint32_t vertices = 6)
{
    Skin s;
    s.joints = {"hip", "knee"};
    s.inverseBinds = {translation(-1, 0, 0), translation(-2, 0, 0)};
    s.bindShape = translation(0, 0, 5);
    s.influenceCount = 2;
    for (std::uint32_t v = 0; v < vertices; ++v) {
        Skin::Vertex vertex;
        vertex.joints[0] = static_cast<std::uint8_t>(v % 2);
        vertex.joints[1] = static_cast<std::uint8_t>(1 - v % 2);
        vertex.weights[0] = 0.75f;
        vertex.weights[1] = 0.25f;
        s.vertices.push_back(vertex);
    }
    for (std::uint32_t b = 0; b < 2; ++b) {
        std::vector<std::vector<test::SkinInfluence>> lists(2);
        for (std::uint16_t k = 0; k < 3; ++k) {
            const std::uint32_t v = 3 * b + k;
            lists[v % 2].push_back({0.75f, k});
            lists[1 - v % 2].push_back({0.25f, k});
        }
        s.bufferLists.push_back(lists);
    }
    return s;
}

// The controller record (kind 0, id "skin") at root +144.
inline SceneDatabaseBuilder::Record addController(SceneDatabaseBuilder& b, const char* id = "skin")
{
    const SceneDatabaseBuilder::Record controller = b.table(b.root(), 144, 1, 12);
    b.u32(controller, 0, 0);
    b.string(controller, 4, id);
    return controller;
}

// Geometry and skin in the image.
inline SceneDatabaseBuilder buildSkinDatabase(const Skin& skin = twoJointSkin(), const Geometry& geometry = skinGeometry())
{
    SceneDatabaseBuilder b;
    const SceneDatabaseBuilder::Record geo = b.table(b.root(), 132, 1, 16);
    b.string(geo, 0, "geo");
    b.relative(geo, 12, b.geometry(geometry).block);
    const SceneDatabaseBuilder::Record controller = addController(b);
    b.relative(controller, 8, b.skin(skin).record);
    return b;
}

// A block of the tail: its relocation entries (each relative to itself),
// then its data.
inline Bytes tailBlock(const Bytes& data, const std::vector<std::uint32_t>& fields)
{
    Bytes out;
    const std::uint32_t n = static_cast<std::uint32_t>(fields.size());
    for (std::uint32_t i = 0; i < n; ++i)
        test::put32(out, fields[i] + 4 * (n - i));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Geometry and skin kept in the on-demand tail: their descriptors in the
// image, the geometry block first and the skin block after it in the tail.
struct SOnDemandSkinDatabase
{
    SceneDatabaseBuilder builder;
    SceneDatabaseBuilder::Record skinDescriptor = 0;
    Bytes skinBlock;
    std::uint32_t skinPosition = 0;
};

// With nameInFile, the last joint's name slot refers to a string of the
// file (outside the block) with the same text.
inline SOnDemandSkinDatabase buildOnDemandSkinDatabase(const Skin& skin = twoJointSkin(),
                                                       const Geometry& geometry = skinGeometry(),
                                                       bool nameInFile = false)
{
    SOnDemandSkinDatabase f;
    SceneDatabaseBuilder& b = f.builder;
    b.u32(b.root(), 0x80, 2);
    const SceneDatabaseBuilder::Record geo = b.table(b.root(), 132, 1, 16);
    b.string(geo, 0, "geo");
    const SceneDatabaseBuilder::Record geometryDescriptor = b.add(20);
    b.relative(geo, 12, geometryDescriptor);
    const SceneDatabaseBuilder::Record controller = addController(b);
    f.skinDescriptor = b.add(20);
    b.relative(controller, 8, f.skinDescriptor);

    SceneDatabaseBuilder geometryBody{SceneDatabaseBuilder::BareBody{}};
    const GeometryRecords records = geometryBody.geometry(geometry);
    std::vector<std::uint32_t> geometryFields;
    for (std::uint32_t field : {0x0cu, 0x14u, 0x1cu, 0x24u, 0x2cu, 0x30u, 0x3cu})
        geometryFields.push_back(records.block + field);
    for (std::uint32_t record : records.primitives)
        geometryFields.push_back(record + 0x2c);
    const Bytes geometryBlock = tailBlock(geometryBody.body(), geometryFields);

    SceneDatabaseBuilder skinBody{SceneDatabaseBuilder::BareBody{}};
    const SkinRecords skinRecords = skinBody.skin(skin);
    f.skinBlock = tailBlock(skinBody.body(), skinRecords.relocated);

    Bytes tail = geometryBlock;
    tail.insert(tail.end(), f.skinBlock.begin(), f.skinBlock.end());
    b.tail(tail);
    const std::uint32_t tailStart = static_cast<std::uint32_t>(b.build().size() - tail.size());
    f.skinPosition = tailStart + static_cast<std::uint32_t>(geometryBlock.size());
    b.i32(geometryDescriptor, 4, static_cast<std::int32_t>(geometryFields.size()));
    b.u32(geometryDescriptor, 8, tailStart);
    b.u32(geometryDescriptor, 12, static_cast<std::uint32_t>(geometryBlock.size()));
    b.i32(f.skinDescriptor, 4, static_cast<std::int32_t>(skinRecords.relocated.size()));
    b.u32(f.skinDescriptor, 8, f.skinPosition);
    b.u32(f.skinDescriptor, 12, static_cast<std::uint32_t>(f.skinBlock.size()));
    if (nameInFile && !skin.joints.empty()) {
        const SceneDatabaseBuilder::Record holder = b.add(4);
        b.string(holder, 0, skin.joints.back());
        const std::uint32_t n = static_cast<std::uint32_t>(skinRecords.relocated.size());
        const std::uint32_t field = skinRecords.jointTable + 4 * static_cast<std::uint32_t>(skin.joints.size() - 1);
        // Positions move with the new string: write the descriptors again.
        const std::uint32_t start = static_cast<std::uint32_t>(b.build().size() - tail.size());
        f.skinPosition = start + static_cast<std::uint32_t>(geometryBlock.size());
        b.u32(geometryDescriptor, 8, start);
        b.u32(f.skinDescriptor, 8, f.skinPosition);
        const std::uint32_t target = b.stringPosition(holder, 0) - b.base();
        test::set32(f.skinBlock, 4 * n + field, target - (f.skinPosition + 4 * n + field));
        tail = geometryBlock;
        tail.insert(tail.end(), f.skinBlock.begin(), f.skinBlock.end());
        b.tail(tail);
    }
    return f;
}

} // namespace skintest
