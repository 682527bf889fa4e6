#include "makecontent/LevelGeometry.h"

#include "contentkit/NavMeshSoup.h"
#include "level/RoomColumn.h"
#include "physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

float RampHeight(const ContentSources::Ramp& ramp, float x, float z)
{
    const ContentSources::Box& box = ramp.box;
    const float low = static_cast<float>(box.low[1]), high = static_cast<float>(box.high[1]);
    const auto along = [&](int axis, float at) {
        return (at - static_cast<float>(box.low[axis])) / static_cast<float>(box.high[axis] - box.low[axis]);
    };
    float t = 1.0f;
    switch (ramp.rise) {
    case ContentSources::Rise::AlongX: t = along(0, x); break;
    case ContentSources::Rise::AgainstX: t = 1.0f - along(0, x); break;
    case ContentSources::Rise::AlongZ: t = along(2, z); break;
    case ContentSources::Rise::AgainstZ: t = 1.0f - along(2, z); break;
    case ContentSources::Rise::Level: break;
    }
    return low + (high - low) * t;
}

namespace {

using Point = contentkit::NavMeshSoup::Point;

// The edge kind at which a character walking onto a lower node jumps down.
constexpr std::int8_t kJumpEdge = 0x01;
// How far from the landing's side the strip down a drop reaches: a jump
// that has fallen freely from the landing's top lands past it, on the floor.
constexpr float kDropStrip = 2.0f;

// A drop's frame: u across its side, outward from the landing, and v along
// it.
struct DropFrame
{
    int across;  // the axis u runs along: 0 (x) or 2 (z)
    float sign;  // 1 when u runs up that axis, -1 down it
    float side;  // the side's place on that axis
    float from;  // the side's ends along the other axis
    float to;
    Point At(float u, float v, float y) const
    {
        const float a = side + sign * u;
        return across == 0 ? Point{a, y, v} : Point{v, y, a};
    }
    // The cell of the grid across the side from v.
    std::array<std::int32_t, 2> Cell(float v) const
    {
        const auto a = static_cast<std::int32_t>(sign > 0.0f ? side : side - static_cast<float>(ContentSources::kGrid));
        const auto b = static_cast<std::int32_t>(v);
        return across == 0 ? std::array<std::int32_t, 2>{a, b} : std::array<std::int32_t, 2>{b, a};
    }
};

DropFrame FrameOf(const ContentSources::Ramp& ramp)
{
    const ContentSources::Box& box = ramp.box;
    const auto frame = [&](int across, float sign, std::int32_t side) {
        const int along = across == 0 ? 2 : 0;
        return DropFrame{across, sign, static_cast<float>(side), static_cast<float>(box.low[along]),
                         static_cast<float>(box.high[along])};
    };
    switch (ramp.drop) {
    case ContentSources::Rise::AgainstX: return frame(0, -1.0f, box.low[0]);
    case ContentSources::Rise::AlongZ: return frame(2, 1.0f, box.high[2]);
    case ContentSources::Rise::AgainstZ: return frame(2, -1.0f, box.low[2]);
    default: return frame(0, 1.0f, box.high[0]);
    }
}

// A triangle wound as the floors' squares are (clockwise seen from above in
// x and z), whichever way the frame it was made in turns.
void AddWound(contentkit::NavMeshSoup& soup, Point a, Point b, Point c, std::int8_t flags)
{
    if ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x) > 0.0f)
        std::swap(b, c);
    soup.Add(a, b, c, flags);
}

// The floor beside a landing's drop (DropFloor): in each cell of the row,
// the strip down from the landing's top (two triangles of the jump's edge
// kind) and the floor past it (two more); in each end cell inside the room,
// three triangles whose side toward the row meets both.
void AddDropFloor(contentkit::NavMeshSoup& soup, const ContentSources::Ramp& ramp, const ContentSources::Box& room)
{
    const DropFrame f = FrameOf(ramp);
    const float top = static_cast<float>(ramp.box.high[1]);
    const float floor = static_cast<float>(ramp.box.low[1]);
    constexpr float cell = static_cast<float>(ContentSources::kGrid);
    constexpr float w = kDropStrip;
    for (float v = f.from; v < f.to; v += cell) {
        const float n = v + cell;
        AddWound(soup, f.At(0, v, top), f.At(0, n, top), f.At(w, v, floor), kJumpEdge);
        AddWound(soup, f.At(w, v, floor), f.At(0, n, top), f.At(w, n, floor), kJumpEdge);
        AddWound(soup, f.At(w, v, floor), f.At(w, n, floor), f.At(cell, v, floor), 0);
        AddWound(soup, f.At(cell, v, floor), f.At(w, n, floor), f.At(cell, n, floor), 0);
    }
    for (const auto& [inner, outer] : {std::pair{f.from, f.from - cell}, std::pair{f.to, f.to + cell}}) {
        if (!CellInside(f.Cell(std::min(inner, outer)), room))
            continue;
        AddWound(soup, f.At(0, inner, floor), f.At(w, inner, floor), f.At(0, outer, floor), 0);
        AddWound(soup, f.At(w, inner, floor), f.At(cell, inner, floor), f.At(cell, outer, floor), 0);
        AddWound(soup, f.At(w, inner, floor), f.At(cell, outer, floor), f.At(0, outer, floor), 0);
    }
}

} // namespace

DropFloor DropFloorOf(const ContentSources::Ramp& ramp)
{
    const DropFrame f = FrameOf(ramp);
    constexpr float cell = static_cast<float>(ContentSources::kGrid);
    DropFloor floor;
    for (float v = f.from; v < f.to; v += cell)
        floor.row.push_back(f.Cell(v));
    floor.ends[0] = f.Cell(f.from - cell);
    floor.ends[1] = f.Cell(f.to);
    return floor;
}

bool CellInside(const std::array<std::int32_t, 2>& cell, const ContentSources::Box& box)
{
    return cell[0] >= box.low[0] && cell[0] < box.high[0] && cell[1] >= box.low[2] && cell[1] < box.high[2];
}

contentkit::Bytes BuildLevelNavMesh(const ContentSources::Level& level)
{
    contentkit::NavMeshSoup soup;
    // Stacked storeys meet in x and z only: they must not be joined; a ramp
    // joins the floors its ends meet at their heights.
    soup.matchHeights = true;
    constexpr std::int32_t grid = ContentSources::kGrid;
    constexpr float cell = static_cast<float>(grid);
    for (std::size_t r = 0; r < level.rooms.size(); ++r) {
        const ContentSources::Box& box = level.rooms[r].box;
        // The floor under a ramp that stands on it is inside the ramp.
        // So is the floor beside a drop, which the drop shapes.
        std::vector<std::pair<std::int32_t, std::int32_t>> holes;
        const auto hole = [&](const std::array<std::int32_t, 2>& at) {
            if (CellInside(at, box))
                holes.emplace_back((at[0] - box.low[0]) / grid, (at[1] - box.low[2]) / grid);
        };
        for (const ContentSources::Ramp& ramp : level.ramps) {
            if (ramp.room != r || ramp.box.low[1] != box.low[1])
                continue;
            for (std::int32_t z = ramp.box.low[2]; z < ramp.box.high[2]; z += grid)
                for (std::int32_t x = ramp.box.low[0]; x < ramp.box.high[0]; x += grid)
                    hole({x, z});
            if (ramp.drop == ContentSources::Rise::Level)
                continue;
            const DropFloor beside = DropFloorOf(ramp);
            for (const auto& at : beside.row)
                hole(at);
            for (const auto& at : beside.ends)
                hole(at);
        }
        soup.AddGrid((box.high[0] - box.low[0]) / grid, (box.high[2] - box.low[2]) / grid, cell,
                     static_cast<float>(box.low[1]), static_cast<float>(box.low[0]), static_cast<float>(box.low[2]),
                     holes);
        for (const ContentSources::Ramp& ramp : level.ramps)
            if (ramp.room == r && ramp.drop != ContentSources::Rise::Level)
                AddDropFloor(soup, ramp, box);
    }
    for (const ContentSources::Ramp& ramp : level.ramps)
        for (std::int32_t z = ramp.box.low[2]; z < ramp.box.high[2]; z += grid)
            for (std::int32_t x = ramp.box.low[0]; x < ramp.box.high[0]; x += grid) {
                const float x0 = static_cast<float>(x), x1 = x0 + cell, z0 = static_cast<float>(z), z1 = z0 + cell;
                const contentkit::NavMeshSoup::Point a{x0, RampHeight(ramp, x0, z0), z0};
                const contentkit::NavMeshSoup::Point b{x0, RampHeight(ramp, x0, z1), z1};
                const contentkit::NavMeshSoup::Point c{x1, RampHeight(ramp, x1, z0), z0};
                const contentkit::NavMeshSoup::Point d{x1, RampHeight(ramp, x1, z1), z1};
                // Split as the floors' squares are, so that the sides match.
                soup.Add(a, b, c);
                soup.Add(c, b, d);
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
    // Each distinct column's place in the layout, by its rooms and their
    // floors in room order: a room has one entry in a column, so two columns
    // of the same entries are the same column. Looked up here rather than
    // compared with every column before, once per cell.
    std::map<std::vector<std::pair<std::int32_t, std::int32_t>>, std::size_t> places;
    std::vector<std::pair<std::int32_t, std::int32_t>> key;
    for (std::int32_t z = 0; z < layout.depth; ++z)
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::int32_t cx = low[0] + x * grid, cz = low[1] + z * grid;
            RoomColumn column;
            key.clear();
            for (std::size_t r = 0; r < order.size(); ++r) {
                const ContentSources::Box& box = level.rooms[order[r]].box;
                if (cx >= box.low[0] && cx < box.high[0] && cz >= box.low[2] && cz < box.high[2]) {
                    column.push_back({static_cast<std::int32_t>(r), box.low[1]});
                    key.emplace_back(static_cast<std::int32_t>(r), box.low[1]);
                }
            }
            if (column.empty())
                continue;
            const auto [place, added] = places.emplace(key, layout.columns.size());
            if (added) {
                std::sort(column.begin(), column.end(), CompareColumnEntries);
                layout.columns.push_back(std::move(column));
            }
            // More columns than a cell can name are refused by the source's
            // check; the cell keeps the last one it can name.
            layout.Cell(x, z) = static_cast<std::uint8_t>(std::min<std::size_t>(place->second, 254));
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

// A quad of the given corners, wound counter-clockwise seen from the side
// `outward` points to, textured by its position across its main facing
// axis. A corner given twice makes a triangle.
contentkit::SceneQuad OrientedQuad(const float (&corners)[4][3], const float (&outward)[3], std::uint32_t material)
{
    // Newell's normal: sound for a quad with a corner repeated.
    float normal[3] = {0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        const float* p = corners[c];
        const float* q = corners[(c + 1) % 4];
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
        normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
        normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    const bool flip = normal[0] * outward[0] + normal[1] * outward[1] + normal[2] * outward[2] < 0.0f;
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    int facing = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::fabs(normal[axis]) > std::fabs(normal[facing]))
            facing = axis;
    int axes[2];
    FaceAxes(facing, axes);
    contentkit::SceneQuad quad;
    quad.material = material;
    for (int axis = 0; axis < 3; ++axis)
        quad.normal[axis] = length > 0.0f ? (flip ? -normal[axis] : normal[axis]) / length : outward[axis];
    for (int c = 0; c < 4; ++c) {
        const float* corner = corners[flip ? 3 - c : c];
        for (int axis = 0; axis < 3; ++axis)
            quad.corners[c][axis] = corner[axis];
        quad.uv[c][0] = corner[axes[0]] / kSurfaceTile;
        quad.uv[c][1] = corner[axes[1]] / kSurfaceTile;
    }
    return quad;
}

// A ramp's surfaces: its walkable top (a floor), its sides (walls) down to
// its box's low y, and its underside (a ceiling) when it does not stand on
// the room's floor. A slope's sides taper to nothing at its low end.
void AddRampQuads(const ContentSources::Ramp& ramp, const ContentSources::Box& room,
                  std::vector<contentkit::SceneQuad>& quads)
{
    const ContentSources::Box& box = ramp.box;
    const float x[2] = {static_cast<float>(box.low[0]), static_cast<float>(box.high[0])};
    const float z[2] = {static_cast<float>(box.low[2]), static_cast<float>(box.high[2])};
    const float bottom = static_cast<float>(box.low[1]);
    const auto top = [&](int i, int k) { return RampHeight(ramp, x[i], z[k]); };
    const float up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
    const float topCorners[4][3] = {{x[0], top(0, 0), z[0]},
                                    {x[1], top(1, 0), z[0]},
                                    {x[1], top(1, 1), z[1]},
                                    {x[0], top(0, 1), z[1]}};
    quads.push_back(OrientedQuad(topCorners, up, kFloor));
    // The four sides, each from the top edge down to the bottom; a side with
    // no height left (a slope's low end), or against the room's wall, is not
    // drawn.
    const bool againstWall[4] = {box.low[2] == room.low[2], box.high[0] == room.high[0], box.high[2] == room.high[2],
                                 box.low[0] == room.low[0]};
    const int sides[4][2][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}};
    const float outward[4][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int side = 0; side < 4; ++side) {
        const int* a = sides[side][0];
        const int* b = sides[side][1];
        const float ya = top(a[0], a[1]), yb = top(b[0], b[1]);
        if ((ya <= bottom && yb <= bottom) || againstWall[side])
            continue;
        const float corners[4][3] = {{x[a[0]], ya, z[a[1]]},
                                     {x[b[0]], yb, z[b[1]]},
                                     {x[b[0]], bottom, z[b[1]]},
                                     {x[a[0]], bottom, z[a[1]]}};
        quads.push_back(OrientedQuad(corners, outward[side], kWalls));
    }
    if (box.low[1] > room.low[1]) {
        const float under[4][3] = {{x[0], bottom, z[0]}, {x[1], bottom, z[0]}, {x[1], bottom, z[1]}, {x[0], bottom, z[1]}};
        quads.push_back(OrientedQuad(under, down, kCeiling));
    }
}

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
        if (surface.name == ContentSources::kSoldierSurface)
            continue;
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
        for (const ContentSources::Ramp& ramp : level.ramps)
            if (ramp.room == r)
                AddRampQuads(ramp, box, node.quads);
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

void AddBoxQuads(const float (&low)[3], const float (&high)[3], std::uint32_t material,
                 std::vector<contentkit::SceneQuad>& quads)
{
    for (int axis = 0; axis < 3; ++axis) {
        int axes[2];
        FaceAxes(axis, axes);
        const FaceRect rect{{low[axes[0]], low[axes[1]]}, {high[axes[0]], high[axes[1]]}};
        quads.push_back(FaceQuad(axis, low[axis], -1.0f, rect, material));
        quads.push_back(FaceQuad(axis, high[axis], 1.0f, rect, material));
    }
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
