// The outpost the content tool makes, played in a World on the null driver at
// a fixed 33 ms: its characters on its floors, each in the room of the floor
// it stands on, and the player walking them. The player walks over the
// navigation mesh (its move request, then the floor of the mesh under it);
// what it stands on is checked against the level's collision in the physics
// world, the static geometry the content tool made from the same rooms, so
// that the two agree wherever the player goes.

#include "world/MadeOutpost.h"

#include "ai/NavMeshPathFindingNode.h"
#include "level/SceneRoom.h"
#include "physics/PhysicsManager.h"

#include <cmath>
#include <vector>

namespace {

using zanith::core::vector3df;

// How far the player's feet may lie from the collision's floor: the mesh's
// and the collision's triangles are the same planes, so only rounding.
constexpr float kFloorTolerance = 1.0f;
// Filter info of a body with mass: the level's layer collides with it.
constexpr std::uint32_t kFloorRay = 2;
// Frames a walk to one point may take before the test gives up on it.
constexpr int kFramesPerLeg = 400;

class OutpostFloor : public gametest::MadeOutpost
{
protected:
    // The soldiers leave: their fire, which another test follows, could fell
    // the player before its walk ends.
    void SendTheSoldiersAway()
    {
        for (const char* name : {"store_guard", "gallery_guard"}) {
            GameObject* soldier = Find(name);
            ASSERT_NE(soldier, nullptr) << name;
            soldier->Deactivate(0);
        }
    }

    // The height of the collision's first surface under the point, from a
    // step above it; NaN when the ray meets nothing.
    float CollisionFloorUnder(const vector3df& at) const
    {
        const float from[3] = {at.X, at.Y + 50.0f, at.Z};
        const float down[3] = {0.0f, -2000.0f, 0.0f};
        float distance = 0.0f;
        float triangle[9];
        float point[3];
        if (!world->m_physicsManager ||
            !world->m_physicsManager->CastRayClosest(from, down, &distance, triangle, point, nullptr, kFloorRay))
            return std::nanf("");
        return point[1];
    }
    // How far the collision's first surface lies from the player's chest
    // along the direction, within reach; reach when it meets nothing.
    float CollisionAhead(const vector3df& direction, float reach) const
    {
        const vector3df at = player->GetPosition();
        const float from[3] = {at.X, at.Y + 100.0f, at.Z};
        const float along[3] = {direction.X * reach, 0.0f, direction.Z * reach};
        float distance = reach;
        float triangle[9];
        float point[3];
        world->m_physicsManager->CastRayClosest(from, along, &distance, triangle, point, nullptr, kFloorRay);
        return distance;
    }

    // One frame with the player's move request along the direction (world
    // axes, made relative to its facing as the HUD's stick gives it), then
    // the check that it stands on the collision's floor.
    void WalkFrame(const vector3df& direction)
    {
        const float c = std::cos(player->GetRotation().Y);
        const float s = std::sin(player->GetRotation().Y);
        player->SetMoveInput({-(c * direction.X + s * direction.Z), 0.0f, c * direction.Z - s * direction.X});
        world->Update(kStepMs);
        ExpectOnTheFloor();
    }
    // Walks to the point over the floor; false when it is not reached.
    bool WalkTo(float x, float z)
    {
        for (int frame = 0; frame < kFramesPerLeg; ++frame) {
            vector3df towards = vector3df(x, 0.0f, z) - player->GetPosition();
            towards.Y = 0.0f;
            if (towards.getLength() < 20.0f)
                return true;
            WalkFrame(towards.normalize());
            if (HasFatalFailure())
                return false;
        }
        return false;
    }
    void ExpectOnTheFloor()
    {
        const vector3df at = player->GetPosition();
        const float floor = CollisionFloorUnder(at);
        ASSERT_FALSE(std::isnan(floor)) << "no floor under the player at " << at.X << " " << at.Y << " " << at.Z;
        EXPECT_NEAR(floor, at.Y, kFloorTolerance) << "at " << at.X << " " << at.Y << " " << at.Z;
        EXPECT_NE(player->m_navNode, nullptr) << "off the navigation mesh at " << at.X << " " << at.Z;
    }
    bool IsIn(const GameObject* object, const char* room) const
    {
        const SceneRoom* named = rooms.scene.FindRoomByName(room);
        return named && object && named == object->m_room;
    }
};

// Each character is in the room of the floor it stands on, from the load
// on: the gallery's patrol on the upper storey in the gallery, not in the
// store under it, whose guard is there.
TEST_F(OutpostFloor, EachCharacterIsInTheRoomOfTheFloorItStandsOn)
{
    const struct
    {
        const char* name;
        const char* room;
    } kStanding[] = {{"store_guard", "room_store"}, {"gallery_guard", "room_gallery"}};
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "loaded" : "after a second of play");
        if (!loaded)
            Step(1000);
        EXPECT_TRUE(IsIn(player, "room_hall"));
        for (const auto& c : kStanding)
            EXPECT_TRUE(IsIn(Find(c.name), c.room)) << c.name;
    }
}

// Standing, then walking the outpost's route from the hall through the
// corridor and the store into the stairwell, up its stairs and landing and
// through the door into the gallery: every frame the player stands on the
// floor of the level's collision under it, the stairs take it up to the
// gallery's storey, and at each point it is in the room it stands in (on
// the gallery's floor the gallery, not the store under it).
TEST_F(OutpostFloor, ThePlayerStaysOnTheFloorStandingWalkingAndUpTheStairs)
{
    ASSERT_NO_FATAL_FAILURE(SendTheSoldiersAway());
    for (int frame = 0; frame < 60; ++frame) {
        world->Update(kStepMs);
        ExpectOnTheFloor();
    }
    EXPECT_EQ(vector3df(500.0f, 0.0f, 500.0f), player->GetPosition()) << "standing, it does not drift";

    struct Leg
    {
        float x;
        float z;
        const char* room;
        float floor;
    };
    const std::vector<Leg> route = {
        {1300, 500, "room_corridor", 0},  {2000, 500, "room_store", 0},    {2500, 500, "room_stairwell", 0},
        {2500, 950, "room_stairwell", 0}, {2700, 950, "room_stairwell", 0},
        // Up the stairs along the east wall to the landing.
        {2700, 150, "room_stairwell", 400}, {2200, 200, "room_gallery", 400}, {2000, 500, "room_gallery", 400},
    };
    for (const Leg& leg : route) {
        SCOPED_TRACE(leg.room);
        ASSERT_TRUE(WalkTo(leg.x, leg.z)) << "stopped at " << player->GetPosition().X << " "
                                          << player->GetPosition().Z;
        EXPECT_NEAR(leg.floor, player->GetPosition().Y, kFloorTolerance);
        EXPECT_TRUE(IsIn(player, leg.room));
    }
}

// Walking on into the level's walls, the player stops short of each one (the
// navigation mesh's edge lies inside the collision's walls) and stays on
// the floor, and at the landing's open side, where no wall stands, it stops
// at the edge rather than stepping off: a room's outer walls, the side of
// the stairs, the landing's edge over the stairwell and the gallery's west
// wall, met one after the other along the route.
TEST_F(OutpostFloor, WallsAndEdgesStopThePlayerOnTheFloor)
{
    ASSERT_NO_FATAL_FAILURE(SendTheSoldiersAway());
    struct Stop
    {
        const char* what;
        // The points walked to first, from where the last stop left it.
        std::vector<std::pair<float, float>> approach;
        vector3df direction;
        // A wall of the collision ahead, or an open edge.
        bool wall;
        float floor;
    };
    const std::vector<Stop> stops = {
        {"the hall's west wall", {}, {-1, 0, 0}, true, 0},
        {"the hall's north wall", {}, {0, 0, 1}, true, 0},
        {"the side of the stairs", {{500, 500}, {1300, 500}, {2000, 500}, {2500, 500}}, {1, 0, 0}, true, 0},
        {"the landing's edge over the stairwell", {{2500, 950}, {2700, 950}, {2700, 150}, {2500, 150}}, {0, 0, 1},
         false, 400},
        {"the gallery's west wall", {{2500, 150}, {2200, 200}, {2000, 700}}, {-1, 0, 0}, true, 400},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        for (const auto& [x, z] : stop.approach)
            ASSERT_TRUE(WalkTo(x, z)) << "stopped at " << player->GetPosition().X << " " << player->GetPosition().Z;
        // The stop before leaves the player blocked until it walks again.
        WalkFrame(stop.direction);
        for (int frame = 0; frame < kFramesPerLeg && player->m_moveBlocked == 0; ++frame)
            WalkFrame(stop.direction);
        ASSERT_EQ(1u, player->m_moveBlocked) << "the walk never stopped";
        const float gap = CollisionAhead(stop.direction, 200.0f);
        if (stop.wall) {
            EXPECT_GT(gap, 0.0f) << "inside the wall";
            EXPECT_LT(gap, 100.0f) << "stopped far from the wall";
        } else {
            EXPECT_EQ(200.0f, gap) << "a wall where the edge is open";
        }
        // Pressing on holds it there, on the floor.
        const vector3df stopped = player->GetPosition();
        for (int frame = 0; frame < 30; ++frame)
            WalkFrame(stop.direction);
        EXPECT_LE((player->GetPosition() - stopped).getLength(), 1.0f);
        EXPECT_NEAR(stop.floor, player->GetPosition().Y, kFloorTolerance);
    }
}

} // namespace
