#pragma once

#include <cstdint>

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

class GameObject;
class PhysicsObject;
class SceneObject;
class ScenePortal;
class SceneRoom;

namespace Structs {
class GameObjectBasic;
}

// What the engine side asks of an object placed in the level. The objects
// live on the play floor above it (GameObject implements this), so the
// sound, the blob shadows and the level reach them through these questions
// alone. Main thread only.
class SceneEntity
{
public:
    // Bits of the shot flags that a hit adds (TakePhysicsHit).
    static constexpr std::uint32_t kHitFlagShot = 0x1;

    virtual ~SceneEntity() = default;

    // The object's record; null without one.
    virtual Structs::GameObjectBasic* GetDescriptor() = 0;
    // Where the object stands.
    virtual const zanith::core::vector3df& GetEntityPosition() const = 0;
    // The object's box (positionOnly: its local box moved to its position).
    virtual void GetBoundingBox(zanith::core::aabbox3df& box, bool positionOnly) = 0;
    // The object's model in the scene; null without one.
    virtual SceneObject* GetEntityModel() const = 0;
    // The object's own physics bodies; null without them.
    virtual PhysicsObject* GetEntityPhysics() const = 0;
    // The object's name for log lines; null without one.
    virtual const char* GetEntityName() = 0;

    // A ray or a blast in the physics world reached one of the object's
    // bodies: hitFlags join its shot flags, then the event triggers it, sent
    // by source (which the physics world passes through untouched).
    virtual void TakePhysicsHit(GameObject* source, std::int32_t eventBit, std::uint32_t hitFlags) = 0;

    // The room and the portal that list the object; null for none.
    virtual SceneRoom* GetEntityRoom() const = 0;
    virtual void SetEntityRoom(SceneRoom* room) = 0;
    virtual ScenePortal* GetEntityPortal() const = 0;
    virtual void SetEntityPortal(ScenePortal* portal) = 0;
    // A room's objects run from its first one along the list of the level's
    // objects while they are in the room. The next object of that list; null
    // at its end.
    virtual SceneEntity* GetNextEntity() const = 0;
    // Moves `object` right behind this one in this one's list; nothing when
    // this one is in none.
    virtual void PlaceBehind(SceneEntity* object) = 0;
    // Moves this object to the end of its list; nothing when it is in none.
    virtual void MoveToListEnd() = 0;

    // One object's step in the scene's walk of what to draw: the model it
    // offers this frame, and the next object of its room's run.
    struct DrawOffer
    {
        SceneObject* model;
        SceneEntity* next;
    };
    // The model is the object's scene object when it has one, is neither
    // inactive nor waiting for a visibility change, and either hangs on no
    // node or draws through a batch group; null otherwise. `room` is the
    // room whose run is walked: an object outside it offers nothing and ends
    // the walk (next null). Null for a walk outside the rooms (the free
    // objects), where the object's room plays no part.
    virtual DrawOffer OfferToDraw(const SceneRoom* room) = 0;
    // The object's model was registered for this frame's drawing.
    virtual void MarkEntityDrawn() = 0;

    // Whether the object speaks with a lip-sync table (a character with a
    // model); a sound script's lip-sync steps move only such objects.
    virtual bool HasLipSyncTable() const { return false; }
    // The additive animation the table gives a lip-sync state; false for a
    // state outside the table.
    virtual bool GetLipSyncAnimation(std::int32_t /*state*/, std::int32_t& /*animation*/) const { return false; }

    // The height of the floor under the object (its navigation node); false
    // when it stands on none, and then it casts no blob shadow.
    virtual bool GetShadowFloor(float& height) const = 0;
    // Shades the object's blob: `fade` is the height fade the shadow node
    // computed; alpha comes in as asked and goes out as drawn, size may
    // shrink.
    virtual void ShadeBlob(float fade, float& alpha, float& size) = 0;
};
