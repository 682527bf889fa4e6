#include <gtest/gtest.h>

#include <memory>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "hud/HudLayoutFixture.h"
#include "objects/GameObjectManager.h"
#include "settings/GameSettings.h"
#include "support/LevelKitCharacters.h"
#include "world/World.h"

namespace {

using namespace gametest;

// The grenade button's aim on the HUD: the player of a world whose pool
// holds the two aim markers.
class HudGrenadeThrowTest : public HudLayoutFixture
{
protected:
    void SetUp() override
    {
        HudLayoutFixture::SetUp();
        world.m_objectManager = new GameObjectManager(&world);
        for (std::int32_t metatype : {1299, 1300})
            AddToLevel(world, MakePooledObject("Marker" + std::to_string(metatype), metatype, nullptr, &world))
                ->m_runtimeFlags |= GameObject::kRuntimeInactive;
        player = MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        player->characterFlags |= Character::kCharacterPlayer;
        player->selectedGrenadeType = 1;
        world.m_mainCharacter = player.get();
        hud->SetPlayer(player.get());
    }
    void TearDown() override
    {
        hud->SetPlayer(nullptr);
        world.m_mainCharacter = nullptr;
        HudLayoutFixture::TearDown();
    }
    bool MarkersOut() const { return world.GetGrenadeAimMarker() != nullptr; }

    World world;
    std::unique_ptr<Character> player;
};

// Aiming takes the markers out, shows the throw control and holds the move
// stick (still shown) untouchable while the player readies the grenade;
// letting go releases the grenade and gives the stick back. With nothing
// left in hand the markers go at once; a grenade on its way out of the
// hand still takes its aim from them.
TEST_F(HudGrenadeThrowTest, AimingShowsTheMarkersAndHoldsTheMoveStick)
{
    HUDControl* stick = Control("Thumbstick_move");
    HUDControl* control = Control("grenadeThrow");
    const bool stickShown = stick->m_visible;
    hud->ShowGrenadeThrow(-1);
    EXPECT_TRUE(MarkersOut());
    EXPECT_TRUE(control->m_visible);
    EXPECT_TRUE(control->m_touchable);
    EXPECT_FALSE(stick->m_touchable);
    EXPECT_EQ(stick->m_visible, stickShown);
    EXPECT_EQ(player->GetPendingAction(), Character::kActionGrenadeReady);
    EXPECT_EQ(player->grenadeToThrowType, 1) << "the selected type";

    hud->HideGrenadeThrow();
    EXPECT_EQ(player->GetPendingAction(), Character::kActionGrenadeRelease);
    EXPECT_FALSE(control->m_visible);
    EXPECT_FALSE(control->m_touchable);
    EXPECT_TRUE(stick->m_touchable);
    EXPECT_TRUE(stick->m_active);
    EXPECT_EQ(stick->m_visible, stickShown);
    EXPECT_FALSE(MarkersOut());

    std::unique_ptr<GameObject> grenade = MakePooledObject("Held", 1310, nullptr, &world);
    hud->ShowGrenadeThrow(0);
    EXPECT_EQ(player->grenadeToThrowType, 0);
    player->heldObject = grenade.get();
    hud->HideGrenadeThrow();
    EXPECT_TRUE(MarkersOut()) << "left for the release to aim with";
    player->heldObject = nullptr;
}

// With the quick-throw option the button only readies and releases the
// grenade: no markers, no control, the stick stays in play.
TEST_F(HudGrenadeThrowTest, TheQuickThrowOptionSkipsTheAim)
{
    settings.quickGrenadeThrow = true;
    HUDControl* stick = Control("Thumbstick_move");
    HUDControl* control = Control("grenadeThrow");
    const bool controlShown = control->m_visible;
    const bool stickTouchable = stick->m_touchable;
    hud->ShowGrenadeThrow(-1);
    EXPECT_EQ(player->GetPendingAction(), Character::kActionGrenadeReady);
    EXPECT_FALSE(MarkersOut());
    EXPECT_EQ(control->m_visible, controlShown);
    EXPECT_EQ(stick->m_touchable, stickTouchable);
    hud->HideGrenadeThrow();
    EXPECT_EQ(player->GetPendingAction(), Character::kActionGrenadeRelease);
    EXPECT_EQ(control->m_visible, controlShown);
    EXPECT_EQ(stick->m_touchable, stickTouchable);
}

} // namespace
