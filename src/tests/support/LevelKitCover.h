#pragma once

// The level kit's cover: cover zones over whole cover-zone records, placed
// and initialised in a level of the navigation floor (LevelKitPlacement.h)
// with walls (fixed boxes) that the World's ray casts hit. Part of the level
// kit (LevelKit.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/CoverZone.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsSystem.h"
#include "records/CoverZone.h"
#include "support/LevelKitPlacement.h"
#include "support/LevelKitRooms.h"

namespace gametest {

// The cover zone's own fields.
struct CoverZoneFields
{
    std::int32_t kind = 1;
    std::int32_t factionMask = 3;
    std::int32_t flaggedCharactersOnly = 0;
    std::int32_t needsEnabling = 0;
};

inline Bytes BuildCoverZoneRecord(const CoverZoneFields& z, BasicFields basic = {})
{
    basic.type = 5;
    return RecordBytes()
        .Raw(BuildBasicRecord(basic))
        .Word(0)
        .Word(z.kind)
        .Word(z.factionMask)
        .Word(z.flaggedCharactersOnly)
        .Word(z.needsEnabling)
        .Get();
}

// A level for cover: a World over the navigation floor (y 0 over x and z in
// [0, 1000], the step beyond x 1000), walls, and the kit's scene manager for
// debug drawing. Zones are owned here, loaded into the World and placed at
// a position, yaw and length (x scale; a depth and height of 100).
class CoverLevel
{
public:
    static constexpr float kBounds[6] = {-5000.0f, -5000.0f, -5000.0f, 5000.0f, 5000.0f, 5000.0f};

    CoverLevel()
    {
        physics = std::make_unique<PhysicsManager>(kBounds);
        world.m_physicsManager = physics.get();
        world.m_pathFinding = &floor.search;
        world.m_sceneManager = &rooms.scene;
    }
    ~CoverLevel()
    {
        zones.clear();
        walls.clear();
        world.m_physicsManager = nullptr;
        world.m_pathFinding = nullptr;
        world.m_sceneManager = nullptr;
        physics.reset();
    }

    // A fixed cube of half size half (game units) centred at the point.
    void AddWall(const vector3df& centre, float half)
    {
        const float box[6] = {centre.X - half, centre.Y - half, centre.Z - half,
                              centre.X + half, centre.Y + half, centre.Z + half};
        walls.push_back(physics->CreateBoxSystem(box, true));
    }

    CoverZone* AddZone(const CoverZoneFields& fields, const vector3df& position, float length, float yaw = 0.0f,
                       const std::string& name = "Cover")
    {
        BasicFields basic;
        basic.name = name;
        std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildCoverZoneRecord(fields, basic));
        if (!record)
            return nullptr;
        auto zone = std::make_unique<CoverZone>(5, record.release(), nullptr, &world);
        zone->m_initialFlags = zone->m_flags = zone->m_record->flags;
        zone->Load(nullptr);
        zone->m_position = position;
        zone->m_rotation = {0.0f, yaw, 0.0f};
        zone->m_scale = {length / 100.0f, 1.0f, 1.0f};
        zone->Init();
        zones.push_back(std::move(zone));
        return zones.back().get();
    }

    NavFloor floor;
    LevelRooms rooms;
    std::unique_ptr<PhysicsManager> physics;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> walls;
    World world;
    std::vector<std::unique_ptr<CoverZone>> zones;
};

} // namespace gametest
