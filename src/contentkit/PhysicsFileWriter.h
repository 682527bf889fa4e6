#pragma once

#include "contentkit/RecordWriter.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// A constraint that ties a body to the body before it in its system.
struct PhysicsConstraintSpec
{
    std::uint32_t kind = PhysicsFile::kConstraintBallAndSocket;
    std::uint32_t parent = 0;
    float pivotChild[3] = {0.0f, 0.0f, 0.0f};
    float pivotParent[3] = {0.0f, 0.0f, 0.0f};
    float axisChild[3] = {1.0f, 0.0f, 0.0f};
    float axisParent[3] = {1.0f, 0.0f, 0.0f};
    float limits[3] = {0.5f, 0.5f, 0.5f};
    float breakingImpulse = 0.0f;
};

// One rigid body: its shape and size in metres, mass (0: it does not move
// by itself), collision filter, motion type, place and surface.
struct PhysicsBodySpec
{
    std::string name = "Body";
    std::uint32_t shape = PhysicsFile::kShapeBox;
    // Half extents, a radius, or radius and half height.
    float size[3] = {0.5f, 0.5f, 0.5f};
    float mass = 0.0f;
    std::uint32_t filterInfo = 0;
    std::uint32_t motionType = PhysicsBody::kMotionFixed;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float friction = 0.5f;
    float restitution = 0.0f;
    std::vector<PhysicsConstraintSpec> constraints;
};

// A physics file of these systems (a list of bodies each), as the physics
// manager loads it.
Bytes BuildPhysicsFile(const std::vector<std::vector<PhysicsBodySpec>>& systems,
                       std::uint32_t version = PhysicsFile::kVersion);

} // namespace contentkit
