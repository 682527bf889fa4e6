#pragma once

#include <cstdint>

#include "standin/BoxedNode.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/SViewFrustum.h"

class GameObject;
class SceneRoom;

// Stand-in for a portal of the level scene: the room it leads to, the twin
// portal standing in that room, its open flag, the objects registered in its
// volume (at most 32), its centre and horizontal normal for the camera-side
// test. Whether it can be seen through a frustum is set by tests.
class ScenePortal : public BoxedNode
{
public:
    static constexpr std::int32_t kMaxObjects = 32;

    // Registers the object (leaving its previous portal); nothing when full.
    void AddObject(GameObject* object);
    void RemoveObject(GameObject* object);
    // The camera minus the centre, dotted with the horizontal normal, is 0 or less.
    bool IsCameraBehind(const zanith::core::vector3df& camera) const;
    // Marks the portal and its twin open (closed); recorded.
    void Open();
    void Close();
    // The frustum narrowed to the portal (a copy held by the portal), or
    // null when the portal cannot be seen; a bypass portal answers the
    // frustum unchanged.
    const zanith::scene::SViewFrustum* ClipFrustum(const zanith::scene::SViewFrustum* frustum, std::int32_t stamp);

    SceneRoom* m_targetRoom = nullptr;
    ScenePortal* m_twin = nullptr;
    bool m_open = true;
    bool m_visible = true;
    GameObject* m_objects[kMaxObjects] = {};
    std::int32_t m_objectCount = 0;
    zanith::core::vector3df m_centre;
    zanith::core::vector3df m_normal{0, 0, 1};
    zanith::scene::SViewFrustum m_clipped;
};
