#pragma once

// The in-game state over the application fixture and the level kit: a
// campaign of two chapters of two worlds (100, 101 / 200, 201), multiplayer
// maps 900 (hidden), 901 and 902, world records for every one of them (a
// single-player record with a mission-start card, objectives and a loading
// music cue, or a multiplayer one), the settings, and a scripted world in
// place of the loaded level: its updates are recorded and it clears its skip
// flag at the update a test chooses.

#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/BoostSP.h"
#include "support/CallLog.h"
#include "hud/Hud.h"
#include "support/MenuTestMovie.h"
#include "support/StoreFixtures.h"
#include "menus/MenuManager.h"
#include "graphics/PostEffects.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCampaign.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

class ScriptedWorld : public World
{
public:
    void Update(std::int32_t dtMs) override
    {
        CallLog::Record("World::Update " + std::to_string(dtMs));
        if (++updates == clearSkipAt)
            m_fastForward = false;
    }
    void PrepareRender() override { CallLog::Record("World::PrepareRender"); }
    // The services the mission's end, the checkpoints and the match flow
    // call, recorded (the checkpoint file is also written; the free pooled
    // object is what tests set).
    void ReloadCheckpoint() override { CallLog::Record("World::ReloadCheckpoint"); }
    bool SaveCheckPointFile(bool missionStart, GameObject* positionObject, bool force) override
    {
        CallLog::Record(std::string("World::SaveCheckPointFile ") + (missionStart ? "1" : "0") +
                        (positionObject ? " object" : " 0") + (force ? " 1" : " 0"));
        return World::SaveCheckPointFile(missionStart, positionObject, force);
    }
    void StopLevelSounds() override { CallLog::Record("World::StopLevelSounds"); }
    void StopBombSounds() override { CallLog::Record("World::StopBombSounds"); }
    void StopMusic() override { CallLog::Record("World::StopMusic"); }
    void PlayMusic(std::int32_t soundId, std::int32_t fade) override
    {
        CallLog::Record("World::PlayMusic " + std::to_string(soundId) + " " + std::to_string(fade));
    }
    void PlayEndMusic(std::int32_t soundId) override
    {
        CallLog::Record("World::PlayEndMusic " + std::to_string(soundId));
    }
    void SetTargetTimeScale(float scale) override
    {
        CallLog::Record("World::SetTargetTimeScale " + std::to_string(scale));
    }
    GameObject* GetFreeObjectOfMetatype(std::int32_t metatype) override
    {
        CallLog::Record("World::GetFreeObjectOfMetatype " + std::to_string(metatype));
        return freeObject;
    }
    GameObject* freeObject = nullptr;

    std::int32_t updates = 0;
    // The update that clears the skip flag (-1: never).
    std::int32_t clearSkipAt = -1;
};

class GameplayKit
{
public:
    static constexpr std::int32_t kCardTime = 1000;
    static constexpr std::int32_t kObjectives = 4400;
    static constexpr std::int32_t kMusicCue = 77;

    GameplayKit()
    {
        resources.Set(Gameplay::kCampaignResource,
                      BuildCampaignStory({{{100, 101}, 0, 3, false, 500}, {{200, 201}, -1, 4, false, 600}},
                                         {{{900}, -1, -1, true}, {{901}}, {{902}}}));
        // Two presets.
        resources.Set(Gameplay::kPresetsResource, RecordBytes().Word(2).Word(1).Word(2).Word(3).Word(4).Get());
        for (const std::int32_t world : {100, 101, 200, 201})
            resources.Set(world, BuildWorldRecord(SinglePlayerWorld(world)));
        for (const std::int32_t world : {900, 901, 902}) {
            WorldSpec spec;
            spec.words = {{96, 1}, {100, 0}};
            resources.Set(world, BuildWorldRecord(spec));
        }
    }
    ~GameplayKit()
    {
        gametest::ClearStore();
        if (Application::s_instance != nullptr)
            Application::s_instance->m_onlineServices.GetMultiplayerProfileManager().UnloadAll();
        if (gameplay != nullptr) {
            gameplay->m_levelAction = -1;
            gameplay->UnloadLevel();
        }
        delete gameplay;
        delete app;
        card.reset();
    }
    GameplayKit(const GameplayKit&) = delete;
    GameplayKit& operator=(const GameplayKit&) = delete;

    static WorldSpec SinglePlayerWorld(std::int32_t world)
    {
        WorldSpec spec;
        spec.words = {{96, 0},  {100, kObjectives}, {29, kMusicCue}, {30, 12}, {31, 21},
                      {32, 22}, {38, world + 1},    {37, world + 2}, {44, -1}, {48, kCardTime}};
        return spec;
    }

    // Mounts the resources and builds the application, the settings and the
    // in-game state, with the scripted world as the level.
    Gameplay& Start()
    {
        resources.Mount();
        app = new TestApplication();
        app->device->UseFileSystem(&resources.FileSystem());
        app->m_device = app->device;
        app->m_driver = &app->device->Driver();
        app->m_gameSettings = new GameSettings();
        Gameplay::s_worldFactory = [] { return static_cast<World*>(new ScriptedWorld()); };
        gameplay = new Gameplay(nullptr, nullptr);
        return *gameplay;
    }
    ScriptedWorld* Scripted() const { return static_cast<ScriptedWorld*>(gameplay->m_world); }

    // The calls that begin with one of the prefixes, in order.
    static std::vector<std::string> Calls(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> found;
        for (const std::string& call : CallLog::Calls())
            if (std::any_of(prefixes.begin(), prefixes.end(),
                            [&call](const std::string& prefix) { return call.rfind(prefix, 0) == 0; }))
                found.push_back(call);
        return found;
    }

    StandinScope standins;
    LevelResources resources;
    TestApplication* app = nullptr;
    Gameplay* gameplay = nullptr;
    // The mission-start card, a state of a movie of its own, made on demand
    // (its movie goes with the kit, after the level).
    static constexpr std::int32_t kCardMovie = 9993;
    std::unique_ptr<HostedMenuStates> card;
    MenuBase* HoldCard()
    {
        if (!card) {
            card = std::make_unique<HostedMenuStates>(*MenuManager::GetInstance(), kCardMovie,
                                                      MenuTestMovieSpec{{"menu_MissionStart"}, {}, {}});
            // Hidden, as the HUD's movie set-up leaves it.
            Card()->SetVisible(false);
        }
        return Card();
    }
    MenuBase* Card() const { return card ? card->State("menu_MissionStart") : nullptr; }
};

// A loaded level of the kit that has been entered, with the call log
// cleared: a single-player mission by default.
struct PlayingLevel
{
    explicit PlayingLevel(std::int32_t world = 100)
    {
        Gameplay& g = kit.Start();
        g.SetCurrentWorld(world, false);
        g.LoadLevel();
        g.OnEnter();
        // Play has begun: the HUD that its movie set-up left hidden shows.
        if (g.m_hud)
            g.m_hud->hidden = false;
        CallLog::Clear();
    }
    Gameplay& game() const { return *kit.gameplay; }
    ScriptedWorld& world() const { return *kit.Scripted(); }

    GameplayKit kit;
};

} // namespace gametest
