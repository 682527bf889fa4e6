#pragma once

#include "contentkit/RecordWriter.h"
#include "contentkit/LevelMeshWriter.h"
#include "contentkit/RoomMapWriter.h"
#include "contentkit/SceneDatabaseWriter.h"
#include "makecontent/ContentSources.h"

#include <array>
#include <cstdint>
#include <vector>

// The files a level's geometry makes, from its checked rooms.
//
// The navigation mesh covers every room's floor and every ramp's top in
// cells of the level grid, two triangles a cell (less the floor under a ramp
// that stands on it); cells that meet side by side at one height share
// their sides, so that paths cross the portals between rooms and climb the
// ramps between storeys; a landing's drop shapes the floor beside it
// (DropFloor).
contentkit::Bytes BuildLevelNavMesh(const ContentSources::Level& level);

// The height of a ramp's top at a point over it.
float RampHeight(const ContentSources::Ramp& ramp, float x, float z);

// The floor beside a landing's drop that the navigation mesh shapes for it,
// in cells of the grid (the low x and z of each): the row of cells along the
// drop's side, and the cell past each end of the row (which may lie outside
// the room). In the row, a strip along the landing's side slopes from its
// top to the floor, marked as the edge kind at which characters jump down:
// walked onto from the landing it starts a jump; from the floor below it is
// a wall. The rest of the row and the end cells are floor whose sides meet
// the strip's.
struct DropFloor
{
    std::vector<std::array<std::int32_t, 2>> row;
    std::array<std::int32_t, 2> ends[2];
};
DropFloor DropFloorOf(const ContentSources::Ramp& ramp);
// Whether a cell of the grid lies inside a box's x and z.
bool CellInside(const std::array<std::int32_t, 2>& cell, const ContentSources::Box& box);

// The x and z the rooms span, lowest and highest.
struct LevelSpan
{
    std::int32_t low[2];
    std::int32_t high[2];
    // Cells of the level grid it holds.
    std::int64_t Cells() const;
};
LevelSpan SpanOf(const ContentSources::Level& level);

// Cells of the room map a level may span: the map is held whole in memory
// by the tool and by the game.
constexpr std::int64_t kMaxRoomMapCells = std::int64_t(1) << 22;

// The rooms in the order the game numbers them: by their node names
// ("room_<name>"), which is by name.
std::vector<std::size_t> RoomOrder(const ContentSources::Level& level);

// The room map over the rooms' span, one cell per grid cell from the lowest
// corner, each naming the column of the rooms above it (highest floor
// first; rooms numbered in RoomOrder). The span must hold at most
// kMaxRoomMapCells cells.
contentkit::RoomMapLayout LevelRoomMap(const ContentSources::Level& level);

// The room file: the room-map section, then for each room (in RoomOrder) the
// masks of the portals that join it, in the source's order, all set (each
// portal seen through every other, until visibility between portals is
// computed).
contentkit::Bytes BuildLevelRoomFile(const ContentSources::Level& level);

// World units a surface's picture spans before it repeats.
constexpr float kSurfaceTile = 200.0f;

// The file name of a level surface's picture ("<level>_<surface>.png"), as
// its material samples it.
std::string LevelSurfaceImage(const ContentSources::Level& level, const ContentSources::Surface& surface);

// The level's main map: a top node "room_<name>" per room holding its
// floor, walls and ceiling facing inward, each drawn with the material of
// its kind of surface, with the portals cut out of them as openings, and
// its ramps (top, sides, underside); a top
// node "portal_<room>_<room>" per portal, hidden, whose box is the opening;
// one material per surface over a copy of the surface effect that samples
// its picture (the soldiers' surface is not the rooms').
contentkit::SceneSpec LevelScene(const ContentSources::Level& level,
                                 const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect);

// The six faces of a box from low to high, facing outward, drawn with the
// material.
void AddBoxQuads(const float (&low)[3], const float (&high)[3], std::uint32_t material,
                 std::vector<contentkit::SceneQuad>& quads);

// The level's collision mesh ("_mesh"): a part per room holding the
// triangles of its surfaces (as the main map draws them), in physics metres.
std::vector<contentkit::MeshPartSpec> LevelCollision(const ContentSources::Level& level);

// The level's light map: a point light under the middle of each room's
// ceiling.
contentkit::SceneSpec LevelLights(const ContentSources::Level& level);
