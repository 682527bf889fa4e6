#pragma once

#include <cstdint>

class PhysicsBody;

// One contact point between two bodies, as the world reports it after a
// fixed step. Positions are physics metres; the normal points from body B
// towards body A. A body that is a level mesh gives the part and triangle of
// the touched triangle (-1 otherwise).
struct PhysicsContactPoint
{
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normalOnB[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t partA = -1;
    std::int32_t triangleA = -1;
    std::int32_t partB = -1;
    std::int32_t triangleB = -1;
};

// Told of every touching contact point of the bodies it listens to, once per
// fixed step, after the step (never from inside the solver): listeners only
// record what they are told.
class PhysicsContactListener
{
public:
    virtual ~PhysicsContactListener() = default;
    virtual void ContactPointCallback(const PhysicsContactPoint& point) = 0;
};
