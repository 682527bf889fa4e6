// The launch words: flags, options and the automated load passes, over a
// resource index with multiplayer maps and level folders.

#include <gtest/gtest.h>

#include "settings/GameSettings.h"
#include "shell/GameplayFields.h"
#include "support/LevelKitCampaign.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/EnvScope.h"
#include "multiplayer/Comms.h"
#include "support/TympSoundManagerScope.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"
#include "support/RecordingKinds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gametest::Logged;

// Resources: multiplayer maps 1 and 2 (and 4, after the gap), a level
// folder with a multiplayer level's "_lvl" resource behind its map, a folder
// without one, and a level whose world record names no map (no rooms).
struct Launch
{
    Launch()
    {
        // A level's world record names its map, here the castle's.
        gametest::WorldSpec level;
        level.words = {{GameplayFields::kMultiplayer, 1}};
        level.wordLists = {{GameplayFields::kMainMaps, {4}}};
        const gametest::Bytes record = gametest::BuildWorldRecord(level);
        resources.SetName(1, "multi01_lvl");
        resources.SetName(2, "multi02_lvl");
        resources.SetName(3, "multi04_lvl");
        resources.SetPath(4, "data/levels/castle/castle.dat");
        resources.SetName(4, "castle_dat");
        resources.SetPath(5, "data/levels/castle/castle_lvl");
        resources.SetName(5, "castle_lvl");
        for (const std::int32_t id : {1, 2, 3, 5})
            resources.Set(id, record);
        resources.SetPath(6, "data/levels/empty/readme.txt");
        resources.SetName(6, "readme_txt");
        resources.Set(6, {0});
        resources.SetPath(7, "data/levels/void/void_lvl");
        resources.SetName(7, "void_lvl");
        resources.Set(7, gametest::BuildWorldRecord(gametest::WorldSpec()));
        resources.Mount();
        app = std::make_unique<gametest::TestApplication>();
        app->device->UseFileSystem(&resources.FileSystem());
        // The level records are read through the device's file system.
        app->m_device = app->device;
        app->m_gameSettings = new GameSettings();
        gameplay.SetCampaign(gametest::MakeStory({{{30, 31}, -1, -1}, {{30, 40}, -1, -1}}));
        Gameplay::s_instance = &gameplay;
    }
    ~Launch() { Gameplay::s_instance = nullptr; }

    // Runs LaunchLevel over copies of the words (it lower-cases in place).
    bool Run(std::vector<std::string> words)
    {
        words.insert(words.begin(), "arkwarden");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        CallLog::Clear();
        gametest::LogFilterScope filters(true, 0);
        gametest::ConsoleCapture console;
        const bool result = app->LaunchLevel(static_cast<std::int32_t>(argv.size()), argv.data());
        out = console.Take();
        return result;
    }
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::copy_if(CallLog::Calls().begin(), CallLog::Calls().end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return found;
    }

    gametest::StandinScope standins;
    gametest::LevelResources resources;
    std::unique_ptr<gametest::TestApplication> app;
    gametest::ScriptedGameplay gameplay;
    std::string out;
};

TEST(LaunchWords, WithoutAWordNothingChanges)
{
    Launch l;
    EXPECT_TRUE(l.Run({}));
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(l.app->m_testRun);
}

// Options without a level name before them name no level: the program
// starts at its main menu.
TEST(LaunchWords, OptionsWithoutALevelNameNoLevel)
{
    Launch l;
    EXPECT_TRUE(l.Run({"-startHomeMacro", "play.macro"})) << l.out;
    EXPECT_EQ(std::string::npos, l.out.find("does not exist")) << l.out;
    EXPECT_EQ(-1, l.gameplay.m_currentWorldId);
    EXPECT_EQ(-1, l.app->m_gameSettings->currentDifficulty);
}

// Each test pass loads and leaves its levels through TestLoadLevel.
TEST(LaunchWords, TestWordsRunTheirPassesSilently)
{
    struct Case
    {
        std::vector<std::string> words;
        std::vector<std::string> loads;
    };
    const std::vector<std::string> campaign = {"Gameplay::LoadLevel 30", "Gameplay::LoadLevel 31",
                                               "Gameplay::LoadLevel 40"};
    const std::vector<std::string> multiplayer = {"Gameplay::LoadLevel 1", "Gameplay::LoadLevel 2"};
    const std::vector<std::string> first = {"Gameplay::LoadLevel 30"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Case cases[] = {
        {{"sp"}, campaign},
        {{"MP"}, multiplayer},
        {{"leak"}, join({first, first, first})},
        {{"all"}, join({campaign, multiplayer, first, first})},
        {{"sh"}, {}},
    };
    for (const Case& c : cases) {
        Launch l;
        // The passes' loads are the scripted level's: their post effects
        // are made without the device's materials.
        l.app->m_device.reset();
        l.app->m_postEffectsLevel = 1;
        EXPECT_TRUE(l.Run(c.words)) << c.words[0];
        EXPECT_TRUE(l.app->m_testRun) << c.words[0];
        EXPECT_EQ(c.loads, l.Starting("Gameplay::LoadLevel")) << c.words[0];
        const std::size_t loads = c.loads.size();
        EXPECT_EQ(loads, l.Starting("Gameplay::UnloadLevel").size()) << "each load is left again";
        EXPECT_EQ(loads, l.Starting("SoundManager::StopGroups 0xffffffff 0 0.50").size());
        EXPECT_EQ(loads, l.Starting("SoundManager::Update 1000").size());
        // Made for a test load, without an effect.
        EXPECT_EQ(loads > 0, PostEffects::s_instance != nullptr) << c.words[0];
        if (PostEffects::s_instance) {
            EXPECT_FALSE(PostEffects::s_instance->HasEffects());
        }
    }
}

// A test word switches the audio engine's manager to playing nothing.
TEST(LaunchWords, TestWordsSilenceTheSoundManager)
{
    const struct
    {
        std::vector<std::string> words;
        bool silenced;
    } cases[] = {{{}, false}, {{"sh"}, true}};
    for (const auto& c : cases) {
        Launch l;
        gametest::TympSoundManagerScope tymp;
        EXPECT_TRUE(l.Run(c.words));
        EXPECT_EQ(c.silenced, tymp.Sound().m_soundDisabled) << c.words.size();
    }
}

TEST(LaunchWords, OptionsApplyOnlyWhereTheirWordAllowsThem)
{
    struct Case
    {
        std::vector<std::string> words;
        bool noGameplay;
        bool god;
        bool bot;
    };
    const Case cases[] = {
        {{"sp", "-nogp", "-GOD"}, true, true, false},
        {{"castle.dat", "-nogp", "-god"}, true, true, false},
        {{"mp", "-god", "-nogp"}, true, false, false},
        {{"sp", "-god"}, false, true, false},
        {{"leak", "-nogp", "-god"}, false, false, false},
        {{"sh", "-nogp", "-god"}, false, false, false},
        {{"-god"}, false, false, false},
        {{"BOT"}, false, false, true},
        {{"sh", "bot"}, false, false, true},
        {{"sp", "bot", "x"}, false, false, false},
    };
    gametest::EnvScope secret(Comms::kSecretVariable, "castle secret");
    for (const Case& c : cases) {
        Launch l;
        l.Run(c.words);
        const std::string what = c.words[0] + " ... " + c.words.back();
        EXPECT_EQ(c.noGameplay, l.app->m_noGameplay) << what;
        EXPECT_EQ(c.god, l.app->m_gameSettings->godMode) << what;
        EXPECT_EQ(c.bot, l.app->m_gameSettings->botMode) << what;
    }
}

TEST(LaunchWords, ContinueAndLevelNamesChooseTheWorld)
{
    // Castle hosts a match, which needs a match secret.
    gametest::EnvScope secret(Comms::kSecretVariable, "castle secret");
    {
        Launch l;
        l.app->m_gameSettings->continueChapter = 1;
        l.app->m_gameSettings->continueMap = 1;
        EXPECT_TRUE(l.Run({"Continue"}));
        EXPECT_EQ(40, l.gameplay.m_currentWorldId) << "chapter 1, map 1";
        EXPECT_TRUE(l.gameplay.m_resumeAtCheckpoint);
        EXPECT_EQ(1, l.app->m_gameSettings->currentDifficulty) << "unset difficulty becomes 1";
        EXPECT_FALSE(l.app->m_testRun);
    }
    {
        Launch l;
        l.app->m_gameSettings->currentDifficulty = 2;
        EXPECT_TRUE(l.Run({"Castle.DAT"}));
        EXPECT_EQ(5, l.gameplay.m_currentWorldId);
        EXPECT_FALSE(l.gameplay.m_resumeAtCheckpoint);
        EXPECT_EQ(2, l.app->m_gameSettings->currentDifficulty);
    }
    {
        Launch l;
        EXPECT_FALSE(l.Run({"nosuch"}));
        // Named, with the levels the content holds.
        EXPECT_NE(std::string::npos,
                  l.out.find("ERROR: no level nosuch in the game's content; its levels are castle.lvl, multi01.lvl, "
                             "multi02.lvl, multi04.lvl"))
            << l.out;
        EXPECT_EQ(-1, l.app->m_gameSettings->currentDifficulty);
    }
    {
        // A level without rooms is no level to play: refused as an unknown
        // name is, and not listed.
        Launch l;
        EXPECT_FALSE(l.Run({"void.lvl"}));
        EXPECT_NE(std::string::npos,
                  l.out.find("ERROR: no level void.lvl in the game's content; its levels are castle.lvl, multi01.lvl, "
                             "multi02.lvl, multi04.lvl\n"))
            << l.out;
        EXPECT_EQ(-1, l.gameplay.m_currentWorldId);
    }
    {
        Launch l;
        EXPECT_FALSE(l.Run({"readme.txt"}));
        EXPECT_NE(std::string::npos, l.out.find("ERROR: data/levels/empty does not contain .lvl")) << l.out;
        EXPECT_EQ(-1, l.gameplay.m_currentWorldId);
    }
}

// A level's local-match options: -join asks for the connection wait and
// leaves the world to the match's settings; a host's limits are taken in
// their ranges, and a value outside them or no whole number keeps the
// setting (the command line's check refuses it before the start).
TEST(LaunchWords, LocalMatchOptionsJoinOrSetTheHostsLimits)
{
    struct Case
    {
        std::vector<std::string> words;
        bool joins;
        std::int32_t world;
        std::int32_t timeLimit;
        std::int32_t scoreLimit;
    };
    const Case cases[] = {
        {{"castle.dat"}, false, 5, 5, 10},
        {{"castle.dat", "-timeLimit", "2", "-scoreLimit", "3"}, false, 5, 2, 3},
        {{"castle.dat", "-TIMELIMIT", "1"}, false, 5, 1, 10},
        {{"castle.dat", "-timeLimit", "two", "-scoreLimit", "-4"}, false, 5, 5, 10},
        {{"castle.dat", "-timeLimit", "40"}, false, 5, 5, 10},
        {{"castle.dat", "-timeLimit"}, false, 5, 5, 10},
        {{"castle.dat", "-join"}, true, -1, 5, 10},
        {{"castle.dat", "-join", "-timeLimit", "2"}, true, -1, 5, 10},
    };
    // A host needs a match secret (below without one).
    gametest::EnvScope secret(Comms::kSecretVariable, "castle secret");
    for (const Case& c : cases) {
        Launch l;
        EXPECT_TRUE(l.Run(c.words));
        std::string what;
        for (const std::string& word : c.words)
            what += word + " ";
        const MultiplayerMatchSettings& match = l.app->m_gameSettings->matchSettings;
        EXPECT_EQ(c.joins, l.app->m_joinLocalMatch) << what;
        EXPECT_EQ(c.joins, l.app->m_gameSettings->loopbackConnection) << what;
        EXPECT_EQ(c.world, l.gameplay.m_currentWorldId) << what;
        EXPECT_EQ(c.timeLimit, match.timeLimit) << what;
        EXPECT_EQ(c.scoreLimit, match.scoreLimit) << what;
    }
}

// A level named to host a match without a match secret, unset or empty,
// would open a match nobody can join: the program does not start, and says
// on standard error which variable to set. A joiner needs none of its own
// to start (a code may bring it).
TEST(LaunchWords, AHostWithoutAMatchSecretDoesNotStart)
{
    gametest::EnvScope secret(Comms::kSecretVariable, "");
    for (const bool unset : {true, false}) {
        if (unset)
            ::unsetenv(Comms::kSecretVariable);
        else
            ::setenv(Comms::kSecretVariable, "", 1);
        SCOPED_TRACE(unset ? "unset" : "empty");
        Launch l;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(l.Run({"castle.dat", "-timeLimit", "2"}));
        EXPECT_EQ("arkwarden: no match secret configured: set ARKWARDEN_MP_SECRET to host a match (every player who "
                  "joins needs the same one)\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_FALSE(l.gameplay.m_beginsLocalMatch);
        Launch joiner;
        EXPECT_TRUE(joiner.Run({"castle.dat", "-join"}));
        EXPECT_TRUE(joiner.app->m_joinLocalMatch);
    }
}

} // namespace
