// The armory's requests raised through the event table on a built component
// movie: the specialisation's perks and the killstreaks written into a
// loadout of the current profile (which loadout, which perks, the changed
// mark online), and the way back to play from the armory opened during a
// match on the level kit's map 901 with a scripted synchroniser.

#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/ASEvents.h"
#include "menus/MenuHUD.h"
#include "menus/MenuManager.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "menus/MenuBase.h"
#include "vantle/script/ASArray.h"
#include "support/ComponentTestMovie.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/HudStatesMovie.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitCharacters.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/StoreFixtures.h"
#include "support/SyncRole.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace armoryhandlers_test {

using vantle::ASValue;

constexpr std::int32_t kPerks = 36;
constexpr std::int32_t kLoadouts = 4;
constexpr std::int32_t kFirstPerkItem = 500;
// Perks 0 to 5 are free (the store gives them away); the rest cost.
constexpr std::int32_t kFreePerks = 6;

ASValue List(gametest::HeldMenuMovie& movie, const std::vector<double>& numbers)
{
    ASValue value;
    vantle::ASArray* list = vantle::ASArray::create(movie.fx.getPlayer());
    value.setObject(list);
    for (const double number : numbers)
        list->pushBack(gametest::Number(number));
    return value;
}

// The perks held by a loadout, in table order.
std::vector<std::int32_t> Held(const ArmoryPreset& preset)
{
    std::vector<std::int32_t> held;
    for (std::int32_t i = 0; i < kPerks; ++i)
        if (preset.HasPerk(i))
            held.push_back(i);
    return held;
}

std::vector<std::int32_t> KillStreaks(const ArmoryPreset& preset)
{
    std::vector<std::int32_t> held;
    for (std::int32_t i = 0; i < 32; ++i)
        if (preset.HasKillStreak(i))
            held.push_back(i);
    return held;
}

// The perk table: perk i in category i % 3, store item 500 + i; four
// loadouts; the kit's application and settings; the movie hears the event
// table; a valid local profile is the current one.
struct LoadoutHandlers : testing::Test
{
    LoadoutHandlers()
    {
        std::vector<contentkit::PerkSource> perks = gametest::Perks(kPerks);
        std::map<std::int32_t, std::int32_t> prices;
        for (std::int32_t i = 0; i < kPerks; ++i) {
            perks[static_cast<std::size_t>(i)].category = i % 3;
            perks[static_cast<std::size_t>(i)].storeItemId = kFirstPerkItem + i;
            prices[kFirstPerkItem + i] = i < kFreePerks ? 0 : 10;
        }
        tables.SetPerks(perks, {}, {0, 0, 0});
        gametest::SetStorePrices(prices);
        kit.Start();
        tables.SetLoadouts(Choices(local()), kLoadouts);
        ASEvents::AddStageListeners(movie.fx);
        local().ValidateProfile();
    }
    ~LoadoutHandlers() override { Application::s_instance->m_onlineServices.online = false; }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    PlayerProfileLocal& local() { return *settings().GetLocalProfile(); }
    static MultiplayerGameSettings& Choices(PlayerProfileBase& profile) { return *profile.GetMultiplayerGameSettings(); }
    static std::uint32_t& Changed() { return Application::s_instance->m_onlineServices.m_dirtyPresets; }

    void Raise(const char* event, const std::vector<std::pair<std::string, ASValue>>& data)
    {
        gametest::Raise(movie.fx, event, gametest::NewObject(movie.fx, data));
    }

    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
};

// Online, where the profile owns only what was bought (offline, the local
// profile owns every multiplayer item once saved).
TEST_F(LoadoutHandlers, ASpecialisationKeepsItsDefaultPerksAndTheListedPerksThePlayerOwns)
{
    gametest::CurrentOnlineProfile online("orbnet:ann");
    Application::s_instance->m_onlineServices.online = true;
    tables.SetLoadouts(Choices(online.profile), kLoadouts);
    online.profile.SetItemBought(kFirstPerkItem + 7);
    Choices(online.profile).GetPreset(2)->AddPerk(13);
    Raise("SPEC_DETAILS_CHANGE", {{"id", gametest::Number(1)}, {"loadoutID", gametest::Number(2)},
                                  {"infos", List(movie, {})}});
    EXPECT_EQ((std::vector<std::int32_t>{1, 4}), Held(*Choices(online.profile).GetPreset(2)))
        << "only the category's free perks";
    // 7 is owned, 10 is not, 99 and 1e30 are beyond the table, -1 is none.
    Raise("SPEC_DETAILS_CHANGE", {{"id", gametest::Number(1)}, {"loadoutID", gametest::Number(2)},
                                  {"infos", List(movie, {7, 10, 99, 1e30, -1, -1e30})}});
    EXPECT_EQ((std::vector<std::int32_t>{1, 4, 7}), Held(*Choices(online.profile).GetPreset(2)));
    EXPECT_TRUE(Held(*Choices(online.profile).GetPreset(0)).empty()) << "another loadout is left alone";
    EXPECT_EQ(1u << 2, Changed());

    // A loadout index that names none writes the current loadout, and marks
    // that one.
    Choices(online.profile).SetCurrentPreset(3);
    Raise("SPEC_DETAILS_CHANGE", {{"id", gametest::Number(2)}, {"loadoutID", gametest::Number(9)}});
    EXPECT_EQ((std::vector<std::int32_t>{2, 5}), Held(*Choices(online.profile).GetPreset(3)));
    EXPECT_EQ(3, Choices(online.profile).GetCurrentPreset());
    EXPECT_EQ(1u << 2 | 1u << 3, Changed());
    Changed() = 0;
}

TEST_F(LoadoutHandlers, TheKillstreaksAreTheFirstThreeThatNameOne)
{
    const struct
    {
        std::vector<double> supports;
        std::vector<std::int32_t> chosen;
    } cases[] = {
        {{-1, 4, -1}, {4}},
        {{2, 3, 5, 6}, {2, 3, 5}},
        {{1e30, -1e30, 7}, {7}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Raise("SAVE_MILITARY_SUPPORT_INFO", {{"supports", List(movie, c.supports)}, {"loadoutID", gametest::Number(1)}});
        EXPECT_EQ(c.chosen, KillStreaks(*Choices(local()).GetPreset(1))) << c.chosen.size();
    }
    Raise("SAVE_MILITARY_SUPPORT_INFO", {{"loadoutID", gametest::Number(1)}});
    EXPECT_TRUE(KillStreaks(*Choices(local()).GetPreset(1)).empty()) << "no array chooses none";
    EXPECT_EQ(0u, Changed()) << "offline nothing is marked for upload";
}

TEST_F(LoadoutHandlers, OnlineTheLoadoutWhoseKillstreaksChangedIsMarkedForUpload)
{
    gametest::CurrentOnlineProfile online("orbnet:ann");
    Application::s_instance->m_onlineServices.online = true;
    tables.SetLoadouts(Choices(online.profile), kLoadouts);
    Choices(online.profile).SetCurrentPreset(1);
    Raise("SAVE_MILITARY_SUPPORT_INFO", {{"supports", List(movie, {3})}, {"loadoutID", gametest::Number(2)}});
    EXPECT_EQ((std::vector<std::int32_t>{3}), KillStreaks(*Choices(online.profile).GetPreset(2)));
    EXPECT_EQ(1u << 2, Changed());
    Raise("SAVE_MILITARY_SUPPORT_INFO", {{"supports", List(movie, {6})}, {"loadoutID", gametest::Number(-7)}});
    EXPECT_EQ((std::vector<std::int32_t>{6}), KillStreaks(*Choices(online.profile).GetPreset(1)));
    EXPECT_EQ(1u << 2 | 1u << 1, Changed()) << "the current loadout was written";
    Changed() = 0;
}

// ---- Leaving the armory opened during a match

// Pack 2, entries 1187 and 1188: the objective and the hint shown when
// another loadout applies at the next spawn.
contentkit::Bytes Strings()
{
    return gametest::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), {},
         gametest::SparseLanguagePack("P2", 1190, {{1187, "Respawn to use it"}, {1188, "Loadout changed"}}), {},
         gametest::SparseLanguagePack("P4", 437, {{436, "HINT"}})});
}

// A match on map 901 with the player in slot 0, the HUD's hint state on a
// movie of its own, the armory pushed from play, and two loadouts.
struct ArmoryExit : testing::Test
{
    ArmoryExit()
    {
        kit.resources.SetNamed(1, "text_en_lang", Strings());
        Gameplay& game = kit.Start();
        game.SetCurrentWorld(901, false);
        game.LoadLevel();
        game.OnEnter();
        if (game.m_hud != nullptr)
            game.m_hud->hidden = false;
        sync = game.m_synchronizer;
        sync->m_matchState.state = 0;
        player = gametest::MakeCharacter("Player", 1);
        player->health = 50.0f;
        player->m_team = 0;
        kit.Scripted()->m_mainCharacter = player.get();
        gametest::PutInSlot(*sync, 0, player.get(), 0);
        EXPECT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN));
        tables.Install();
        tables.SetLoadouts(*GameSettings::GetInstance()->GetLocalProfile()->GetMultiplayerGameSettings(), 2);
        GameSettings::GetInstance()->hints = true;
        Hud::s_playerInCutscene = false;
        hud().m_menuHud = states.hud;
        ASEvents::AddStageListeners(movie.fx);
        kit.gameplay->OpenArmory();
        CallLog::Clear();
    }
    ~ArmoryExit() override
    {
        hud().m_menuHud = nullptr;
        hud().m_menuInGameStats = nullptr;
        kit.Scripted()->m_mainCharacter = nullptr;
        WorldSynchronizer::s_mapWorldIds.clear();
    }

    Hud& hud() { return *kit.gameplay->m_hud; }
    MultiplayerGameSettings& Choices() { return *GameSettings::GetInstance()->GetLocalProfile()->GetMultiplayerGameSettings(); }
    void Exit(std::int32_t id)
    {
        gametest::Raise(movie.fx, "ON_EXIT_ARMORY_IGM", gametest::NewObject(movie.fx, {{"id", gametest::Number(id)}}));
    }
    std::string Hint() { return states.Html("HUD.mc_hint.text_hint"); }
    std::string Objective() { return states.Html("HUD.text_objective"); }

    gametest::ProgressionTables tables;
    gametest::GameplayKit kit;
    WorldSynchronizer* sync = nullptr;
    std::unique_ptr<Character> player;
    gametest::HudStatesMovie states{*MenuManager::GetInstance()};
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::MenuPushWitness pushes{MenuManager::GetInstance(), {"menu_armory"}};
};

TEST_F(ArmoryExit, TheSameLoadoutShowsNoHintAndAnotherOneIsTakenWithTheHint)
{
    Exit(0);
    EXPECT_EQ("", Hint());
    EXPECT_EQ(0, Choices().GetCurrentPreset());
    EXPECT_FALSE(hud().IsHidden()) << "the HUD shows again";
    Exit(7);
    EXPECT_EQ("", Hint()) << "a loadout that does not exist is no change";
    EXPECT_EQ(0, Choices().GetCurrentPreset());
    Exit(1);
    EXPECT_EQ("Loadout changed", Hint());
    EXPECT_EQ("Respawn to use it", Objective());
    EXPECT_EQ(1, Choices().GetCurrentPreset());
}

TEST_F(ArmoryExit, FromPlayTheTimerStartsAndADeadPlayerComesBack)
{
    pushes.Reset();
    kit.gameplay->m_menuOpenTimer = -1;
    player->health = 0.0f;
    player->respawned = 0;
    Exit(-1);
    EXPECT_EQ(0, kit.gameplay->m_menuOpenTimer);
    EXPECT_EQ(1, player->respawned) << "the reset asks the host where the player comes back";

    // A live player outside the armory's pose, with the armory opened from a
    // menu, simply resumes play.
    player->health = 20.0f;
    kit.gameplay->m_menuOpenTimer = 500;
    player->respawned = 0;
    Exit(-1);
    EXPECT_EQ(500, kit.gameplay->m_menuOpenTimer);
    EXPECT_EQ(0, player->respawned) << "no reset";
}

TEST_F(ArmoryExit, AfterTheMatchOnlyTheHudReturnsAndFromTheInGameMenuTheArmoryCloses)
{
    MenuManager::GetInstance()->PushMenu("menu_armory");
    sync->m_matchState.state = MatchState::kBetweenMatches;
    kit.gameplay->m_menuOpenTimer = -1;
    Exit(0);
    EXPECT_FALSE(hud().IsHidden());
    EXPECT_EQ(-1, kit.gameplay->m_menuOpenTimer);
    EXPECT_TRUE(pushes.Shown("menu_armory"));

    sync->m_matchState.state = 0;
    gametest::HostedMenuStates inGameMenus(*MenuManager::GetInstance(), 9990, {{"menu_InGameScore"}, {}, {}});
    MenuBase* inGameMenu = inGameMenus.State("menu_InGameScore");
    inGameMenu->SetVisible(true);
    hud().m_menuInGameStats = inGameMenu;
    Exit(0);
    EXPECT_FALSE(pushes.Shown("menu_armory"));
    EXPECT_EQ(-1, kit.gameplay->m_menuOpenTimer) << "the in-game menu is shown again";
    hud().m_menuInGameStats = nullptr;
}

} // namespace armoryhandlers_test
