/*
 * Packs a SceneSpec into the bytes of one scene database. Effects and materials go in first, then
 * a single table of top nodes is reserved and filled in four runs: geometry nodes, lights, cameras
 * and markers. A run gives its nodes their uids from a shared counter, and nodes with content
 * point from an instance to a geometry, light or camera by a "#" id. SceneNodeUid walks the same
 * four lists in the same order to find a uid without building anything, so a change to the order
 * of the runs has to be made in both places.
 */
#include "contentkit/SceneDatabaseWriter.h"

#include "bsdb/SceneNodeWriting.h"
#include "zanith/scene/SGeometryBlock.h"
#include "zanith/video/CVertexStreams.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace contentkit {

namespace {

using zanith::bsdb::SceneDatabaseBuilder;
using Record = SceneDatabaseBuilder::Record;
using Block = zanith::scene::SGeometryBlock;

// Instance kinds of a node's instance table.
constexpr std::uint32_t kInstanceCamera = 1;
constexpr std::uint32_t kInstanceGeometry = 3;
constexpr std::uint32_t kInstanceLight = 4;
// Record sizes and fields of the tables the engine reads.
constexpr std::uint32_t kGeometryTable = 132;
constexpr std::uint32_t kGeometryRecord = 16;
constexpr std::uint32_t kLightTable = 96;
constexpr std::uint32_t kLightRecord = 48;
constexpr std::uint32_t kLightPoint = 1;
constexpr std::uint32_t kBindingRecord = 68;
// A binding's per-driver technique tables (fixed-function, programmable and
// the other back ends): all lead to the same list, so that each driver maps
// its vertex attributes by the streams' own meaning.
constexpr std::uint32_t kBindingTechniqueTables[] = {0x14, 0x1C, 0x24, 0x2C, 0x34};
// Interleaved vertices: position, normal, texture coordinate.
constexpr std::uint32_t kStride = 32;

void PutFloat(Bytes& out, float value)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// The geometry of a node's quads: one triangle group per material, in the
// order the materials first appear.
zanith::bsdb::Geometry NodeGeometry(const SceneTopNode& node, std::vector<std::uint32_t>& groupMaterials)
{
    zanith::bsdb::Geometry g;
    const std::uint32_t floatType = static_cast<std::uint32_t>(zanith::video::EVAVT_FLOAT) << 16;
    // Offsets 0, 12 and 24 follow from three floats of position and three of normal ahead of the
    // two texture coordinates: 12 + 12 + 8 bytes make up kStride. The vertex loop below has to
    // write in this order.
    g.sources = {{0, kStride, floatType, 3}, {12, kStride, floatType, 3}, {24, kStride, floatType, 2}};
    std::map<std::uint32_t, std::size_t> groupOf;
    std::vector<std::vector<const SceneQuad*>> groups;
    for (const SceneQuad& quad : node.quads) {
        // The group number offered is the one a new group would get; emplace ignores it when the
        // material is known. Quads of materials 5, 2, 5 land in groups 0, 1, 0 and leave
        // groupMaterials as 5, 2.
        const auto found = groupOf.emplace(quad.material, groups.size());
        if (found.second) {
            groups.emplace_back();
            groupMaterials.push_back(quad.material);
        }
        groups[found.first->second].push_back(&quad);
    }
    bool first = true;
    for (const auto& group : groups) {
        zanith::bsdb::GeometryPrimitive primitive;
        primitive.sources[Block::EPA_POSITION] = 0;
        primitive.sources[Block::EPA_NORMAL] = 1;
        primitive.sources[Block::EPA_TEXCOORD0] = 2;
        primitive.smallest = g.vertexCount;
        for (const SceneQuad* quad : group) {
            // Indices count from the group's first vertex, not from the start of the buffer. If
            // the first group holds two quads, the second has smallest 8, and its own second quad
            // starts at vertex 12 with base 4.
            const std::uint32_t base = g.vertexCount - primitive.smallest;
            for (int c = 0; c < 4; ++c) {
                for (int k = 0; k < 3; ++k) {
                    PutFloat(g.vertexData, quad->corners[c][k]);
                    g.box[k] = first ? quad->corners[c][k] : std::min(g.box[k], quad->corners[c][k]);
                    g.box[k + 3] = first ? quad->corners[c][k] : std::max(g.box[k + 3], quad->corners[c][k]);
                }
                // Cleared only after the corner's three axes, since each axis of the box has to be
                // seeded from the very first corner; a box grown from zero would take in the
                // origin.
                first = false;
                for (int k = 0; k < 3; ++k)
                    PutFloat(g.vertexData, quad->normal[k]);
                PutFloat(g.vertexData, quad->uv[c][0]);
                PutFloat(g.vertexData, quad->uv[c][1]);
            }
            g.vertexCount += 4;
            // The quad is cut along the diagonal from corner 0 to corner 2, both halves keeping
            // the corners' order; base 4 gives 4, 5, 6 and 4, 6, 7.
            for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                primitive.indices.push_back(base + index);
        }
        primitive.largest = g.vertexCount - 1;
        g.primitives.push_back(primitive);
    }
    // A node without quads has no primitives and no box.
    g.hasBox = !first;
    return g;
}

// The node's geometry instance: its geometry and one material binding per
// triangle group.
void WriteGeometryInstance(SceneDatabaseBuilder& b, Record data, const std::string& geometry,
                           const std::vector<std::uint32_t>& groupMaterials, const SceneSpec& spec, bool visible)
{
    b.string(data, 4, "#" + geometry);
    b.u32(data, 24, visible ? 1 : 0);
    const Record bindings = b.table(data, 12, static_cast<std::uint32_t>(groupMaterials.size()), kBindingRecord);
    for (std::size_t i = 0; i < groupMaterials.size(); ++i) {
        // Binding i belongs to primitive i, because NodeGeometry lists the materials in the order
        // in which it makes their groups.
        const Record binding = bindings + static_cast<Record>(i) * kBindingRecord;
        const SceneMaterial& material = spec.materials[groupMaterials[i]];
        b.string(binding, 4, "#" + material.id);
        // The index holds in the database too, since BuildSceneDatabase hands the materials on in
        // the order of the description.
        b.u32(binding, 8, groupMaterials[i]);
        const auto& techniques = spec.effects[material.effect].techniques;
        // One list per binding, 12 bytes a technique: name at 0, pass count at 4, reference to the
        // pass entries at 8.
        const Record list = b.add(static_cast<std::uint32_t>(techniques.size()) * 12);
        for (std::size_t t = 0; t < techniques.size(); ++t) {
            const Record technique = list + static_cast<Record>(t) * 12;
            b.string(technique, 0, techniques[t].name);
            b.u32(technique, 4, static_cast<std::uint32_t>(techniques[t].passes.size()));
            // No attribute pairs of its own per pass.
            b.relative(technique, 8, b.add(static_cast<std::uint32_t>(techniques[t].passes.size()) * 12));
        }
        // A count and, four bytes on, its reference: 0x14 with 0x18, 0x1C with 0x20 and so on. An
        // effect without techniques gets zero counts and no reference.
        for (std::uint32_t table : kBindingTechniqueTables) {
            b.u32(binding, table, static_cast<std::uint32_t>(techniques.size()));
            if (!techniques.empty())
                b.relative(binding, table + 4, list);
        }
    }
}

// The uid of the scene's top node n: nodes, then lights, cameras and
// markers, in order.
std::string TopNodeUid(std::size_t n) { return "node" + std::to_string(n); }

} // namespace

Bytes BuildSceneDatabase(const SceneSpec& spec)
{
    SceneDatabaseBuilder b;
    zanith::bsdb::EffectDatabaseBuilder fx;
    fx.effects = spec.effects;
    for (const SceneMaterial& material : spec.materials) {
        zanith::bsdb::EffectDatabaseBuilder::Material m;
        m.id = material.id;
        m.effectUrl = "#" + spec.effects[material.effect].id;
        m.effect = static_cast<std::int32_t>(material.effect);
        fx.materials.push_back(m);
    }
    fx.write(b);

    const std::uint32_t topCount = static_cast<std::uint32_t>(spec.nodes.size() + spec.lights.size() +
                                                              spec.cameras.size() + spec.markers.size());
    const Record tops = zanith::bsdb::visualScene(b, "scene", "scene", topCount);
    const Record geometries = b.table(b.root(), kGeometryTable, static_cast<std::uint32_t>(spec.nodes.size()),
                                      kGeometryRecord);
    std::uint32_t counter = 0;
    // Takes the next uid at each call, so it has to be called once per top node and in table
    // order. With two nodes and one light, the light gets node2 and the first camera node3.
    const auto nodeSpec = [&](const std::string& name) {
        zanith::bsdb::SceneNodeSpec node;
        node.id = TopNodeUid(counter++);
        node.name = name;
        return node;
    };
    for (std::size_t n = 0; n < spec.nodes.size(); ++n) {
        const SceneTopNode& node = spec.nodes[n];
        const Record top = tops + static_cast<Record>(n) * zanith::bsdb::NodeRecordSize;
        zanith::bsdb::SceneNodeSpec placed = nodeSpec(node.name);
        for (int k = 0; k < 3; ++k)
            placed.position[k] = node.position[k];
        zanith::bsdb::writeNode(b, top, placed);

        // Made from the name, not the uid, so geometry ids are distinct only while node names are.
        const std::string geometryId = node.name + "-geo";
        std::vector<std::uint32_t> groupMaterials;
        const Record geometry = geometries + static_cast<Record>(n) * kGeometryRecord;
        b.string(geometry, 0, geometryId);
        // NodeGeometry also fills groupMaterials, which WriteGeometryInstance needs below, so this
        // has to come first.
        b.relative(geometry, 12, b.geometry(NodeGeometry(node, groupMaterials)).block);
        const Record data = zanith::bsdb::instance(b, zanith::bsdb::instances(b, top, 1), 0, kInstanceGeometry);
        WriteGeometryInstance(b, data, geometryId, groupMaterials, spec, node.visible);
    }

    const Record lights = b.table(b.root(), kLightTable, static_cast<std::uint32_t>(spec.lights.size()), kLightRecord);
    for (std::size_t l = 0; l < spec.lights.size(); ++l) {
        const SceneLight& light = spec.lights[l];
        const Record record = lights + static_cast<Record>(l) * kLightRecord;
        const std::string id = light.name + "-light";
        b.string(record, 0, id);
        b.u32(record, 8, kLightPoint);
        // Red, green, blue and alpha bytes.
        const int shifts[4] = {16, 8, 0, 24};
        // The cast keeps the low byte of the shifted colour: 0x80FF4020 is stored as FF, 40, 20,
        // 80.
        for (std::uint32_t c = 0; c < 4; ++c)
            b.u8(record, 12 + c, static_cast<std::uint8_t>(light.colour >> shifts[c]));
        const Record attenuation = b.add(12);
        for (int k = 0; k < 3; ++k)
            b.f32(attenuation, 4 * static_cast<std::uint32_t>(k), light.attenuation[k]);
        b.relative(record, 44, attenuation);

        const Record top = tops + static_cast<Record>(spec.nodes.size() + l) * zanith::bsdb::NodeRecordSize;
        zanith::bsdb::SceneNodeSpec node = nodeSpec(light.name);
        for (int k = 0; k < 3; ++k)
            node.position[k] = light.position[k];
        zanith::bsdb::writeNode(b, top, node);
        const Record data = zanith::bsdb::instance(b, zanith::bsdb::instances(b, top, 1), 0, kInstanceLight);
        b.string(data, 4, "#" + id);
    }

    // Cameras, then markers, after the lights among the top nodes.
    Record top = tops + static_cast<Record>(spec.nodes.size() + spec.lights.size()) * zanith::bsdb::NodeRecordSize;
    // Gathered here and written in one call after the loop; until then a node's instance refers to
    // its camera just by id.
    std::vector<SceneDatabaseBuilder::Camera> cameras;
    for (const SceneCamera& camera : spec.cameras) {
        SceneDatabaseBuilder::Camera record;
        record.id = camera.name + "-camera";
        record.value = camera.fieldOfView;
        record.nearPlane = camera.nearPlane;
        record.farPlane = camera.farPlane;
        std::copy(camera.direction, camera.direction + 3, record.direction);
        cameras.push_back(record);
        zanith::bsdb::SceneNodeSpec node = nodeSpec(camera.name);
        for (int k = 0; k < 3; ++k)
            node.position[k] = camera.position[k];
        zanith::bsdb::writeNode(b, top, node);
        const Record data = zanith::bsdb::instance(b, zanith::bsdb::instances(b, top, 1), 0, kInstanceCamera);
        b.string(data, 4, "#" + record.id);
        // Carries on into the marker loop, which starts at the slot after the last camera.
        top += zanith::bsdb::NodeRecordSize;
    }
    if (!cameras.empty())
        b.cameras(cameras);
    for (const SceneMarker& marker : spec.markers) {
        zanith::bsdb::SceneNodeSpec node = nodeSpec(marker.name);
        for (int k = 0; k < 3; ++k)
            node.position[k] = marker.position[k];
        zanith::bsdb::writeNode(b, top, node);
        top += zanith::bsdb::NodeRecordSize;
    }
    return b.build();
}

std::string SceneNodeUid(const SceneSpec& spec, const std::string& name)
{
    std::vector<const std::string*> names;
    for (const SceneTopNode& node : spec.nodes)
        names.push_back(&node.name);
    for (const SceneLight& light : spec.lights)
        names.push_back(&light.name);
    for (const SceneCamera& camera : spec.cameras)
        names.push_back(&camera.name);
    for (const SceneMarker& marker : spec.markers)
        names.push_back(&marker.name);
    // The place in the joined list is the uid's number. A name used twice gives the earlier entry,
    // so a node wins over a light of its name.
    for (std::size_t n = 0; n < names.size(); ++n)
        if (*names[n] == name)
            return TopNodeUid(n);
    return {};
}

} // namespace contentkit
