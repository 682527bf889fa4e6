// The campaign played by the program headless on the data folder the build
// made, as a player goes through it: the outpost, its first mission, started
// by name and won by its recorded run; the debriefing's Next taken; the
// bunker, its second mission, loaded, its page's Tap to start taken, and
// played. The program started again on the same home folder finds the
// bunker unlocked in the player's profile, also when the last save was
// damaged and its backup is read. And the bunker's own recorded run wins it.
// Every wait counts frames of the run, which goes by the fixed step of
// recorded runs.

#include "EGLTestContext.h"

#include "brum/Globals.h"
#include "brum/ImplAppBase.h"
#include "characters/Character.h"
#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "platform/AppImpl.h"
#include "records/Chapter.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "shell/iFPS.h"
#include "support/CallLog.h"
#include "support/EnvScope.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "world/World.h"
#include "support/ProgramFolder.h"
#include "wholeprogram/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace campaigntest {

// Frames after which a run that has not ended is ended: each recorded run is
// far shorter.
constexpr std::int32_t kFrameLimit = 8000;
// A restart reads the profile once the campaign is known; one that never
// knows it ends after these frames.
constexpr std::int32_t kStartFrames = 600;
// Frames of the bunker played after it is loaded, before the run ends.
constexpr std::int32_t kSecondMissionFrames = 30;
constexpr std::int32_t kGameplayState = 2;
constexpr std::int32_t kLoadingState = 4;
// Frames the debriefing stands before Next is taken.
constexpr std::int32_t kMenuFrames = 20;

std::int32_t WorldId(const char* level)
{
    return FileManager::s_mgr != nullptr ? FileManager::s_mgr->FindFile(level) : -1;
}

// What a run saw of the game.
struct Seen
{
    int status = -1;
    std::string out;
    std::int32_t frames = 0;
    // The mission won: the level it was won on, its objective's state, the
    // debriefing on top of the menus.
    std::int32_t wonWorld = -1;
    std::int32_t wonObjective = -1;
    bool debriefShown = false;
    // The level played after Next (the debriefing gone), its player's place
    // and its objective's state once play runs, and the frames of it played.
    bool debriefLeft = false;
    std::int32_t nextWorld = -1;
    zanith::core::vector3df nextStart;
    std::int32_t nextObjective = -1;
    std::int32_t nextFrames = 0;
    // Whether the level after Next waited on its page for Tap to start (the
    // named level alone plays at once).
    bool nextPageWaited = false;
    // The profile as a restart reads it: the missions the campaign page
    // shows unlocked (the chapters up to this one), and the campaign's
    // chapters' first levels.
    std::int32_t unlocked = -1;
    std::vector<std::int32_t> chapterWorlds;
    std::int32_t outpost = -1, bunker = -1;
};

enum class Plan
{
    // Win the mission, take Next, play the next mission a moment.
    kWinThenNext,
    // Win the mission and end there.
    kWin,
    // Read the campaign and the profile, and end.
    kReadProfile
};

Seen* sSeen = nullptr;
Plan sPlan = Plan::kWin;

struct CampaignGame : iFPS
{
    using iFPS::iFPS;

    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        Seen& seen = *sSeen;
        if (++seen.frames >= kFrameLimit) {
            Shutdown(true);
            return;
        }
        Gameplay* game = Gameplay::s_instance;
        if (sPlan == Plan::kReadProfile) {
            if (seen.frames >= kStartFrames)
                Shutdown(true);
            if (game == nullptr || game->GetCampaignChapterCount() == 0)
                return;
            seen.outpost = WorldId("outpost_lvl");
            seen.bunker = WorldId("bunker_lvl");
            for (std::int32_t i = 0; i < game->GetCampaignChapterCount(); ++i)
                seen.chapterWorlds.push_back(game->GetCampaignChapter(i)->GetWorldId(0));
            seen.unlocked = GameSettings::GetInstance()->GetUnlockedMissionCount(0);
            Shutdown(true);
            return;
        }
        const auto& pushed = MenuManager::GetInstance()->m_pushedMenus;
        const bool debrief = !pushed.empty() && pushed.back().second == "menu_debrief";
        if (seen.wonWorld < 0) {
            // Won once the debriefing is up and the recorded run has ended.
            if (!debrief || GetImpl()->GetAutoStartMacro() != nullptr)
                return;
            seen.debriefShown = true;
            seen.wonWorld = game->m_currentWorldId;
            if (const Objective* mission = game->m_objectiveEngine ? game->m_objectiveEngine->GetRoot() : nullptr)
                seen.wonObjective = mission->m_state;
            if (sPlan == Plan::kWin)
                Shutdown(true);
            else
                m_nextAt = seen.frames + kMenuFrames;
            return;
        }
        // The debriefing's Next: the handler of the menu event its button
        // raises.
        if (seen.frames == m_nextAt) {
            onNextMission(vantle::ASNativeEventState());
            return;
        }
        // The next mission's page waits for its Tap to start: the handler
        // of the menu event its button raises.
        const LoadingState* loading = LoadingState::s_instance;
        if (seen.frames > m_nextAt && !m_tapped && loading != nullptr && loading->m_finished &&
            !loading->m_readyToPlay && GetCurrentStateType() == kLoadingState) {
            m_tapped = seen.nextPageWaited = true;
            onStartGame(vantle::ASNativeEventState());
            return;
        }
        // The next level is played once the load that Next asked for has
        // been done (the pending level action is none again).
        if (seen.frames > m_nextAt && game->m_levelAction == -1 && game->m_currentWorldId != seen.wonWorld)
            m_loaded = true;
        World* world = game->m_world;
        auto* player = world ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr;
        if (!m_loaded || player == nullptr || GetCurrentStateType() != kGameplayState)
            return;
        if (seen.nextFrames++ == 0) {
            seen.debriefLeft = !debrief;
            seen.nextWorld = game->m_currentWorldId;
            seen.nextStart = player->GetPosition();
            if (const Objective* mission = game->m_objectiveEngine ? game->m_objectiveEngine->GetRoot() : nullptr)
                seen.nextObjective = mission->m_state;
        }
        if (seen.nextFrames >= kSecondMissionFrames)
            Shutdown(true);
    }

    static brum::App* Create(int argc, char** argv)
    {
        new CampaignGame(new brum::App::Impl());
        brum::gGlobals->argc = argc;
        brum::gGlobals->argv = argv;
        return Application::s_instance;
    }

    std::int32_t m_nextAt = -1;
    bool m_tapped = false;
    bool m_loaded = false;
};

// The program run headless on the home folder under root, as the command
// line names it, with the plan.
Seen RunProgram(const std::string& root, std::vector<std::string> words, Plan plan)
{
    Seen seen;
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why)) {
        seen.out = why ? why : "no GL context";
        return seen;
    }
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("ARKWARDEN_HEADLESS_RATE", "0", 1);
    // Nothing here reads the frames' pixels.
    const wholeprogram::UnreadFrames unread;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    sSeen = &seen;
    sPlan = plan;
    CallLog::Clear();
    testing::internal::CaptureStdout();
    seen.status = brum::Main(static_cast<int>(words.size()), argv.data(), &CampaignGame::Create);
    seen.out = testing::internal::GetCapturedStdout();
    CallLog::Clear();
    sSeen = nullptr;
    unsetenv("ARKWARDEN_HEADLESS_RATE");
    unsetenv("ARKWARDEN_AUDIO");
    return seen;
}

// A home folder of its own, gone at the end.
struct Home
{
    Home() : root(gametest::MakeProgramFolder("arkwarden-campaign")) {}
    ~Home() { gametest::RemoveProgramFolder(root); }
    // The settings record, which holds the player's profile.
    std::filesystem::path Save() const { return std::filesystem::path(root) / "arkwarden" / "SaveGame.bin"; }
    std::string root;
};

std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The outpost won by its recorded run, Next taken from its debriefing, the
// bunker loaded and played; two restarts read the profile back, the second
// after the last save was damaged.
TEST(Campaign, WinningTheOutpostOpensTheBunkerAndTheUnlockSurvivesARestart)
{
    Home home;
    ASSERT_FALSE(home.root.empty());
    const Seen won = RunProgram(home.root, {"arkwarden", "outpost.lvl", "-startDataMacro", "macros/mission.macro"},
                         Plan::kWinThenNext);
    ASSERT_EQ(0, won.status) << won.out;
    ASSERT_TRUE(won.debriefShown) << "no debriefing in " << won.frames << " frames\n" << won.out;
    EXPECT_EQ(Objective::kStateDone, won.wonObjective);

    const Seen fresh = RunProgram(home.root, {"arkwarden"}, Plan::kReadProfile);
    ASSERT_EQ(0, fresh.status) << fresh.out;
    ASSERT_GE(fresh.outpost, 0);
    ASSERT_GE(fresh.bunker, 0);
    EXPECT_EQ((std::vector<std::int32_t>{fresh.outpost, fresh.bunker}), fresh.chapterWorlds);
    EXPECT_EQ(fresh.outpost, won.wonWorld);

    // Next went on to the campaign's second mission, which loaded, waited
    // on its page for Tap to start and played from its start at the gate,
    // its objective in progress.
    EXPECT_EQ(fresh.bunker, won.nextWorld) << won.out;
    EXPECT_TRUE(won.nextPageWaited) << won.out;
    EXPECT_EQ(kSecondMissionFrames, won.nextFrames) << won.out;
    EXPECT_TRUE(won.debriefLeft);
    EXPECT_NEAR(300.0f, won.nextStart.X, 1.0f);
    EXPECT_NEAR(200.0f, won.nextStart.Z, 1.0f);
    EXPECT_EQ(Objective::kStateInProgress, won.nextObjective);

    // The restart's profile has the bunker, chapter 1, unlocked.
    EXPECT_EQ(1, fresh.unlocked) << fresh.out;

    // A last save damaged on disk is refused whole: the backup, the save
    // before it, still holds the unlock.
    std::vector<char> bytes = ReadBytes(home.Save());
    ASSERT_GT(bytes.size(), 64u);
    bytes[bytes.size() / 2] ^= 0x5A;
    std::ofstream(home.Save(), std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                       static_cast<std::streamsize>(bytes.size()));
    const Seen damaged = RunProgram(home.root, {"arkwarden"}, Plan::kReadProfile);
    ASSERT_EQ(0, damaged.status) << damaged.out;
    EXPECT_EQ(1, damaged.unlocked) << damaged.out;
}

// A first start has only the outpost open; the bunker's own recorded run
// wins the bunker.
TEST(Campaign, TheBunkersRecordedRunWinsIt)
{
    Home home;
    ASSERT_FALSE(home.root.empty());
    const Seen first = RunProgram(home.root, {"arkwarden"}, Plan::kReadProfile);
    ASSERT_EQ(0, first.status) << first.out;
    EXPECT_EQ(0, first.unlocked);

    const Seen won = RunProgram(home.root, {"arkwarden", "bunker.lvl", "-startDataMacro", "macros/bunker.macro"}, Plan::kWin);
    ASSERT_EQ(0, won.status) << won.out;
    ASSERT_TRUE(won.debriefShown) << "no debriefing in " << won.frames << " frames\n" << won.out;
    EXPECT_EQ(first.bunker, won.wonWorld);
    EXPECT_EQ(Objective::kStateDone, won.wonObjective);
}

} // namespace campaigntest
