#pragma once

#include <cstdint>
#include <string>

#include "zanith/core/vector3d.h"

#include "standin/CallLog.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"

// Stand-in for a game object's model instance: its bounding box (game units)
// and its node tree under a root node, both set by tests; a model made from
// a resource has an empty root node. The pooled copies' room batching, fog,
// lighting, light data and animation set-up (animation set, motion node, mix
// and transition blending) are fields, as are a seat animator's pitch, the
// inner root offset and the vertical offset; sharing the set-up, taking the
// root off its parent, switching lighting off below a node, resetting the
// transforms and the deletion are recorded (the World's destruction
// order).
class SceneObject
{
public:
    // The animation export frame step in ms.
    static constexpr float k_animExportDT = 33.333332f;
    SceneObject() = default;
    SceneObject(std::int32_t resourceId, std::int32_t flags);
    virtual ~SceneObject() { CallLog::Record("SceneObject::~SceneObject"); }
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    zanith::core::aabbox3df GetBoundingBox() const { return box; }
    zanith::scene::ISceneNode* GetRootNode() const { return root.get(); }
    // The node of that name in the tree (the root included); null when none.
    zanith::scene::ISceneNode* FindNode(const char* name) const
    {
        return root ? zanith::scene::findSceneNodeFromName(root.get(), name) : nullptr;
    }

    // The first node of the tree (the root included) whose name begins with
    // the prefix; null when none.
    zanith::scene::ISceneNode* FindNodeByPrefix(const char* prefix) const;
    // Hangs the root under node; takes it off its parent again.
    void AttachNodeTo(zanith::scene::ISceneNode* node);
    void DetachNode();
    // Lighting off on the node and below it (recorded).
    void DisableLighting(zanith::scene::ISceneNode* node);
    // Back to the default transforms of the whole tree (recorded).
    void ResetToDefaultTransforms();
    // The seat animator's pitch in degrees, when the model has one.
    bool HasSeatAnimator() const { return seatAnimator; }
    float GetSeatPitch() const { return seatPitch; }
    void SetInnerRootOffset(const zanith::core::vector3df& offset) { innerRootOffset = offset; }
    // The model's stored vertical offset above the floor.
    float GetVerticalOffset() const { return verticalOffset; }

    bool IsBatched() const { return batched; }
    void SetFog(bool on) { fog = on; }
    void SetLighting(bool on) { lighting = on; }
    bool HasLightData() const { return lightData; }
    // Takes other's animation set; sets its blending up like other's.
    void ShareAnimationSet(const SceneObject& other);
    void ShareBlending(const SceneObject& other);
    // Whether this copy can share other's animation set-up.
    bool CanShareWith(const SceneObject& other) const;

    zanith::core::aabbox3df box;
    zanith::scene::ISceneNode::Ptr root;
    std::int32_t resourceId = -1;
    std::int32_t creationFlags = 0;
    bool batched = false;
    bool fog = false;
    bool lighting = true;
    bool lightData = false;
    bool animationSet = false;
    bool motionNode = false;
    bool transitionBlending = false;
    bool mixBlending = false;
    // The root's attached mark (set by the object that hangs it).
    bool rootAttached = false;
    bool seatAnimator = false;
    float seatPitch = 0.0f;
    float verticalOffset = 0.0f;
    zanith::core::vector3df innerRootOffset;

    // The model update's root motion: the root's displacement and turn
    // about y (radians), whether turns of the motion are taken along, and
    // whether the animation in play has ended (set by tests).
    zanith::core::vector3df GetRootDisplacement() const { return rootDisplacement; }
    float GetRootRotation() const { return rootRotation; }
    bool IncludesMotionRotation() const { return includeMotionRotation; }
    bool IsAnimationEnded() const { return animationEnded; }
    zanith::core::vector3df rootDisplacement;
    float rootRotation = 0.0f;
    bool includeMotionRotation = false;
    bool animationEnded = true;
};
