#pragma once

// How PhysicsManager::BindBodiesToNodes matches and places bodies.
struct RagdollBindingParameters
{
    // A body name starting with it is matched without it; null for none.
    const char* prefix = nullptr;
    // Move each bound body to its node at once.
    bool snap = false;
    float weight = 0.0f;
    // A body without a node leaves the world.
    bool removeUnbound = false;
};
