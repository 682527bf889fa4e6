// The HUD movie the content tool made, in the outpost played headless: the
// match's message state, the trophy state and an ammunition state take
// their clips in the game's own HUD movie, and what the game hands them is
// read back from those clips while the game runs: a rewards message and the
// game mode's objective line, a trophy's name and description, and an
// ammunition pop-up that plays and then frees its clip.

#include "HeadlessRun.h"

#include "hud/Hud.h"
#include "menus/MenuAmmos.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "menus/MenuTrophy.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int32_t kHudMovie = 14212;
constexpr std::int32_t kEveryMovie = -2;
// Frames of play before the states are handed their work, for the level's
// start to settle; frames the ammunition pop-up is given to play out (its
// 45 frames at the movie's 30 a second, at the game's pace or slower).
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kPopupFrames = 300;

struct Seen
{
    bool messagesAttached = false;
    bool trophyAttached = false;
    bool ammoAttached = false;
    std::string expectedMessage, expectedObjective, expectedTrophy;
    std::string message, objective, trophy, ammo;
    bool ammoPlaying = false;
    bool ammoPlayedOut = false;
    double ammoAlphaAfter = -1.0;
};

Seen sSeen;

vantle::RenderFX* HudMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(kHudMovie) : nullptr;
    return movie ? movie->Player() : nullptr;
}

std::string TextOf(const char* path)
{
    vantle::RenderFX* hud = HudMovie();
    return hud ? std::string(hud->find(path).getText().c_str()) : std::string();
}

std::int32_t StringId(const char* name)
{
    StringTable* strings = StringTable::GetInstance();
    if (!strings)
        return -1;
    // The entry's number in the levels pack: the first id whose text is the
    // named one's.
    const std::int32_t pack = strings->FindPack("levels");
    const char* wanted = strings->GetStringByPackName("levels", name);
    for (std::int32_t entry = 0; wanted && pack >= 0 && entry < 256; ++entry) {
        const std::int32_t id = (pack << 16) | entry;
        if (std::string(strings->GetString(id)) == wanted)
            return id;
    }
    return -1;
}

struct PopUpGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    MenuAmmos* ammos = nullptr;

    void Play(Character&, std::int32_t frame) override
    {
        Hud* hud = Gameplay::s_instance ? Gameplay::s_instance->m_hud : nullptr;
        if (!hud) {
            Shutdown(true);
            return;
        }
        StringTable* strings = StringTable::GetInstance();
        const std::int32_t name = StringId("outpost_name");
        const std::int32_t description = StringId("outpost_description");
        if (frame == kSettleFrames) {
            // A match's messages: the state the HUD makes as a match starts.
            hud->SetMultiplayerMessages(true);
            MenuMultiMessage* messages = hud->m_menuMultiMessage;
            sSeen.messagesAttached = messages && messages->IsAttached();
            sSeen.trophyAttached = hud->m_menuTrophy && hud->m_menuTrophy->IsAttached();
            if (strings && name >= 0 && description >= 0) {
                sSeen.expectedMessage = strings->GetString(name);
                sSeen.expectedObjective = strings->GetString(description);
                sSeen.expectedTrophy = sSeen.expectedMessage + "\n" + sSeen.expectedObjective;
            }
            hud->ShowStringMessage(name);
            if (messages) {
                messages->StartGameObjective(description);
                // A match's HUD steps its messages every frame; the
                // campaign's does not.
                messages->Update(33);
            }
            if (hud->m_menuTrophy)
                hud->m_menuTrophy->SetAchievement(1, name, description);
            // The ammunition state: no part of the game makes it.
            ammos = new MenuAmmos();
            MenuManager::GetInstance()->AddState(ammos, kEveryMovie);
            sSeen.ammoAttached = ammos->IsAttached();
            ammos->Bind();
            ammos->AddAmmo(30, 90);
        } else if (frame == kSettleFrames + 2) {
            sSeen.message = TextOf("MultiMessages.rewards.lbl");
            sSeen.objective = TextOf("MultiMessages.ShowGameMode.objective.lbl");
            sSeen.trophy = TextOf("pop_achievement.lbl");
            sSeen.ammo = TextOf("AMMO.ammo1.lbl");
            if (vantle::RenderFX* movie = HudMovie())
                sSeen.ammoPlaying = movie->find("AMMO.ammo1").isPlaying();
        } else if (frame > kSettleFrames + 2) {
            vantle::RenderFX* movie = HudMovie();
            const vantle::CharacterHandle pop = movie ? movie->find("AMMO.ammo1") : vantle::CharacterHandle();
            if (!pop.isValid() || !pop.isPlaying() || frame >= kSettleFrames + kPopupFrames) {
                sSeen.ammoPlayedOut = pop.isValid() && !pop.isPlaying();
                if (pop.isValid())
                    sSeen.ammoAlphaAfter = pop.getMember(vantle::String("_alpha")).toNumber();
                Shutdown(true);
            }
        }
    }
};

// The game's HUD movie holds the states' clips: a message shown in the
// rewards banner, the game mode's objective line, a trophy's two lines and
// an ammunition pop-up that shows its two numbers, plays, and comes to rest
// transparent again.
TEST(HudPopUps, TheGamesHudShowsAMessageATrophyAndAnAmmunitionPopUp)
{
    sSeen = Seen();
    setenv("ARKWARDEN_AUDIO", "null", 1);
    std::string out;
    const wholeprogram::UnreadFrames unread;
    const int status = wholeprogram::RunHeadless<PopUpGame>({"arkwarden", "outpost.lvl"}, out);
    unsetenv("ARKWARDEN_AUDIO");
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(sSeen.messagesAttached) << out;
    EXPECT_TRUE(sSeen.trophyAttached);
    EXPECT_TRUE(sSeen.ammoAttached);
    ASSERT_FALSE(sSeen.expectedMessage.empty()) << "the outpost's strings";
    EXPECT_EQ(sSeen.expectedMessage, sSeen.message);
    EXPECT_EQ(sSeen.expectedObjective, sSeen.objective);
    EXPECT_EQ(sSeen.expectedTrophy, sSeen.trophy);
    EXPECT_EQ("30 90", sSeen.ammo);
    EXPECT_TRUE(sSeen.ammoPlaying);
    EXPECT_TRUE(sSeen.ammoPlayedOut);
    EXPECT_EQ(0.0, sSeen.ammoAlphaAfter);
}

} // namespace
