// The application object's start-up: its steps in order, observed through
// the stand-ins' call log and the printed step lines; the failed launch; the
// fallback without game content; destruction.

#include <gtest/gtest.h>

#include "brum/Fs.h"
#include "brum/TaskDirector.h"
#include "brum/TaskManager.h"
#include "brum/TaskThread.h"
#include "menus/MenuManager.h"
#include "objects/AmbientSound.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "resources/BufferStream.h"
#include "shell/VantorelLogoState.h"
#include "resources/FileManager.h"
#include "sound/SoundManagerTymp.h"
#include "progression/MultiplayerManager.h"
#include "support/SaveFiles.h"
#include "support/ApplicationMachine.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/SilentAudioOutput.h"
#include "support/RecordingKinds.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using gametest::MachineKit;

// The command line the framework keeps, for the test's lifetime.
struct CommandLine
{
    explicit CommandLine(std::vector<std::string> words) : m_words(std::move(words))
    {
        m_words.insert(m_words.begin(), "arkwarden");
        for (std::string& word : m_words)
            m_argv.push_back(word.data());
        brum::gGlobals->argc = static_cast<int>(m_argv.size());
        brum::gGlobals->argv = m_argv.data();
    }
    ~CommandLine()
    {
        brum::gGlobals->argc = 0;
        brum::gGlobals->argv = nullptr;
    }
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

// Where each text first appears after the previous one; npos when one is
// missing or out of order.
std::size_t InOrder(const std::string& out, const std::vector<std::string>& texts)
{
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::size_t found = out.find(text, at);
        if (found == std::string::npos)
            return std::string::npos;
        at = found + text.size();
    }
    return at;
}

std::vector<std::string> Services()
{
    std::vector<std::string> services;
    for (const std::string& call : CallLog::Calls())
        if (call.rfind("driver", 0) != 0)
            services.push_back(call);
    return services;
}

// No sound manager installed, so that the start-up makes its own, on the
// audio engine's silent output without threads; the recording one is
// installed again afterwards.
struct NoSoundManager
{
    NoSoundManager() { SoundManager::s_instance = nullptr; }
    ~NoSoundManager() { SoundManager::s_instance = &gametest::RecordingSoundManager::Get(); }
    gametest::SilentAudioOutput output;
};

std::uint32_t CpuWorkers()
{
    return brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance.m_Count;
}

TEST(iFPSInit, StepsRunInTheirOrderAndTheApplicationGoesInItsOwn)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    gametest::TestApplication& app = kit.Start();
    CommandLine line({});
    brum::fs::SetAlternateDataDir(0, "/previous/");
    brum::fs::SetUsingAlternateDataDirs(false);
    NoSoundManager sound;

    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.Init(app.device));
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string out = console.Take();
    std::printf("iFPS::Init with stand-ins took %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());

    EXPECT_NE(std::string::npos,
              InOrder(out, {"CLIENT ID = ", "WARNING OBB debug paths /",
                            "INFO: OpenYOX: zip file path /\n", "INFO: OpenYOX: opening zip file data_1: 0\n",
                            "data_2: 0", "data_3: 0", "data_4: 0", "INFO: OpenYOX: opening zip file data_5: 1\n",
                            "data_6: 0", "*********INITIALIZING WEBTOOLS",
                            "*********INITIALIZING webtools end", "\n Init 1", "\n Init 5", "\n Init 6", "\n Init 7",
                            "\n Init 8", "\n Init 9", "\n Init 10", "\n Init 11", "\n Init 13", "\n Init 14"}))
        << out;
    for (const char* missing : {"\n Init 2", "\n Init 3", "\n Init 4", "\n Init 12"})
        EXPECT_EQ(std::string::npos, out.find(missing)) << missing;
    // No phone's expansion file on Linux, and no word about it.
    EXPECT_EQ(std::string::npos, out.find("obb file")) << out;
    const std::vector<std::string> expected = {};
    // The settings created and loaded: no record yet, so a first run's
    // settings are checked and saved at once.
    EXPECT_EQ(expected, Services());
    EXPECT_NE(nullptr, app.m_avatars) << "Application::Init made the avatar manager";
    EXPECT_TRUE(gametest::TakeSettingsSave()) << "the first run's settings are in the save folder";
    EXPECT_TRUE(app.m_onlineServices.GetClient().IsInitialized()) << "the online services started their client";

    // The real web library, with the platform's device fields.
    EXPECT_TRUE(app.m_webmoor.IsInitialized());
    EXPECT_EQ("linux", webmoor::Webmoor::CreationSettings().osName);
    EXPECT_EQ(app.device.get(), app.GetDevice());
    EXPECT_STREQ("/previous/", brum::fs::GetAlternateDataDir(0)) << "slot 0 put back";
    EXPECT_FALSE(brum::fs::IsUsingAlternateDataDirs()) << "switch put back";
    ASSERT_NE(nullptr, FileManager::s_mgr);
    EXPECT_GT(FileManager::s_mgr->GetCount(), 13546);
    ASSERT_NE(nullptr, app.m_automat);
    EXPECT_EQ(9, app.m_automat->GetStateCount());
    EXPECT_EQ(-1, app.GetCurrentStateType()) << "started by the next UpdateStates";
    EXPECT_NE(nullptr, app.m_gameSettings);
    EXPECT_NE(nullptr, app.m_menuManager);
    EXPECT_EQ(app.m_multiplayerManager, MultiplayerManager::s_instance);
    // Its tables made, the error table last.
    ASSERT_NE(nullptr, app.m_multiplayerManager);
    EXPECT_NE(nullptr, app.m_multiplayerManager->m_ranks);
    EXPECT_NE(nullptr, app.m_multiplayerManager->m_errors);
    EXPECT_NE(nullptr, dynamic_cast<SoundManagerTymp*>(SoundManager::s_instance)) << "the audio engine's manager";
    EXPECT_EQ(1u, CpuWorkers());

    // Destruction: the machine (the logo state, current, leaves and unloads
    // its movies), the settings and menus, then the services.
    app.UpdateStates(16);
    EXPECT_EQ(1, app.m_postEffectsLevel) << "set by the start-up";
    ASSERT_NE(nullptr, PostEffects::s_instance) << "made at the machine's first update";
    ASSERT_NE(nullptr, MenuManager::s_instance);
    EXPECT_NE(nullptr, MenuManager::s_instance->GetMovie(VantorelLogoState::kLogoMovie));
    CallLog::Clear();
    delete kit.app;
    kit.app = nullptr;
    EXPECT_EQ(nullptr, PostEffects::s_instance) << "the post effects go with the application";
    EXPECT_EQ(nullptr, MenuManager::s_instance) << "the menus and their movies go with it";
    EXPECT_EQ((std::vector<std::string>{"FrameDevice::~FrameDevice"}),
              Services());
    EXPECT_EQ(nullptr, MultiplayerManager::s_instance);
    EXPECT_EQ(nullptr, SoundManager::s_instance);
    EXPECT_EQ(nullptr, FileManager::s_mgr);
    EXPECT_EQ(nullptr, Gameplay::s_instance) << "deleted with the machine";
    EXPECT_EQ(0u, CpuWorkers());
    brum::fs::SetAlternateDataDir(0, "");
}

// Found from outside: only tests registered object kinds, so in the running
// game cover zones and ambient sounds loaded as plain objects.
TEST(iFPSInit, TheStartUpRegistersEveryBuiltObjectKind)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    gametest::TestApplication& app = kit.Start();
    CommandLine line({});
    ASSERT_TRUE(app.Init(app.device));

    gametest::BasicFields zone;
    zone.name = "Cover";
    gametest::BasicFields wind;
    wind.name = "Wind";
    const gametest::Bytes gmap = gametest::BuildGmap({{gametest::BuildCoverZoneRecord({}, zone), 0},
                                                      {gametest::BuildAmbientSoundRecord({}, wind), 0}});
    BufferStream file(BufferStream::kRead, static_cast<std::int32_t>(gmap.size()),
                      const_cast<std::uint8_t*>(gmap.data()));
    {
        GameObjectManager level(nullptr);
        level.LoadGmap(file, 1);
        std::vector<std::string> kinds;
        for (GameObject* object = level.GetHead(); object; object = object->m_next)
            kinds.push_back(std::string(object->GetName()) + (dynamic_cast<CoverZone*>(object)      ? " CoverZone"
                                                              : dynamic_cast<AmbientSound*>(object) ? " AmbientSound"
                                                                                                    : " plain"));
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{"Cover CoverZone", "Wind AmbientSound"}));
    }
    // The registry is the process's: the kinds go again for the tests after.
    GameObjectManager::RegisterKind(GameObject::kTypeCoverZone, nullptr);
    GameObjectManager::RegisterKind(GameObject::kTypeAmbientSound, nullptr);
    GameObjectManager::RegisterKind(GameObject::kTypeCharacter, nullptr);
}

// A named level that cannot be found ends the start-up: Init answers false
// after "Invalid Arguments", and the frame then stops the run as failed.
TEST(iFPSInit, AMissingLevelFailsTheStartAndTheRun)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    gametest::TestApplication& app = kit.Start();
    CommandLine line({"nosuch"});
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    app.SetRunning();
    app.Frame();
    app.Frame();
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, InOrder(out, {"\n Init 11", "ERROR: no level nosuch in the game's content", "Invalid Arguments"}))
        << out;
    EXPECT_EQ(std::string::npos, out.find("\n Init 13"));
    EXPECT_EQ(std::string::npos, out.find("LINUX IS INITIALIZED"));
    EXPECT_TRUE(app.HasFailed());
    EXPECT_FALSE(app.IsRunning());
    EXPECT_FALSE(app.m_initialised);
}

// Without game content: the fallback state and no launch (the program's
// own arguments are no level); a debug folder too long for the alternate
// folder's slot is refused, not cut.
TEST(iFPSInit, WithoutGameContentTheFallbackStateIsShownAndTheLaunchWordsWait)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    CommandLine line({"one", "two three"});
    iFPS::s_stateFactory = [](StateAutomat::Interface* owner) -> GameState* {
        return new gametest::RecordingState(owner);
    };
    app.m_archiveDebugFolder = std::string(130, 'a');
    brum::fs::SetUsingAlternateDataDirs(false);
    // Three workers running: the first is kept, the others retired.
    auto& workers = brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance;
    for (int i = 0; i < 3; ++i) {
        auto* worker = new brum::TaskThread<brum::CPU_TASK, brum::null_t>();
        worker->Start(brum::Thread::PRIORITY_NORM);
        workers.m_Threads[workers.m_Count++] = worker;
    }
    auto* first = workers.m_Threads[0];
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    ASSERT_TRUE(app.Init(app.device));
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, out.find("ERROR: archive debug folder " + std::string(130, 'a') + "/ is longer than"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("INFO: OpenYOX: zip file path"));
    EXPECT_FALSE(brum::fs::IsUsingAlternateDataDirs());
    EXPECT_NE(std::string::npos, InOrder(out, {"\n Init 7", "\n Init 10", "\n Init 11", "\n Init 13", "\n Init 14"}));
    EXPECT_EQ(std::string::npos, out.find("\n Init 8"));
    EXPECT_EQ(std::string::npos, out.find("does not exist"));
    EXPECT_EQ(nullptr, app.m_automat);
    EXPECT_EQ(1, app.GetCurrentStateType());
    EXPECT_EQ(1u, CpuWorkers());
    EXPECT_EQ(first, workers.m_Threads[0]);
    EXPECT_EQ(nullptr, workers.m_Threads[1]);
    EXPECT_TRUE(gametest::Logged("state OnEnter"));
    CallLog::Clear();
    app.UpdateStates(16);
    EXPECT_EQ(std::vector<std::string>{"state Update 16"}, CallLog::Calls());
}

} // namespace
