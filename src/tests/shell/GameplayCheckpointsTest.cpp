// The in-game state's single-player operations: the checkpoint reload, the
// end of a mission, the pause behind a menu, the menu-stack test, the shop's
// refills and the respawn wait, over the level kit's campaign (chapter 0:
// worlds 100, 101, debriefing 3; chapter 1: worlds 200, 201, debriefing 4).

#include <gtest/gtest.h>

#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "vantle/render/RenderFX.h"
#include "support/StoreFixtures.h"

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "shell/Application.h"
#include "shell/ProgressBar.h"
#include "menus/MenuBase.h"
#include "profile/PlayerProfileLocal.h"
#include "support/GameplayFixture.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjectives.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/TrophyTable.h"
#include "support/LocalProfileKit.h"
#include "support/HandedMovie.h"
#include "support/CallLog.h"
#include "records/RecordReader.h"
#include "weapons/ObjectiveEngine.h"
#include "objects/GameObjectManager.h"
#include "world/World.h"

#include <string>
#include <vector>

namespace {

using gametest::GameplayKit;
using gametest::PlayingLevel;
using Calls = std::vector<std::string>;

TEST(GameplayCheckpoints, ReloadingTheLastCheckpointRunsItsStepsThenTellsTheMenus)
{
    PlayingLevel p;
    // Made before the reload, because it has to be on the stack to see itself popped.
    gametest::StackWitness witness(MenuManager::GetInstance());
    // The HUD's menu movie, a script movie heard on its stage.
    gametest::HeldMenuMovie menuMovie(gametest::MenuTestMovieSpec{{}, {}, {}, true});
    menuMovie.HandTo(*MenuManager::GetInstance(), p.game().m_hud->m_inGameMenuMovieIndex);
    gametest::AnswerRecorder heard(&menuMovie.fx, {"LOAD_LAST_CHECKPOINT_FINISH"});
    // Both fields get values that differ from their idle ones, false and -1, so that the checks at
    // the end prove the reload put them back.
    p.game().m_reloadCheckpoint = true;
    p.game().m_screenEffect = 4;
    // The HUD comes back from the reload with its inputs cleared and its
    // controls taking touches.
    p.game().m_hud->SetInputFlag(5);
    p.game().m_hud->SetControlsEnabled(false);
    p.game().LoadLastCheckpoint();
    const Calls expected = {
        "SoundManager::RemoveAllAmbientSounds",
        "World::ReloadCheckpoint",
    };
    // The log is filtered to these two names, so other calls may come between them, but their
    // order counts: the ambient sounds go before the world is rebuilt.
    EXPECT_EQ(expected, GameplayKit::Calls({"SoundManager::RemoveAllAmbientSounds", "World::ReloadCheckpoint"}));
    EXPECT_EQ((std::vector<std::string>{"LOAD_LAST_CHECKPOINT_FINISH data=true success=true"}), heard.Lines())
        << "the menus told after the reload";
    EXPECT_TRUE(witness.Popped()) << "every menu popped, idle movies' too";
    EXPECT_FALSE(p.game().m_hud->TestInputFlag(5, false));
    EXPECT_TRUE(p.game().m_hud->AreControlsEnabled());
    EXPECT_FALSE(p.game().m_reloadCheckpoint);
    EXPECT_EQ(-1, p.game().m_screenEffect);
    // The held movie goes before the level's unload.
    gametest::TakeBackMovie(MenuManager::GetInstance()->m_movies[p.game().m_hud->m_inGameMenuMovieIndex]);
}

// The reload initialises the objectives again (hiding every objective's
// objects) and starts the current one again, whose objects show.
TEST(GameplayCheckpoints, TheCurrentObjectiveShowsItsObjectsAgainAfterTheReload)
{
    PlayingLevel p;
    ObjectiveEngine* objectives = p.game().m_objectiveEngine;
    ASSERT_NE(objectives, nullptr);
    World* world = p.game().m_world;
    ASSERT_NE(world, nullptr);
    // The scripted world of the kit has no object list of its own.
    if (!world->m_objectManager)
        world->m_objectManager = new GameObjectManager(world);
    GameObject* doors[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Door" + std::to_string(i);
        doors[i] = gametest::AddToLevel(*world, gametest::MakePlainKind<GameObject>(name, 0, nullptr, world, 0));
    }
    // Two objectives with one door each, so the doors tell which objective is running: objective 0
    // shows Door0 and objective 1 shows Door1.
    gametest::ObjectiveSpec root = gametest::ObjectiveListOf(2);
    root.children[0].linkedNames = {"Door0"};
    root.children[1].linkedNames = {"Door1"};
    const contentkit::Bytes file = gametest::BuildObjectives(root);
    RecordReader in(file.data(), static_cast<std::int32_t>(file.size()));
    ASSERT_TRUE(objectives->Read(in));
    // The order matters: Read creates the objectives, Init hides the objects linked to them, and
    // StartAt then shows those of the chosen one. An Init after StartAt would hide Door1 again.
    objectives->Init();
    objectives->StartAt(1);
    p.game().LoadLastCheckpoint();
    // The index has to survive the second initialisation. Were it reset to 0, Door0 would show
    // after the reload and the player would be sent back to an objective already done.
    EXPECT_EQ(objectives->GetCurrentIndex(), 1);
    EXPECT_TRUE(doors[1]->m_flags & GameObject::kFlagVisible);
    EXPECT_TRUE(doors[1]->m_flags & GameObject::kFlagEnabled);
    EXPECT_FALSE(doors[0]->m_flags & GameObject::kFlagVisible);
}

TEST(GameplayCheckpoints, TheCheckpointMenuIsPushedOnItsMovieWhenItExists)
{
    PlayingLevel p;
    MenuManager* menus = MenuManager::GetInstance();
    // No hosted movie has the checkpoint menu yet, so the call must leave the stack empty instead
    // of pushing a null state.
    p.game().ShowCheckpointMenu();
    EXPECT_EQ(nullptr, menus->GetTopState(-1));
    gametest::HostedMenuStates movie(*menus, 9990, {{"menu_checkpoint"}, {}, {}});
    MenuBase* menu = movie.State("menu_checkpoint");
    p.game().ShowCheckpointMenu();
    EXPECT_TRUE(menus->IsStateOnStack(menu));
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ("show", movie.Segment("menu_checkpoint"));
    // The stack refers to a state of the local movie, so it is emptied while that movie still
    // exists.
    menus->PopAllMenus(-2, false);
}

// A mission completed with the world's result 37.5 and statistics 6 and 9, at
// difficulty 2, with a valid local profile of 100 credits.
struct Completing
{
    // Sets everything up and runs the mission's end inside the constructor, so a test only names
    // the world and the reward and then reads the outcome.
    explicit Completing(std::int32_t world, bool noReward)
    {
        settings = GameSettings::GetInstance();
        gametest::LoadTrophies();
        settings->currentDifficulty = 2;
        // 7 is no chapter or map of the campaign. A 7 found afterwards means that the position was
        // not written.
        settings->continueChapter = 7;
        settings->continueMap = 7;
        profile = settings->GetLocalProfile();
        gametest::SetCredits(*profile, 100);
        p.world().m_missionResult = 37.5f;
        p.world().m_missionResultStats[0] = 6;
        p.world().m_missionResultStats[1] = 9;
        p.game().m_noReward = noReward;
        p.game().SetCurrentWorld(world, false);
        // Both loading flags start opposite to what the mission's end must leave: loading mode
        // goes from off to on, section loading from true to false.
        Application::s_instance->SetLoadingMode(false);
        Gameplay::s_isSectionLoading = true;
        pushes = std::make_unique<gametest::MenuPushWitness>(MenuManager::GetInstance(),
                                                             std::vector<std::string>{"menu_debrief"});
        // Cleared last, right before the call under test, so the level's own loading and the setup
        // above leave nothing in the compared steps.
        CallLog::Clear();
        p.game().CompleteMission(555);
    }
    // Filters by the start of the call's name: "World::" lets every logged call of the world
    // through, so an unexpected one fails the comparison. Since the pause of the HUD is listed too
    // and no expected list has it, the mission's end must not log one.
    static Calls Steps()
    {
        return GameplayKit::Calls({"Hud::Pause",
                                   "World::", "SoundManager::Stop", "SoundManager::RemoveAll",
                                   "SoundManager::PlayEvent"});
    }

    // The debriefing's steps, rewarded or not (its menu then shown).
    static inline const Calls kDebrief = {"World::StopLevelSounds", "SoundManager::StopGroups 0xffffffff 1 0.50",
                                          "SoundManager::RemoveAllAmbientSounds", "SoundManager::PlayEvent 8623"};

    // Declared first, so the level is already playing when the constructor's body runs, and it
    // outlives the witness that watches its menus.
    PlayingLevel p;
    std::unique_ptr<gametest::MenuPushWitness> pushes;
    GameSettings* settings = nullptr;
    PlayerProfileLocal* profile = nullptr;
};

TEST(GameplayCheckpoints, ACompletedMissionRewardsDebriefsAndStartsTheNextChapterAtItsFirstSection)
{
    // The second world of chapter 0: the next chapter starts at its first
    // section, not at the index after this one.
    Completing c(101, false);
    Calls expected;
    expected.insert(expected.end(), Completing::kDebrief.begin(), Completing::kDebrief.end());
    // The saved position comes after the debriefing's steps. World 101 is the second of chapter 0,
    // so the next position is chapter 1, map 0; adding one to the map index would give map 2
    // instead.
    expected.insert(expected.end(), {"World::SaveCheckPointFile 1 0 0"});
    EXPECT_EQ(expected, Completing::Steps());
    // Mission 0 in 37.5 seconds, unhurt, with statistics 6 and 9: its time
    // trophy, the two unhurt ones and the ratio's; not the hardest level's.
    const AchievementsManager& achievements = *AchievementsManager::singleton();
    for (const std::int32_t trophy : {33, 29, 30, 28})
        EXPECT_TRUE(achievements.IsTrophyUnlocked(trophy)) << trophy;
    EXPECT_FALSE(achievements.IsTrophyUnlocked(45));
    EXPECT_FALSE(achievements.IsTrophyUnlocked(48));
    EXPECT_TRUE(c.pushes->Shown("menu_debrief"));
    EXPECT_EQ(3, c.p.game().m_debriefingId);
    EXPECT_EQ(-1, c.p.game().m_debriefIndex);
    // The argument of CompleteMission is only stored at this point; the world it names is kept for
    // after the debriefing.
    EXPECT_EQ(555, c.p.game().m_nextWorldAfterDebrief);
    EXPECT_FALSE(Gameplay::s_isSectionLoading);
    EXPECT_TRUE(Application::s_instance->IsLoadingMode());
    // 100 credits at the start plus 2000 gained by completing the mission.
    EXPECT_EQ(2100, c.profile->GetCredits());
    EXPECT_EQ(2, c.settings->highestDifficulty[0]);
    // The result of 37.5 is kept as a whole number with its fraction dropped.
    EXPECT_EQ(37, c.settings->GetBestResult(0));
    EXPECT_EQ(1, c.settings->continueChapter);
    EXPECT_EQ(0, c.settings->continueMap);
}

TEST(GameplayCheckpoints, WithoutRewardOnlyTheDifficultyAndThePositionAreRecorded)
{
    // World 100 is the first of its chapter, yet the position still moves to chapter 1, map 0:
    // completing a mission ends the chapter whichever of its worlds it happens in.
    Completing c(100, true);
    Calls expected = Completing::kDebrief;
    expected.push_back("World::SaveCheckPointFile 1 0 0");
    EXPECT_EQ(expected, Completing::Steps());
    EXPECT_EQ(AchievementsManager::singleton()->GetUnlockedCount(), 0);
    EXPECT_TRUE(c.pushes->Shown("menu_debrief"));
    EXPECT_EQ(100, c.profile->GetCredits());
    EXPECT_EQ(2, c.settings->highestDifficulty[0]);
    // Without a reward the result of 37.5 is not recorded, so the best result stays at 0, while
    // the difficulty and the position above are written all the same.
    EXPECT_EQ(0, c.settings->GetBestResult(0));
    EXPECT_EQ(1, c.settings->continueChapter);
    EXPECT_EQ(0, c.settings->continueMap);
}

TEST(GameplayCheckpoints, TheLastChapterAndAWorldOutsideTheCampaignRecordNoPosition)
{
    {
        // World 201 belongs to chapter 1, the last one, so there is no next chapter to continue
        // with. The difficulty is still recorded, under the chapter's own index 1. The block ends
        // this level before the next one is built, as both use the same global settings.
        Completing c(201, false);
        EXPECT_EQ(4, c.p.game().m_debriefingId);
        EXPECT_TRUE(GameplayKit::Calls({"World::SaveCheckPointFile"}).empty());
        EXPECT_EQ(7, c.settings->continueChapter);
        EXPECT_EQ(2, c.settings->highestDifficulty[1]);
    }
    {
        // World 901 is in no chapter, so there is no debriefing to look up and the id becomes -1.
        Completing c(901, false);
        EXPECT_EQ(-1, c.p.game().m_debriefingId);
        EXPECT_TRUE(GameplayKit::Calls({"World::SaveCheckPointFile"}).empty());
        EXPECT_EQ(7, c.settings->continueChapter);
        EXPECT_EQ(7, c.settings->continueMap);
    }
}

TEST(GameplayCheckpoints, PausingForAnOverlayFreezesTheHudAndHandsInputToTheMenu)
{
    PlayingLevel p;
    // The HUD's display movie, with the level's overlay menus, and its menu
    // movie, hosted where the level's load put them.
    const std::int32_t hudMovie = p.game().m_hud->m_hudMovieIndex;
    // The two movies play different parts in the pause: the first is frozen and partly hidden, the
    // second gets the input. Were the indices equal, the checks below could not tell one effect
    // from the other.
    const std::int32_t menuMovie = p.game().m_hud->m_inGameMenuMovieIndex;
    ASSERT_GE(hudMovie, 0);
    ASSERT_GE(menuMovie, 0);
    ASSERT_NE(hudMovie, menuMovie);
    const std::vector<std::string> overlays = {"menu_newHUD", "menu_always_visible", "menu_MissionStart"};
    std::vector<std::string> states = overlays;
    states.insert(states.begin(), "HUD");
    // A menu outside the list of overlays, there to show that the pause picks its menus by name
    // and does not stop the whole movie.
    states.push_back("menu_skip");
    gametest::MenuTestFiles files{{{hudMovie,
                                    gametest::BuildMenuTestMovie({states, {"HUD.mc_hint", "menu_ProgressBar"}, {}})},
                                   {menuMovie, gametest::BuildMenuTestMovie({})}}};
    // Declared after the files it loads from, so it is destroyed before them.
    MenuManager host(nullptr, true);
    host.LoadMovie(hudMovie, false, true, false, false);
    host.LoadMovie(menuMovie, false, true, false, false);
    // Switched off first, so that finding it on after the pause is the pause's doing.
    host.GetMovie(menuMovie)->Player()->setControllerEnabled(0, false);
    for (const std::string& name : overlays) {
        ASSERT_NE(host.FindState(name, hudMovie), nullptr) << name;
        // The clips must be running beforehand: a clip already at rest would keep its frame
        // through the later update whether it was paused or not.
        host.GetMovie(hudMovie)->Player()->find(name.c_str()).gotoAndPlay("show");
    }
    p.game().m_hud->m_progressBar = std::make_unique<ProgressBar>();
    p.game().m_hud->m_progressBar->Show(ProgressBar::kBar | ProgressBar::kText);
    p.game().PauseForOverlay();
    // The overlay menus stop where they stand.
    for (const std::string& name : overlays) {
        EXPECT_TRUE(host.FindState(name, hudMovie)->IsPaused()) << name;
        vantle::CharacterHandle clip = host.GetMovie(hudMovie)->Player()->find(name.c_str());
        // The movie itself still gets its 33 ms update. Only the paused clip must ignore it, which
        // is why the frame is compared before and after.
        const std::int32_t frame = clip.getCurrentFrame();
        host.GetMovie(hudMovie)->Player()->update(33, 0);
        EXPECT_EQ(frame, clip.getCurrentFrame()) << name;
    }
    EXPECT_FALSE(host.FindState("menu_skip", hudMovie)->IsPaused());
    // The progress bar and the hint clip hidden, the menu movie's
    // controller on.
    EXPECT_FALSE(host.GetMovie(hudMovie)->Player()->find("menu_ProgressBar").isVisible());
    EXPECT_FALSE(host.GetMovie(hudMovie)->Player()->find("HUD.mc_hint").isVisible());
    // Only the hint inside the HUD clip is hidden. Hiding its parent would take the rest of the
    // display with it.
    EXPECT_TRUE(host.GetMovie(hudMovie)->Player()->find("HUD").isVisible());
    EXPECT_TRUE(host.GetMovie(menuMovie)->Player()->isControllerEnabled(0));
    EXPECT_FALSE(p.game().m_hud->AreControlsEnabled()) << "the overlay takes the touches";
    EXPECT_TRUE(p.game().m_paused);
}

TEST(GameplayCheckpoints, TheMenuStackIsOpenForTwoMenusOrForTheDeathMenuAlone)
{
    PlayingLevel p;
    MenuManager* menus = MenuManager::GetInstance();
    // The HUD's menu movie, whose script stack says how many menus it holds.
    gametest::ScriptMenuMovie stack({{"quorin.components.menus", "MenusStack", {"getStackLength"}}});
    const std::int32_t menuMovie = p.game().m_hud->m_inGameMenuMovieIndex;
    stack.HandTo(*menus, menuMovie);
    struct Case
    {
        bool loaded;
        double length;
        bool deathVisible;
        bool open;
    };
    // Two menus or more count as open whatever the death menu does, and a fraction does no harm
    // (5.7). Exactly one counts only while the death menu shows. Zero, negative lengths and a
    // missing movie are closed even with the death menu visible, and so is 1e300, which is far
    // beyond any integer type and must not pass for a large stack.
    const Case cases[] = {
        {false, 3, true, false}, {true, 0, true, false}, {true, -1, true, false}, {true, 1, false, false},
        {true, 1, true, true},   {true, 2, false, true}, {true, 5.7, false, true}, {true, 1e300, true, false},
    };
    // The death menu's clip, in a movie of its own beside the stack's.
    constexpr std::int32_t kDeathMovie = 9;
    gametest::HeldMenuMovie death(gametest::MenuTestMovieSpec{{}, {"menu_death"}, {}});
    death.HandTo(*menus, kDeathMovie);
    for (const Case& c : cases) {
        // Not loaded: the HUD names a movie that the host does not hold.
        p.game().m_hud->m_inGameMenuMovieIndex = c.loaded ? menuMovie : -1;
        stack.Class("MenusStack").Answer("getStackLength", c.length);
        death.fx.find("menu_death").setVisible(c.deathVisible);
        EXPECT_EQ(c.open, p.game().IsMenuStackOpen()) << c.loaded << " " << c.length << " " << c.deathVisible;
    }
    // The last case may have left another index here, so the level's own one is put back before
    // the level is torn down.
    p.game().m_hud->m_inGameMenuMovieIndex = menuMovie;
    // Both movies are locals of this test, so the manager's entries for them are dropped while
    // they still exist.
    menus->m_movies.erase(kDeathMovie);
    menus->m_movies.erase(menuMovie);
}

TEST(GameplayCheckpoints, TheShopRefillsArePaidThroughTheDiscountOrRefused)
{
    PlayingLevel p;
    auto player = gametest::MakeCharacter("Player", 1);
    p.world().m_mainCharacter = player.get();
    const float maxHealth = player->GetMaxHealth(false);
    // The refill is recognised by health going from 1 to the maximum, which needs a maximum above
    // 1.
    ASSERT_GT(maxHealth, 1.0f);
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileLocal* profile = settings->GetLocalProfile();
    profile->ValidateProfile();
    gametest::ProgressionTables tables;
    // The refills find their store item by its place in this table: health uses index 2, item 41,
    // and ammo uses index 1, item 42. Index 0 is left as it is.
    std::vector<contentkit::ShopItemSource> boosts(3);
    boosts[2].storeItemId = 41;
    boosts[1].storeItemId = 42;
    tables.SetBoosts(boosts);
    // Item 42 is left out on purpose; the ammo refill further down first has to meet an item
    // without a price.
    std::map<std::int32_t, std::int32_t> prices = {{41, 200}};
    gametest::SetStorePrices(prices, 50);
    struct Case
    {
        std::int32_t credits;
        std::int32_t storePrice;
        bool bought;
        std::int32_t price;
    };
    // With the discount of 50, a store price of 200 becomes 100. 150 credits leave 50, exactly 100
    // are enough and leave 0, and 99 are refused. The price of -40 becomes -20 and is refused
    // although 500 credits would cover it, since paying it would add credits.
    const Case cases[] = {{150, 200, true, 100}, {100, 200, true, 100}, {99, 200, false, 100}, {500, -40, false, -20}};
    for (const Case& c : cases) {
        gametest::SetCredits(*profile, c.credits);
        prices[41] = c.storePrice;
        gametest::SetStorePrices(prices, 50);
        player->health = 1.0f;
        // The price is reported even when the purchase is refused, so the caller can show what was
        // missing.
        std::int32_t price = 0;
        EXPECT_EQ(c.bought, p.game().BuyHealthRefill(price)) << c.credits << " " << c.storePrice;
        EXPECT_EQ(c.price, price);
        EXPECT_EQ(c.bought ? c.credits - c.price : c.credits, profile->GetCredits());
        EXPECT_EQ(c.bought ? maxHealth : 1.0f, player->health);
    }
    // An item the store does not hold is refused, its price reported as -1.
    gametest::SetCredits(*profile, 1000);
    std::int32_t price = 0;
    EXPECT_FALSE(p.game().BuyAmmoRefill(price));
    EXPECT_EQ(-1, price);
    // The same call succeeds once the item has a price: 30 halves to 15, and 1000 credits become
    // 985.
    prices[42] = 30;
    gametest::SetStorePrices(prices, 50);
    EXPECT_TRUE(p.game().BuyAmmoRefill(price));
    EXPECT_EQ(15, price);
    EXPECT_EQ(985, profile->GetCredits());
    gametest::ClearStore();
    // The character is destroyed before the level, being declared after it, so the world must let
    // go of its pointer first.
    p.world().m_mainCharacter = nullptr;
}

// The world's share of a mission's end: its music and its own sound stop
// and their emitters are let go.
TEST(GameplayCheckpoints, TheWorldStopsItsLevelSounds)
{
    gametest::AudioEngineScope audio;
    Gameplay gameplay;
    World world;
    world.m_currentMusicId = 500;
    world.StartMusic(false, 0);
    world.PlayWorldSound(70, 0);
    // Both sounds must really be playing first, or their silence after the stop would prove
    // nothing.
    ASSERT_TRUE(audio.IsPlaying(gameplay.m_levelMusicEmitter));
    ASSERT_TRUE(audio.IsPlaying(world.m_emitter));
    world.StopLevelSounds();
    EXPECT_FALSE(audio.IsPlaying(gameplay.m_levelMusicEmitter));
    // Stopping is not enough: the handles are reset to empty ones too, so nothing later acts on an
    // emitter that is gone.
    EXPECT_EQ(tymp::EmitterHandle(), gameplay.m_levelMusicEmitter);
    EXPECT_EQ(tymp::EmitterHandle(), world.m_emitter);
    // The second stop meets handles that are already empty and has to get through without them.
    world.StopLevelSounds();
    // The instance pointer is global while this Gameplay is a local, so it is cleared before the
    // object goes out of scope.
    Gameplay::s_instance = nullptr;
}

// A plain owner of the player's state machine.
class PlainOwner : public StateAutomat::Interface
{
};

TEST(GameplayCheckpoints, TheRespawnWaitCountsFramesFromItsLimit)
{
    // The player's machine: one state that it stays in.
    constexpr std::int32_t kMachine = 9001;
    GameplayKit kit;
    // The machine has a single state and no way out of it, so the time spent in that state is
    // simply the time given to Update.
    kit.resources.Set(kMachine, gametest::BuildAutomaton({{13, -1, "wait", {}}}));
    Gameplay& game = kit.Start();
    game.SetCurrentWorld(100, false);
    game.LoadLevel();
    auto player = gametest::MakeCharacter("Player", 1);
    kit.Scripted()->m_mainCharacter = player.get();
    EXPECT_EQ(900, game.GetRespawnFramesLeft());
    struct Case
    {
        std::int32_t ms;
        bool lobby;
        std::int32_t frames;
    };
    // Time is counted at 30 frames a second against a limit of 900 frames, or 30 seconds: 10000 ms
    // are 300 frames and leave 600. With the lobby flag the limit is 2700 frames, so the same
    // 10000 ms leave 2400. Past the limit, at 60000 or 95000 ms, the answer stays at 0 and does
    // not turn negative.
    const Case cases[] = {{0, false, 900},  {10000, false, 600}, {30000, false, 0},
                          {60000, false, 0}, {10000, true, 2400}, {95000, true, 0}};
    PlainOwner owner;
    // Kept so that the character gets its own machine back after each case.
    StateAutomat* own = player->m_automaton;
    for (const Case& c : cases) {
        // A fresh machine for each case, so the waits do not add up: restarted at zero, it then
        // receives the whole wait in one Update.
        StateAutomat machine(&owner, nullptr);
        machine.InitFromResource(kMachine);
        machine.Restart();
        machine.Update(c.ms);
        player->m_automaton = &machine;
        game.m_menuOpen[1] = c.lobby;
        EXPECT_EQ(c.frames, game.GetRespawnFramesLeft()) << c.ms << " " << c.lobby;
        // The case's machine is destroyed at the end of this pass, so the character must not keep
        // pointing at it.
        player->m_automaton = own;
    }
    game.m_menuOpen[1] = false;
    kit.Scripted()->m_mainCharacter = nullptr;
}

} // namespace
