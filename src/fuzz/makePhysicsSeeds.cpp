// Writes physics files (bodies of every shape, joined by every kind of
// constraint) and level mesh files, whole and cut, as the
// starting corpus of the physics files' fuzz target.

#include <cstdio>
#include <string>

#include "support/SeedFile.h"
#include "support/LevelKitPhysics.h"

namespace {

// Builds one physics file and one level mesh file in memory, then makes the cut seeds from those
// same bytes, so each cut seed matches its whole one up to the cut. Props starts from box and
// copies it for the other moving bodies, which keep its mass, motion type and height unless
// changed. Results gather in ok through &=, which still runs the next write after a failure.
gametest::Bytes Props()
{
    gametest::PhysicsBodySpec box;
    box.name = "Crate";
    box.mass = 2.0f;
    box.motionType = PhysicsBody::kMotionDynamic;
    box.position[1] = 1.0f;
    gametest::PhysicsBodySpec ball = box;
    ball.name = "Ball";
    ball.shape = PhysicsFile::kShapeSphere;
    ball.position[0] = 1.0f;
    gametest::PhysicsConstraintSpec ballJoint;
    ballJoint.kind = PhysicsFile::kConstraintBallAndSocket;
    ball.constraints.push_back(ballJoint);
    // Copied from box, not ball, so the ball joint and the x position of 1 are not carried over.
    gametest::PhysicsBodySpec capsule = box;
    capsule.name = "Arm";
    capsule.shape = PhysicsFile::kShapeCapsule;
    capsule.position[0] = -1.0f;
    gametest::PhysicsConstraintSpec ragdoll;
    ragdoll.kind = PhysicsFile::kConstraintRagdoll;
    ragdoll.breakingImpulse = 10.0f;
    capsule.constraints.push_back(ragdoll);
    gametest::PhysicsConstraintSpec hinge;
    hinge.kind = PhysicsFile::kConstraintHinge;
    hinge.parent = 1;
    capsule.constraints.push_back(hinge);
    gametest::PhysicsBodySpec ground;
    ground.name = "Ground";
    // Only x and z are set here; size[1] keeps the spec's default.
    ground.size[0] = ground.size[2] = 5.0f;
    ground.position[1] = -0.5f;
    return gametest::BuildPhysicsFile({{box, ball, capsule}, {ground}});
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const gametest::Bytes props = Props();
    const gametest::Bytes mesh = gametest::BuildLevelMesh(
        {gametest::FloorPart(-5, 5, -5, 5, 0, -64, 192, 0, 256), gametest::FloorPart(-2, 2, -2, 2, 1)});
    bool ok = gametest::WriteSeedFile(folder, "physics_props", props);
    // Needs props to hold at least 100 bytes, or the end of the range would lie past the data.
    ok &= gametest::WriteSeedFile(folder, "physics_cut", gametest::Bytes(props.begin(), props.begin() + 100));
    ok &= gametest::WriteSeedFile(folder, "physics_empty", gametest::BuildPhysicsFile({}));
    ok &= gametest::WriteSeedFile(folder, "mesh_two_parts", mesh);
    ok &= gametest::WriteSeedFile(folder, "mesh_cut", gametest::Bytes(mesh.begin(), mesh.end() - 7));
    return ok ? 0 : 1;
}
