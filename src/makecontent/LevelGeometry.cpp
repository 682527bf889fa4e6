#include "makecontent/LevelGeometry.h"

#include "contentkit/NavMeshSoup.h"
#include "level/RoomColumn.h"
#include "physics/PhysicsManager.h"

#include <algorithm>
#include <numeric>

contentkit::Bytes BuildLevelNavMesh(const ContentSources::Level& level)
{
    contentkit::NavMeshSoup soup;
    // Stacked storeys meet in x and z only: they must not be joined.
    soup.matchHeights = true;
    constexpr float cell = static_cast<float>(ContentSources::kGrid);
    for (const ContentSources::Room& room : level.rooms) {
        const ContentSources::Box& box = room.box;
        soup.AddGrid((box.high[0] - box.low[0]) / ContentSources::kGrid,
                     (box.high[2] - box.low[2]) / ContentSources::kGrid, cell, static_cast<float>(box.low[1]),
                     static_cast<float>(box.low[0]), static_cast<float>(box.low[2]));
    }
    return soup.Build().Build();
}

std::vector<std::size_t> RoomOrder(const ContentSources::Level& level)
{
    std::vector<std::size_t> order(level.rooms.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return level.rooms[a].name < level.rooms[b].name; });
    return order;
}

LevelSpan SpanOf(const ContentSources::Level& level)
{
    LevelSpan span{{level.rooms.front().box.low[0], level.rooms.front().box.low[2]},
                   {level.rooms.front().box.high[0], level.rooms.front().box.high[2]}};
    for (const ContentSources::Room& room : level.rooms)
        for (int side = 0; side < 2; ++side) {
            span.low[side] = std::min(span.low[side], room.box.low[side * 2]);
            span.high[side] = std::max(span.high[side], room.box.high[side * 2]);
        }
    return span;
}

std::int64_t LevelSpan::Cells() const
{
    return static_cast<std::int64_t>(high[0] - low[0]) / ContentSources::kGrid *
           ((high[1] - low[1]) / ContentSources::kGrid);
}

contentkit::RoomMapLayout LevelRoomMap(const ContentSources::Level& level)
{
    constexpr std::int32_t grid = ContentSources::kGrid;
    const LevelSpan span = SpanOf(level);
    const std::int32_t* low = span.low;
    const std::int32_t* high = span.high;
    contentkit::RoomMapLayout layout =
        contentkit::EmptyRoomMap((high[0] - low[0]) / grid, (high[1] - low[1]) / grid, grid);
    layout.origin[0] = low[0];
    layout.origin[2] = low[1];
    const std::vector<std::size_t> order = RoomOrder(level);
    for (std::int32_t z = 0; z < layout.depth; ++z)
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::int32_t cx = low[0] + x * grid, cz = low[1] + z * grid;
            RoomColumn column;
            for (std::size_t r = 0; r < order.size(); ++r) {
                const ContentSources::Box& box = level.rooms[order[r]].box;
                if (cx >= box.low[0] && cx < box.high[0] && cz >= box.low[2] && cz < box.high[2])
                    column.push_back({static_cast<std::int32_t>(r), box.low[1]});
            }
            if (column.empty())
                continue;
            std::sort(column.begin(), column.end(), CompareColumnEntries);
            const auto same = [&](const RoomColumn& c) {
                return c.size() == column.size() && ColumnContains(c, column);
            };
            auto found = std::find_if(layout.columns.begin(), layout.columns.end(), same);
            if (found == layout.columns.end())
                found = layout.columns.insert(layout.columns.end(), column);
            // More columns than a cell can name are refused by the source's
            // check; the cell keeps the last one it can name.
            layout.Cell(x, z) = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(found - layout.columns.begin(), 254));
        }
    return layout;
}

contentkit::Bytes BuildLevelRoomFile(const ContentSources::Level& level)
{
    contentkit::Bytes bytes = contentkit::RoomMapBytes(LevelRoomMap(level));
    const contentkit::Bytes masks = contentkit::WrittenBytes([&](DataStream& out) {
        for (const std::size_t r : RoomOrder(level))
            for (const ContentSources::Portal& portal : level.portals)
                if (portal.rooms[0] == r || portal.rooms[1] == r)
                    out.WriteInt(-1);
    });
    bytes.insert(bytes.end(), masks.begin(), masks.end());
    return bytes;
}

namespace {

// A rectangle of a face in its own two axes.
struct FaceRect
{
    float low[2];
    float high[2];
};

// What is left of each rectangle once the hole is taken out.
std::vector<FaceRect> Subtract(const std::vector<FaceRect>& rects, const FaceRect& hole)
{
    std::vector<FaceRect> left;
    for (const FaceRect& r : rects) {
        const FaceRect cut{{std::max(r.low[0], hole.low[0]), std::max(r.low[1], hole.low[1])},
                           {std::min(r.high[0], hole.high[0]), std::min(r.high[1], hole.high[1])}};
        if (cut.low[0] >= cut.high[0] || cut.low[1] >= cut.high[1]) {
            left.push_back(r);
            continue;
        }
        // Below and above the hole across the whole width, then beside it.
        if (r.low[1] < cut.low[1])
            left.push_back({{r.low[0], r.low[1]}, {r.high[0], cut.low[1]}});
        if (cut.high[1] < r.high[1])
            left.push_back({{r.low[0], cut.high[1]}, {r.high[0], r.high[1]}});
        if (r.low[0] < cut.low[0])
            left.push_back({{r.low[0], cut.low[1]}, {cut.low[0], cut.high[1]}});
        if (cut.high[0] < r.high[0])
            left.push_back({{cut.high[0], cut.low[1]}, {r.high[0], cut.high[1]}});
    }
    return left;
}

// The two axes a face spans, by the axis it faces along: floors and
// ceilings x and z, walls across and up.
void FaceAxes(int normalAxis, int axes[2])
{
    axes[0] = normalAxis == 0 ? 2 : 0;
    axes[1] = normalAxis == 1 ? 2 : 1;
}

// The quads of a rectangle of the face at plane along normalAxis, its front
// toward side (+1 or -1), textured by world position.
contentkit::SceneQuad FaceQuad(int normalAxis, float plane, float side, const FaceRect& rect, std::uint32_t material)
{
    int axes[2];
    FaceAxes(normalAxis, axes);
    contentkit::SceneQuad quad;
    quad.material = material;
    quad.normal[normalAxis] = side;
    quad.normal[(normalAxis + 1) % 3] = 0.0f;
    quad.normal[(normalAxis + 2) % 3] = 0.0f;
    const float corners[4][2] = {{rect.low[0], rect.low[1]},
                                 {rect.high[0], rect.low[1]},
                                 {rect.high[0], rect.high[1]},
                                 {rect.low[0], rect.high[1]}};
    // Counter-clockwise seen from the front, in right-handed axes: the
    // face's two axes turn toward the normal's negative for x and y.
    const bool reversed = (side > 0) == (normalAxis != 2);
    for (int c = 0; c < 4; ++c) {
        const int k = reversed ? 3 - c : c;
        quad.corners[c][normalAxis] = plane;
        quad.corners[c][axes[0]] = corners[k][0];
        quad.corners[c][axes[1]] = corners[k][1];
        quad.uv[c][0] = corners[k][0] / kSurfaceTile;
        quad.uv[c][1] = corners[k][1] / kSurfaceTile;
    }
    return quad;
}

// Materials of a level scene, in the order of the surfaces' names.
enum SurfaceMaterial : std::uint32_t
{
    kFloor = 0,
    kWalls = 1,
    kCeiling = 2,
};

} // namespace

std::string LevelSurfaceImage(const ContentSources::Level& level, const ContentSources::Surface& surface)
{
    return level.name + "_" + surface.name + ".png";
}

contentkit::SceneSpec LevelScene(const ContentSources::Level& level,
                                 const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect)
{
    contentkit::SceneSpec spec;
    for (const ContentSources::Surface& surface : level.surfaces) {
        zanith::bsdb::EffectDatabaseBuilder::Effect effect = surfaceEffect;
        effect.id = effect.name = level.name + "_" + surface.name + "-fx";
        for (auto& parameter : effect.parameters)
            if (!parameter.images.empty())
                parameter.images = {LevelSurfaceImage(level, surface)};
        spec.materials.push_back({level.name + "_" + surface.name, static_cast<std::uint32_t>(spec.effects.size())});
        spec.effects.push_back(effect);
    }
    for (std::size_t r = 0; r < level.rooms.size(); ++r) {
        const ContentSources::Box& box = level.rooms[r].box;
        contentkit::SceneTopNode node;
        node.name = "room_" + level.rooms[r].name;
        for (int axis = 0; axis < 3; ++axis) {
            int axes[2];
            FaceAxes(axis, axes);
            for (int end = 0; end < 2; ++end) {
                const std::int32_t plane = end == 0 ? box.low[axis] : box.high[axis];
                const FaceRect whole{{static_cast<float>(box.low[axes[0]]), static_cast<float>(box.low[axes[1]])},
                                     {static_cast<float>(box.high[axes[0]]), static_cast<float>(box.high[axes[1]])}};
                std::vector<FaceRect> rects = {whole};
                for (const ContentSources::Portal& portal : level.portals) {
                    if (portal.rooms[0] != r && portal.rooms[1] != r)
                        continue;
                    // Only a face the opening passes through: one it merely
                    // touches (a floor under a doorway) stays whole.
                    if (portal.box.low[axis] >= plane || portal.box.high[axis] <= plane)
                        continue;
                    rects = Subtract(rects, {{static_cast<float>(portal.box.low[axes[0]]),
                                              static_cast<float>(portal.box.low[axes[1]])},
                                             {static_cast<float>(portal.box.high[axes[0]]),
                                              static_cast<float>(portal.box.high[axes[1]])}});
                }
                const std::uint32_t material = axis != 1 ? kWalls : end == 0 ? kFloor : kCeiling;
                // Inward: the low end faces up the axis, the high end down.
                for (const FaceRect& rect : rects)
                    node.quads.push_back(FaceQuad(axis, static_cast<float>(plane), end == 0 ? 1.0f : -1.0f, rect,
                                                  material));
            }
        }
        spec.nodes.push_back(std::move(node));
    }
    for (const ContentSources::Portal& portal : level.portals) {
        contentkit::SceneTopNode node;
        node.name = "portal_" + level.rooms[portal.rooms[0]].name + "_" + level.rooms[portal.rooms[1]].name;
        node.visible = false;
        // The opening's box, by two of its faces.
        const ContentSources::Box& box = portal.box;
        const FaceRect face{{static_cast<float>(box.low[0]), static_cast<float>(box.low[1])},
                            {static_cast<float>(box.high[0]), static_cast<float>(box.high[1])}};
        node.quads.push_back(FaceQuad(2, static_cast<float>(box.low[2]), -1.0f, face, kWalls));
        node.quads.push_back(FaceQuad(2, static_cast<float>(box.high[2]), 1.0f, face, kWalls));
        spec.nodes.push_back(std::move(node));
    }
    return spec;
}

std::vector<contentkit::MeshPartSpec> LevelCollision(const ContentSources::Level& level)
{
    std::vector<contentkit::MeshPartSpec> parts;
    const contentkit::SceneSpec scene = LevelScene(level, {});
    for (const contentkit::SceneTopNode& node : scene.nodes) {
        if (!node.visible)
            continue;
        contentkit::MeshPartSpec part;
        for (const contentkit::SceneQuad& quad : node.quads) {
            // A part's indices are 16-bit: a room of more quads goes on in
            // another part.
            if (part.vertices.size() + 4 > 65536) {
                parts.push_back(std::move(part));
                part = {};
            }
            const std::uint16_t first = static_cast<std::uint16_t>(part.vertices.size());
            for (const auto& corner : quad.corners)
                part.vertices.push_back({corner[0] * PhysicsManager::kToPhysics, corner[1] * PhysicsManager::kToPhysics,
                                         corner[2] * PhysicsManager::kToPhysics, 0, 0});
            for (const std::uint16_t index : {0, 1, 2, 0, 2, 3})
                part.indices.push_back(static_cast<std::uint16_t>(first + index));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

contentkit::SceneSpec LevelLights(const ContentSources::Level& level)
{
    contentkit::SceneSpec spec;
    for (const ContentSources::Room& room : level.rooms) {
        contentkit::SceneLight light;
        light.name = "light_" + room.name;
        for (int axis = 0; axis < 3; ++axis)
            light.position[axis] = static_cast<float>(room.box.low[axis] + room.box.high[axis]) / 2.0f;
        light.position[1] = static_cast<float>(room.box.high[1]) - 20.0f;
        // Warm white.
        light.colour = 0xFFFFF0D8;
        spec.lights.push_back(light);
    }
    return spec;
}
