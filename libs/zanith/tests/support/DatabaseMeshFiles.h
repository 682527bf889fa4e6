#pragma once

// Scene databases with one geometry "geo" of two triangle groups, kept in the
// image or in the on-demand tail, for the database mesh tests and fuzz seeds.

#include "SceneDatabaseBuilder.h"

#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CVertexStreams.h"

#include <cstring>
#include <vector>

namespace meshtest {

using namespace zanith;
using test::Bytes;
using test::Geometry;
using test::GeometryPrimitive;
using test::GeometryRecords;
using test::SceneDatabaseBuilder;

// Six float positions, two triangle groups: vertices 0-2 near the origin and
// 3-5 near (100, 100, 100); the block's box spans both.
inline Geometry twoGroups()
{
    Geometry g;
    g.vertexCount = 6;
    g.sources = {{0, 12, video::EVAVT_FLOAT << 16, 3}};
    const float positions[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {100, 100, 100}, {100, 101, 100}, {101, 100, 101}};
    g.vertexData.resize(sizeof positions);
    std::memcpy(g.vertexData.data(), positions, sizeof positions);
    for (std::uint32_t group = 0; group < 2; ++group) {
        GeometryPrimitive p;
        p.sources[scene::SGeometryBlock::EPA_POSITION] = 0;
        p.smallest = 3 * group;
        p.largest = 3 * group + 2;
        p.indices = {0, 1, 2};
        g.primitives.push_back(p);
    }
    g.hasBox = true;
    const float box[6] = {0, 0, 0, 101, 101, 101};
    std::memcpy(g.box, box, sizeof box);
    return g;
}

// Geometry "geo" in the image; with commands, three command records:
// ("#geo", "open", "door"), ("#missing", "open", "door"), ("#geo", "open", "window").
inline SceneDatabaseBuilder buildMemoryDatabase(bool commands = false)
{
    SceneDatabaseBuilder b;
    const SceneDatabaseBuilder::Record geometry = b.table(b.root(), 132, 1, 16);
    b.string(geometry, 0, "geo");
    b.relative(geometry, 12, b.geometry(twoGroups()).block);
    if (commands) {
        const SceneDatabaseBuilder::Record records = b.table(b.root(), 200, 3, 32);
        const char* rows[3][3] = {{"#geo", "open", "door"}, {"#missing", "open", "door"}, {"#geo", "open", "window"}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            b.string(records + 32 * i, 0x08, rows[i][0]);
            b.string(records + 32 * i, 0x18, rows[i][1]);
            b.string(records + 32 * i, 0x1C, rows[i][2]);
        }
    }
    return b;
}

// Geometry "geo" kept in the on-demand tail: its descriptor in the image, the
// block's relocation entries (one per reference of the block) and data in
// the tail. The spoilers change the file for the refusal tests.
struct SOnDemandDatabase
{
    SceneDatabaseBuilder builder;
    SceneDatabaseBuilder::Record descriptor = 0;
    GeometryRecords records;
    Bytes data;
    std::vector<std::uint32_t> fields;
    std::int32_t count = 0;
    std::uint32_t position = 0;
    std::uint32_t size = 0;
    // With an image reference: the field of the data that holds it.
    std::uint32_t imageField = 0;

    void setDescriptor(std::int32_t n, std::uint32_t at, std::uint32_t bytes)
    {
        builder.i32(descriptor, 4, n);
        builder.u32(descriptor, 8, at);
        builder.u32(descriptor, 12, bytes);
    }
    // The tail: the entries (each relative to itself) and the data.
    Bytes tail() const
    {
        Bytes out;
        const std::uint32_t n = static_cast<std::uint32_t>(fields.size());
        for (std::uint32_t i = 0; i < n; ++i)
            test::put32(out, fields[i] + 4 * (n - i));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
    void setEntry(std::uint32_t i, std::uint32_t value)
    {
        Bytes t = tail();
        test::set32(t, 4 * i, value);
        builder.tail(t);
    }
    void setDataWord(std::uint32_t offset, std::uint32_t value)
    {
        test::set32(data, offset, value);
        builder.tail(tail());
    }
    // No relocation entries, and extra bytes after the data.
    void dropEntries(std::uint32_t extra)
    {
        fields.clear();
        data.resize(data.size() + extra, 0);
        builder.tail(tail());
        setDescriptor(0, position, static_cast<std::uint32_t>(data.size()));
    }
};

inline SOnDemandDatabase buildOnDemandDatabase(bool imageReference = false)
{
    SOnDemandDatabase f;
    SceneDatabaseBuilder& b = f.builder;
    b.u32(b.root(), 0x80, 1);
    const SceneDatabaseBuilder::Record geometry = b.table(b.root(), 132, 1, 16);
    b.string(geometry, 0, "geo");
    f.descriptor = b.add(20);
    b.relative(geometry, 12, f.descriptor);

    SceneDatabaseBuilder block{SceneDatabaseBuilder::BareBody{}};
    f.records = block.geometry(twoGroups());
    f.data = block.body();
    for (std::uint32_t field : {0x0cu, 0x14u, 0x1cu, 0x24u, 0x2cu, 0x30u, 0x3cu})
        f.fields.push_back(f.records.block + field);
    for (std::uint32_t record : f.records.primitives)
        f.fields.push_back(record + 0x2c);
    if (imageReference) {
        f.imageField = static_cast<std::uint32_t>(f.data.size());
        f.data.resize(f.data.size() + 4, 0);
        f.fields.push_back(f.imageField);
    }
    f.count = static_cast<std::int32_t>(f.fields.size());
    b.tail(f.tail());
    f.size = static_cast<std::uint32_t>(f.tail().size());
    f.position = static_cast<std::uint32_t>(b.build().size()) - f.size;
    f.setDescriptor(f.count, f.position, f.size);
    if (imageReference) {
        // The root record, as a reference relative to the field's file position.
        const std::uint32_t fieldPosition = f.position + 4 * static_cast<std::uint32_t>(f.count) + f.imageField;
        f.setDataWord(f.imageField, b.fileOffset(0) - fieldPosition);
    }
    return f;
}

} // namespace meshtest
