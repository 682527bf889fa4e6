// The player's first-person arms in the outpost the content tool makes: their
// automaton plays the arms' clips as the player rests, fires and reloads,
// and the clips move the rifle in the hands.

#include "world/MadeOutpost.h"

#include "characters/FPArms.h"
#include "weapons/Weapon.h"

#include <algorithm>
#include <string>

namespace {

class OutpostArms : public gametest::MadeOutpost
{
protected:
    // The arms' states in the order the content tool writes them (the
    // loader keeps no state names).
    std::string ArmsState() const
    {
        StateAutomat* machine = player->fpArms ? player->fpArms->m_automaton : nullptr;
        StateAutomat::State* state = machine ? machine->GetCurrentState() : nullptr;
        const char* const names[] = {"idle", "shoot", "shoot", "reload"};
        for (std::int32_t i = 0; state && i < machine->GetStateCount() && i < 4; ++i)
            if (machine->GetState(i) == state)
                return names[i];
        return "none";
    }
    // A frame of play, then the arms' model animated by it, as drawing the
    // view does.
    void Frames(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            Step(kStepMs);
            if (player->fpArms->m_sceneObject)
                if (zanith::scene::ISceneNode* root = player->fpArms->m_sceneObject->GetRootNode())
                    root->onAnimate(kStepMs);
        }
    }
    // The hands' height against where the model places them.
    float HandsHeight() const
    {
        zanith::scene::ISceneNode* hands = player->fpArms->FindSceneNode("fp_hands");
        return hands ? hands->getPosition().Y : 0.0f;
    }
};

// At rest the arms play their idle clip; the trigger held with rounds in the
// clip plays the kick of each shot, and let go the arms rest again; a
// reload plays the reload clip, which lowers the rifle well out of its
// resting place, and once the clip is full the arms rest again.
TEST_F(OutpostArms, TheArmsPlayTheirIdleShootAndReloadClips)
{
    ASSERT_NE(player->fpArms, nullptr);
    ASSERT_NE(player->fpArms->m_automaton, nullptr) << "the arms have an automaton";
    Weapon* weapon = player->GetCurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    Frames(10);
    EXPECT_EQ("idle", ArmsState());
    const float resting = HandsHeight();

    player->triggerHeld = 1;
    Frames(2);
    EXPECT_EQ("shoot", ArmsState());
    player->triggerHeld = 0;
    Frames(10);
    EXPECT_EQ("idle", ArmsState());

    // A clip with room, and rounds in reserve to fill it.
    weapon->SetClipAmmo(1);
    player->reserveAmmo[weapon->GetAmmoType()] = 60;
    ASSERT_TRUE(player->StartReload());
    float lowest = resting;
    // The arms take the reload up the frame after the player does.
    Frames(1);
    for (std::int32_t t = 0; t < 300; t += kStepMs) {
        Frames(1);
        EXPECT_EQ("reload", ArmsState()) << t << " ms into the reload";
        lowest = std::min(lowest, HandsHeight());
    }
    EXPECT_LT(lowest, resting - 20.0f) << "the reload lowers the rifle";
    Frames(20);
    EXPECT_GT(weapon->GetClipAmmo(), 1);
    EXPECT_EQ("idle", ArmsState());
}

} // namespace
