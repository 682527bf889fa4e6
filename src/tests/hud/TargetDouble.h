#pragma once

// A character target of the HUD's aiming tests and benchmark whose screen
// rectangle, hit rectangle, body and legs boxes, precise-hit area, aim
// position, aim size and lock distances are the test's, and the flat
// projection they are seen through. It has noticed two shots already: its
// legs take a shot.

#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelSceneFixture.h"
#include "zanith/core/rect.h"

namespace gametest {

// A character whose screen geometry and aiming values are the test's.
class TargetDouble : public Character
{
public:
    using Character::Character;

    bool GetScreenRect(zanith::core::rect<std::int32_t>& rect) override
    {
        rect = screenRect;
        return onScreen;
    }
    bool GetHitRect(ScreenRect& rect) override { return Answer(hitRect, rect); }
    bool GetBodyBox(ScreenRect& rect) override { return Answer(bodyBox, rect); }
    bool GetLegsBox(ScreenRect& rect) override { return Answer(legsBox, rect); }
    bool IsPreciseHit(Character*, const zanith::core::vector2df& p) override
    {
        return preciseRect.valid && p.X >= preciseRect.minX && p.X <= preciseRect.maxX && p.Y >= preciseRect.minY &&
               p.Y <= preciseRect.maxY;
    }
    vector3df GetAimPosition() override { return aimPosition; }
    std::int32_t GetAimSize() const override { return aimSize; }
    float GetMinLockDistance() const override { return minLock; }
    float GetMaxLockDistance() const override { return maxLock; }

    static ScreenRect Box(float left, float top, float right, float bottom)
    {
        ScreenRect r;
        r.minX = left;
        r.minY = top;
        r.maxX = right;
        r.maxY = bottom;
        r.valid = 1;
        return r;
    }

    zanith::core::rect<std::int32_t> screenRect;
    bool onScreen = true;
    ScreenRect hitRect, bodyBox, legsBox, preciseRect;
    vector3df aimPosition;
    std::int32_t aimSize = 100;
    float minLock = 0.0f;
    float maxLock = 0.0f;

private:
    static bool Answer(const ScreenRect& kept, ScreenRect& out)
    {
        out = kept;
        return kept.valid != 0;
    }
};

// A living double prepared as the level kit prepares its characters.
inline std::unique_ptr<TargetDouble> MakeTargetDouble(const std::string& name)
{
    auto target = ConstructCharacter<TargetDouble>(name, CharacterFields());
    if (target) {
        PrepareCharacter(target.get());
        target->shotsNoticed = 2;
    }
    return target;
}

// The scene projects a point (x, y, z) to the screen point (x, y), so that a
// target's aim position names its aim point on screen.
inline void ProjectFlat(ProjectingSceneManager& scene)
{
    scene.m_projection = [](const zanith::core::vector3df& p, std::int32_t& x, std::int32_t& y) {
        x = static_cast<std::int32_t>(p.X);
        y = static_cast<std::int32_t>(p.Y);
        return true;
    };
}

} // namespace gametest
