#pragma once

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the rendering extensions' node set-up: gives a node that has
// no user data a fresh SceneObject::UserData (the next unique id, flag word 0).
void SetupSceneNode(zanith::scene::ISceneNode* node);
