// The program's start-up in a program that holds every object of every
// library beside the game: a class that a stand-in and a library both define
// either fails the link or shows here, under the sanitizer, as the two
// layouts meet (a stand-in of the web library's object once overflowed its
// creation settings in the start-up and crashed its release at exit). On the
// engine's data alone it shows the demo scene; on the data folder the build
// made (the game's content beside the engine's data) it runs the game's
// states.

#include "DemoState.h"
#include "EGLTestContext.h"

#include "automat/SA_State.h"
#include "brum/Console.h"
#include "brum/Globals.h"
#include "graphics/PostEffects.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "sound/SoundManagerTymp.h"
#include "tymp_engine.h"
#include "world/World.h"
#include "shell/iFPS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

int sDrawn = 0;

// The demo state, ending the run at its third frame.
struct ThreeFrames : DemoState
{
    using DemoState::DemoState;
    bool DrawOverlay(std::int32_t) override
    {
        if (++sDrawn == 3)
            Application::s_instance->Shutdown(true);
        return false;
    }
};

TEST(WholeProgram, StartsDrawsAndEndsWithEveryLibraryLinkedWhole)
{
    char pattern[] = "/tmp/arkwarden-whole-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string root = pattern;
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_ENGINE_DATA_DIR, 1);
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;

    iFPS::s_stateFactory = [](StateAutomat::Interface* owner) -> GameState* { return new ThreeFrames(owner); };
    char program[] = "arkwarden";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, &Application::CreateApplication);
    const std::string out = testing::internal::GetCapturedStdout();
    iFPS::s_stateFactory = nullptr;
    std::system(("rm -rf '" + root + "'").c_str());

    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(3, sDrawn) << out;
    EXPECT_NE(std::string::npos, out.find("*********INITIALIZING webtools end")) << out;
    EXPECT_EQ(nullptr, Application::s_instance);
}

// The game's application, recording the types of the states its machine
// enters; the run ends when it enters the awaited type, or after 30 s of
// frames without.
std::vector<std::int32_t> sEntered;
std::int32_t sAwaited = -1;
std::int32_t sFrames = 0;
// Updates after which the post-effect manager existed.
std::int32_t sFramesWithPostEffects = 0;
// At the entry into gameplay: the level's music as its record names it, the
// sound the music emitter plays (-1 for none playing) and the sound
// manager's count of sounds.
std::int32_t sLevelMusic = -1;
std::int32_t sMusicPlaying = -1;
std::int32_t sSoundCount = -1;

struct RecordingGame : iFPS
{
    using iFPS::iFPS;
    void OnEnterState(StateAutomat::State* state) override
    {
        iFPS::OnEnterState(state);
        sEntered.push_back(state != nullptr && state->m_record != nullptr ? state->m_record->type : -1);
        const Gameplay* game = Gameplay::s_instance;
        if (sEntered.back() == 2 && game != nullptr && game->m_world != nullptr) {
            sLevelMusic = game->m_world->m_levelMusicId;
            if (tymp::TympEngine::GetTympEngine()->IsPlaying(game->m_levelMusicEmitter))
                sMusicPlaying = game->m_world->m_currentMusicId;
            if (const auto* sound = dynamic_cast<const SoundManagerTymp*>(SoundManager::s_instance))
                sSoundCount = sound->GetSoundCount();
        }
        if (sEntered.back() == sAwaited)
            Shutdown(true);
    }
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        if (PostEffects::s_instance != nullptr)
            ++sFramesWithPostEffects;
        if (++sFrames == 1800)
            Shutdown(true);
    }
    static brum::App* Create(int argc, char** argv)
    {
        new RecordingGame(new brum::App::Impl());
        brum::gGlobals->argc = argc;
        brum::gGlobals->argv = argv;
        return Application::s_instance;
    }
};

// Runs the program on the data folder the build made with the launch words
// given; its status, and what it printed (-1 and why when no GL context
// could be made).
int RunTheGame(std::vector<std::string> words, std::int32_t awaited, std::string& out)
{
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why)) {
        out = why != nullptr ? why : "no GL context";
        return -1;
    }
    char pattern[] = "/tmp/arkwarden-whole-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return -1;
    const std::string root = pattern;
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    words.insert(words.begin(), "arkwarden");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    sEntered.clear();
    sAwaited = awaited;
    sFrames = 0;
    sFramesWithPostEffects = 0;
    sLevelMusic = -1;
    sMusicPlaying = -1;
    sSoundCount = -1;
    testing::internal::CaptureStdout();
    const int status = brum::Main(static_cast<int>(words.size()), argv.data(), &RecordingGame::Create);
    out = testing::internal::GetCapturedStdout();
    std::system(("rm -rf '" + root + "'").c_str());
    return status;
}

TEST(WholeProgram, OnTheGamesContentTheStatesRunFromTheLogoToTheMainMenu)
{
    std::string out;
    // Main menu: nothing asks for a level, so the machine stays there.
    EXPECT_EQ(0, RunTheGame({}, 3, out)) << out;
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 3}), sEntered) << out;
    EXPECT_EQ(std::string::npos, out.find("showing the demo scene")) << out;
    EXPECT_EQ(nullptr, Application::s_instance);
}

TEST(WholeProgram, ALevelNamedOnTheCommandLineIsLoadedAndPlayed)
{
    std::string out;
    // The log lines go to the framework console, silent unless switched on.
    setenv("ARKWARDEN_CONSOLE", "1", 1);
    const bool console = brum::SetOutputDebugString(true);
    // Loading, then gameplay: the firing range is no campaign mission, so
    // the game starts without waiting for the loading screen's tap.
    EXPECT_EQ(0, RunTheGame({"Range.lvl"}, 2, out)) << out;
    brum::SetOutputDebugString(console);
    unsetenv("ARKWARDEN_CONSOLE");
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 4, 2}), sEntered) << out;
    // The post-effect manager was made at the machine's first update from the
    // game's own database, and the first frame was drawn with it.
    EXPECT_EQ(sFrames, sFramesWithPostEffects) << out;
    EXPECT_NE(std::string::npos, out.find("\nFirst frame drawn\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("ERROR: PostEffects")) << out;
    for (const char* stage :
         {"DecimatedStage1", "DecimatedStage2", "InfraStage3", "NukeStage3", "SelectiveBlurStage3"})
        EXPECT_EQ(std::string::npos, out.find(std::string("Effect \"") + stage + "\" not found")) << out;
}

TEST(WholeProgram, TheOutpostStartsTheGamesSoundsAndHudAndPlaysItsMusicLoop)
{
    std::string out;
    setenv("ARKWARDEN_CONSOLE", "1", 1);
    setenv("ARKWARDEN_AUDIO", "null", 1);
    const bool console = brum::SetOutputDebugString(true);
    EXPECT_EQ(0, RunTheGame({"outpost.lvl"}, 2, out)) << out;
    brum::SetOutputDebugString(console);
    unsetenv("ARKWARDEN_CONSOLE");
    unsetenv("ARKWARDEN_AUDIO");
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 4, 2}), sEntered) << out;
    // The sound manager started on the made pack and its archive, loaded
    // every sound, and the music the level's record names plays.
    EXPECT_NE(std::string::npos, out.find("DATA_1 result Success")) << out;
    EXPECT_EQ(std::string::npos, out.find("ERROR: sound")) << out;
    EXPECT_EQ(std::string::npos, out.find("ERROR: reverb")) << out;
    EXPECT_GT(sSoundCount, 0) << out;
    // The in-game state's HUD found its list and layouts among the made
    // resources.
    EXPECT_EQ(std::string::npos, out.find("HUD list")) << out;
    EXPECT_EQ(std::string::npos, out.find("_unused/r14182")) << out;
    // The world starts the music once it has loaded the level, which needs
    // the level's scene database.
    if (out.find("ERROR: World loading: the main map") != std::string::npos)
        GTEST_SKIP() << "the outpost has no scene database in this data folder: its music is not started";
    EXPECT_GE(sLevelMusic, 0) << out;
    EXPECT_LT(sLevelMusic, sSoundCount) << out;
    EXPECT_EQ(sLevelMusic, sMusicPlaying) << out;
}

TEST(WholeProgram, ACampaignMissionEndedOnItsLoadingScreenLeavesNothingBehind)
{
    std::string out;
    // The training ground is the campaign's first mission: loaded, its
    // loading screen waits for the player's tap. The run ends there, with
    // the level loaded and the in-game state not entered; the leak check at
    // the program's end sees whatever the load made and the end did not free.
    EXPECT_EQ(0, RunTheGame({"training.lvl"}, 4, out)) << out;
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 4}), sEntered) << out;
}

} // namespace
