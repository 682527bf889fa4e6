#pragma once

#include "physics/PhysicsContactListener.h"

class btPersistentManifold;
class PhysicsBody;

// The listener every started ragdoll's bones carry: ragdolls pass through
// the back faces of the level mesh (faces whose vertex order turns away from
// the bone), so that a limb pushed into a wall is not shot back out through
// it. Back-face points are dropped from the manifold after each narrowphase
// pass, before the solver sees them; nothing is recorded after the step.
class RagdollContactListener : public PhysicsContactListener
{
public:
    void ContactPointCallback(const PhysicsContactPoint&) override {}

    // Drops the back-face points of a manifold between a listening bone and
    // the level mesh; leaves every other manifold alone.
    static void DropBackFaceContacts(btPersistentManifold* manifold);
    // Whether the body is a bone that passes through back faces (it carries
    // this listener).
    static bool PassesBackFaces(const PhysicsBody* body);
};
