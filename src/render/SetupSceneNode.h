#pragma once

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

// Gives a node the game shows its SceneObject::UserData (the next unique id
// of the scene-node counter) unless it has one already, and switches the
// engine's own culling and skip-while-hidden handling off for it. Main
// (loading) thread only: the counter is not atomic.
void SetupSceneNode(zanith::scene::ISceneNode* node);

// Ids count from 0 again; the world calls it before a level's scenes are built.
void ResetSceneNodeIds();

// The id the next new user data gets.
std::uint32_t GetNextSceneNodeId();
