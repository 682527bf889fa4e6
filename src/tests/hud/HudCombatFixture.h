#pragma once

// The HUD of a combat level: the level kit's world with its player and a
// camera the scene looks through, the level's HUD, and the HUD test movie
// for the controls a test binds to the HUD's fields. Sources and grenades
// are placed by their direction angle as the HUD sees them (degrees
// clockwise from the view), so that a test names the angle it checks.

#include <cmath>
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "zanith/core/quaternion.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace gametest {

class HudCombatFixture : public HudMovieFixture
{
protected:
    void SetUp() override
    {
        HudMovieFixture::SetUp();
        // Over the settings' manager, which the base set up.
        tables.Install();
        player = level.AddPlayer({100.0f, 0.0f, 200.0f});
        hud.SetPlayer(player);
        Look(0.0f);
        ClearTables();
    }
    void TearDown() override
    {
        ClearTables();
        HudMovieFixture::TearDown();
    }

    // The camera at the player, turned by the yaw (degrees) about the up axis.
    void Look(float yawDegrees)
    {
        m_yaw = yawDegrees * kRadians;
        camera = new zanith::scene::CCameraSceneNode(-1, player->m_position, At(0.0f), false);
        zanith::core::quaternion turn;
        turn.set(0.0f, m_yaw, 0.0f);
        camera->setRotation(turn);
        camera->updateAbsolutePosition();
        level.rooms.scene.SetActiveCamera(CustomSceneManager::CameraPtr(camera));
    }
    // The point 1000 units from the player at the direction angle: with the
    // camera turned by y, a point at angle a lies along (sin(y + a), 0,
    // -cos(y + a)).
    zanith::core::vector3df At(float angleDegrees) const
    {
        const float a = m_yaw + angleDegrees * kRadians;
        return player->m_position + zanith::core::vector3df(std::sin(a), 0.0f, -std::cos(a)) * 1000.0f;
    }
    GameObject* SourceAt(float angleDegrees, const std::string& name = "Source")
    {
        return level.AddGrenade(At(angleDegrees), nullptr, name);
    }

    static void ClearTables()
    {
        gametest::ClearStore();
    }

    static constexpr float kRadians = 3.14159265358979f / 180.0f;

    // The perk and killstreak tables the tests give (installed before the
    // player is made, whose perk set they size).
    gametest::ProgressionTables tables;
    CombatLevel level;
    Hud& hud = level.hud;
    Character* player = nullptr;
    boost::intrusive_ptr<zanith::scene::CCameraSceneNode> camera;

private:
    float m_yaw = 0.0f;
};

} // namespace gametest
