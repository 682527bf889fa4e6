#pragma once

#include "level/SceneRoom.h"

// An object of the level model that spans several rooms: a room of its own
// kind, sorted after the rooms, that the rooms it names see through bypass
// portals.
class MultiRoomObject : public SceneRoom
{
public:
    MultiRoomObject(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner) : SceneRoom(node, owner) {}
    bool IsMultiRoom() const override { return true; }
};
