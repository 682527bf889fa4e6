#pragma once

#include <cstdint>
#include <vector>

#include "level/SceneRayCaster.h"
#include "zanith/core/vector3d.h"

class SceneEntity;
class SceneObject;
namespace zanith::scene {
class ICameraSceneNode;
class ISceneNode;
}

// What the level's scene manager asks of the world it draws, which lives on
// the play floor above it (World implements this): the frame's graphics
// state, the sun and shadow directions, the world's clock, its curtain node
// and decoration, its rays, the player's first-person view and the objects
// kept outside the rooms. Main thread only.
class SceneWorld : public SceneRayCaster
{
public:
    // The frame's tone and fog as the world has applied them: tone offset
    // (minimum) and gain (maximum), three values each, the fog colour's three
    // blend factors, the near and far levels and the room texture (-1 for
    // none). The arrays are the world's own.
    struct Tone
    {
        const float* offset;
        const float* gain;
        const float* fogColour;
        float levelA;
        float levelB;
        std::int32_t roomTexture;
    };

    // Sets the frame's graphics state (room settings, decoration, sun glow,
    // tone and fog, highlight colour).
    virtual void Render() = 0;
    // The sun light's direction, and the direction in which the level casts
    // shadows.
    virtual zanith::core::vector3df GetSunLightDirection() const = 0;
    virtual zanith::core::vector3df GetShadowDirection() const = 0;
    // The world's clock in milliseconds.
    virtual std::int32_t GetSceneTime() const = 0;
    virtual Tone GetSceneTone() const = 0;
    // The world's curtain node; null without one.
    virtual zanith::scene::ISceneNode* GetCurtainNode() const = 0;
    virtual void SetSunGlowEnabled(bool on) = 0;
    // The level decoration's model; null without one.
    virtual SceneObject* GetLevelDecoration() const = 0;
    // The model id of the level's dynamic model; -1 without one.
    virtual std::int32_t GetDynamicModelId() const = 0;

    // ---- The player's first-person view, as the scene manager places,
    // clips and lights it. Without a player character, or for a player
    // without first-person arms: null and false.
    // The arms' camera, which takes the scene's clip distances too.
    virtual zanith::scene::ICameraSceneNode* GetArmsCamera() const = 0;
    // The root node of the arms' model, and that of the model of the
    // player's current weapon.
    virtual zanith::scene::ISceneNode* GetArmsRootNode() const = 0;
    virtual zanith::scene::ISceneNode* GetWeaponRootNode() const = 0;
    // Whether the level scripts keep a count pending on the arms: the weapon
    // anchor's offset waits until it is done before it latches.
    virtual bool IsArmsCountPending() const = 0;
    // Whether the player is switching weapons: the anchor's offset keeps
    // following until the switch is done.
    virtual bool IsPlayerSwitchingWeapon() const = 0;
    // Sets the arms' spine to its rest pose while the scene places its
    // camera, keeping the pose it had: true for a player whose arms take a
    // pose; RestoreArmsPose then puts the kept pose back.
    virtual bool SaveArmsPose() = 0;
    virtual void RestoreArmsPose() = 0;

    // The level's objects kept outside the room lists, in the object
    // manager's order (an entry may be null): `out` is emptied, then filled.
    virtual void GetFreeEntities(std::vector<SceneEntity*>& out) const = 0;
};
