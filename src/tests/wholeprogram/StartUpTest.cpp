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
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "graphics/PostEffects.h"
#include "level/CustomSceneManager.h"
#include "level/SPortalViewFrustumList.h"
#include "level/SceneRoom.h"
#include "objects/GameObjectManager.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "records/AmbientSound.h"
#include "hud/Hud.h"
#include "sound/SoundManagerTymp.h"
#include "menus/MenuManager.h"
#include "vantle/render/RenderFX.h"
#include "weapons/Weapon.h"
#include "tymp_engine.h"
#include "world/World.h"
#include "shell/iFPS.h"
#include "support/CallLog.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/TriggerZone.h"
#include "support/ProgramFolder.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
    const std::string root = gametest::MakeProgramFolder("arkwarden-whole");
    ASSERT_FALSE(root.empty());
    sDrawn = 0;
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
    // The start-up's steps are the console's.
    const bool console = brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, &Application::CreateApplication);
    const std::string out = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(console);
    iFPS::s_stateFactory = nullptr;
    gametest::RemoveProgramFolder(root);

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
// The level named is started as the menus start it.
bool sAsFromTheMenus = false;
std::int32_t sFrames = 0;
// Updates after which the post-effect manager existed.
std::int32_t sFramesWithPostEffects = 0;
// At the entry into gameplay: the level's music as its record names it, the
// sound the music emitter plays (-1 for none playing) and the sound
// manager's count of sounds.
std::int32_t sLevelMusic = -1;
std::int32_t sMusicPlaying = -1;
std::int32_t sSoundCount = -1;
// Views of the level in the in-game state: the level scene's camera is put
// at each place in turn, looking at the target, for kFramesPerShot frames;
// the last of them is read back (RGBA rows from the bottom) with the names
// of the rooms its portal walk visited. The run ends after the last view.
// A view of the game's own leaves the camera as the game set it, and notes
// whether that was the camera of the player's first-person arms.
struct Shot
{
    zanith::core::vector3df at;
    zanith::core::vector3df target;
    bool own = false;
    // Frames the view lasts (0: kFramesPerShot), and the pause key pressed
    // as the window system gives it, at the view's first frame.
    std::int32_t frames = 0;
    bool pressPause = false;
};
constexpr std::int32_t kFramesPerShot = 5;
constexpr std::int32_t kGameplayState = 2;
std::vector<Shot> sShots;
std::int32_t sGameplayFrames = 0;
std::vector<std::vector<std::uint8_t>> sShotFrames;
std::vector<std::vector<std::string>> sShotRooms;
std::vector<bool> sShotThroughArms;

// The computer's characters at a view, by name: where each stands, the
// height of the navigation mesh under it (-1 for none), and its side.
struct Soldier
{
    std::string name;
    zanith::core::vector3df at;
    float navMeshHeight;
    std::int32_t team;
};
std::vector<std::vector<Soldier>> sShotSoldiers;

std::vector<Soldier> Soldiers()
{
    std::vector<Soldier> soldiers;
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    std::int32_t count = 0;
    GameObject** characters = world ? world->GetCharacters(&count) : nullptr;
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* c = dynamic_cast<Character*>(characters[i]); c && !c->IsPlayer()) {
            const NavMeshPathFindingNode* node =
                world->m_pathFinding ? world->m_pathFinding->FindNodeBelow(c->GetPosition() + zanith::core::vector3df(0, 50, 0))
                                     : nullptr;
            soldiers.push_back({c->GetName(), c->GetPosition(), node ? node->GetPosition().Y : -1.0f,
                                c->GetFaction()});
        }
    std::sort(soldiers.begin(), soldiers.end(), [](const Soldier& a, const Soldier& b) { return a.name < b.name; });
    return soldiers;
}

// The HUD movie's texts of the player's health and ammunition at a view,
// and the values the player has then, in the same form.
struct HudValues
{
    std::string healthText, ammunitionText;
    std::string health, ammunition;
};
std::vector<HudValues> sShotHud;

HudValues ReadHud()
{
    HudValues values;
    const Gameplay* game = Gameplay::s_instance;
    MenuManager::Movie* movie =
        game && game->m_hud ? MenuManager::GetInstance()->GetMovie(game->m_hud->m_hudMovieIndex) : nullptr;
    if (movie && movie->Player()) {
        values.healthText = movie->Player()->find("menu_newHUD.health_bar_indicator.lbl").getText().c_str();
        values.ammunitionText = movie->Player()->find("menu_newHUD.active_gun_ammo.lbl").getText().c_str();
    }
    const auto* player = game && game->m_world ? dynamic_cast<Character*>(game->m_world->m_mainCharacter) : nullptr;
    if (player) {
        values.health = std::to_string(static_cast<std::int32_t>(player->health));
        if (const Weapon* weapon = player->GetCurrentWeapon())
            values.ammunition = std::to_string(weapon->GetClipAmmo()) + " / " +
                                std::to_string(player->GetReserveAmmo(weapon->GetAmmoType()));
    }
    return values;
}

// The level's pick-ups at a view, by name, and where they lie.
std::vector<std::vector<std::pair<std::string, zanith::core::vector3df>>> sShotPickups;

std::vector<std::pair<std::string, zanith::core::vector3df>> Pickups()
{
    std::vector<std::pair<std::string, zanith::core::vector3df>> pickups;
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    for (GameObject* o = world && world->m_objectManager ? world->m_objectManager->GetHead() : nullptr; o; o = o->m_next)
        if (o->m_type == GameObject::kTypePickableObject)
            pickups.emplace_back(o->GetName(), o->GetPosition());
    std::sort(pickups.begin(), pickups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return pickups;
}

// A test's play in the in-game state: called after every frame there with
// the count of those frames; true ends the run.
std::function<bool(std::int32_t)> sPlay;
std::int32_t sPlayFrames = 0;

// What a play step works on: the in-game state, its World, objectives and
// player, and the level's objects by name (null before they exist).
struct InGame
{
    Gameplay* game = Gameplay::s_instance;
    World* world = game ? game->m_world : nullptr;
    ObjectiveEngine* objectives = game ? game->m_objectiveEngine : nullptr;
    GameObject* player = world ? world->m_mainCharacter : nullptr;

    bool Ready() const { return objectives && player && world->m_objectManager; }
    GameObject* Find(const char* name) const
    {
        return world && world->m_objectManager ? world->m_objectManager->FindObjectByName(name) : nullptr;
    }
};

bool ThroughThePlayersArms(CustomSceneManager& scene)
{
    const Gameplay* game = Gameplay::s_instance;
    auto* player = game && game->m_world ? dynamic_cast<Character*>(game->m_world->m_mainCharacter) : nullptr;
    return player && player->GetArmsCamera() && scene.getActiveCamera() == player->GetArmsCamera();
}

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
    void UpdateAndDraw(std::int32_t dt) override
    {
        CustomSceneManager* scene = CustomSceneManager::s_instance;
        const bool viewing = !sShots.empty() && GetCurrentStateType() == kGameplayState && scene &&
                             scene->m_interpolatedCamera && sShotFrames.size() < sShots.size();
        if (viewing && !sShots[sShotFrames.size()].own) {
            const Shot& shot = sShots[sShotFrames.size()];
            scene->m_interpolatedCamera->setPosition(shot.at);
            scene->m_interpolatedCamera->setTarget(shot.target);
            scene->m_interpolatedCamera->updateAbsolutePosition();
            if (scene->getActiveCamera() != scene->m_interpolatedCamera.get())
                scene->SetActiveCamera(scene->m_interpolatedCamera);
        }
        iFPS::UpdateAndDraw(dt);
        if (sPlay && GetCurrentStateType() == kGameplayState && sPlay(++sPlayFrames))
            Shutdown(true);
        if (!viewing)
            return;
        const Shot& shot = sShots[sShotFrames.size()];
        if (shot.pressPause && sGameplayFrames < 2) {
            SDL_Event key = {};
            key.type = sGameplayFrames == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            key.key.state = sGameplayFrames == 0 ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&key);
        }
        if (++sGameplayFrames < (shot.frames > 0 ? shot.frames : kFramesPerShot))
            return;
        sGameplayFrames = 0;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]) * 4);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        sShotFrames.push_back(std::move(frame));
        std::vector<std::string> rooms;
        for (const VisibleRoom& visible : scene->m_visibleRooms)
            rooms.push_back(visible.room ? visible.room->GetName() : "");
        sShotRooms.push_back(rooms);
        sShotThroughArms.push_back(ThroughThePlayersArms(*scene));
        sShotSoldiers.push_back(Soldiers());
        sShotPickups.push_back(Pickups());
        sShotHud.push_back(ReadHud());
        if (sShotFrames.size() == sShots.size())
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
    // A run may start its level as the menus do, whose campaign missions
    // wait on their loading screens for the player's tap.
    bool LaunchLevel(std::int32_t argc, char** argv) override
    {
        const bool launched = iFPS::LaunchLevel(argc, argv);
        if (sAsFromTheMenus)
            m_levelNamed = m_playNamedLevelAtOnce = false;
        return launched;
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
    const std::string root = gametest::MakeProgramFolder("arkwarden-whole");
    if (root.empty())
        return -1;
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
    sGameplayFrames = 0;
    sPlayFrames = 0;
    sShotFrames.clear();
    sShotRooms.clear();
    sShotThroughArms.clear();
    sShotSoldiers.clear();
    sShotPickups.clear();
    sShotHud.clear();
    testing::internal::CaptureStdout();
    const int status = brum::Main(static_cast<int>(words.size()), argv.data(), &RecordingGame::Create);
    out = testing::internal::GetCapturedStdout();
    gametest::RemoveProgramFolder(root);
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
    // The outpost is the campaign's first mission: started as from the
    // menus, its loading screen waits for the player's tap once it has
    // loaded. The run ends there, with the in-game state not entered; the
    // leak check at the program's end sees whatever the load made and the
    // end did not free.
    sAsFromTheMenus = true;
    const int status = RunTheGame({"outpost.lvl"}, 4, out);
    sAsFromTheMenus = false;
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 4}), sEntered) << out;
}

} // namespace

namespace {

struct Rgb
{
    int r, g, b;
};

// Counts over a frame read back: samples near black, samples of the pink
// that marks a missing effect, and distinct colours (5 bits a channel, so
// that shading noise does not count).
struct FrameCounts
{
    int samples = 0, black = 0, pink = 0;
    std::size_t colours = 0;
};

FrameCounts CountFrame(const std::vector<std::uint8_t>& frame)
{
    FrameCounts counts;
    std::vector<std::uint32_t> colours;
    for (int y = 4; y < 720; y += 8)
        for (int x = 4; x < 1280; x += 8) {
            const std::size_t at = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
            const Rgb p{frame[at], frame[at + 1], frame[at + 2]};
            ++counts.samples;
            counts.black += p.r + p.g + p.b < 24;
            counts.pink += p.r > 200 && p.b > 150 && p.g < 100;
            colours.push_back(static_cast<std::uint32_t>(p.r >> 3) << 10 | static_cast<std::uint32_t>(p.g >> 3) << 5 |
                              static_cast<std::uint32_t>(p.b >> 3));
        }
    std::sort(colours.begin(), colours.end());
    counts.colours = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    return counts;
}

// A frame as a binary PPM file, for a look at what the test saw.
void DumpFrame(const std::vector<std::uint8_t>& frame, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n1280 720\n255\n");
    for (int y = 719; y >= 0; --y)
        for (int x = 0; x < 1280; ++x)
            std::fwrite(&frame[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4], 1, 3, file);
    std::fclose(file);
}

bool Holds(const std::vector<std::string>& rooms, const char* room)
{
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

} // namespace

// The outpost drawn from the player's start in the hall, at eye height,
// looking east at the doorway to the corridor: its walls, floor and ceiling
// fill the frame in the colours of their pictures, never the pink of a
// missing effect, never black. The portal walk from the hall reaches the
// corridor through the doorway; moved through it into the corridor, the
// camera's walk starts there and reaches the store ahead, and from the
// landing in the stairwell it reaches the gallery through its door.
TEST(WholeProgram, TheOutpostIsDrawnRoomByRoomThroughItsPortals)
{
    std::string out;
    // First the game's own view, through the player's arms at its start in
    // the hall; then the hall, the corridor, the store, the stairwell's floor
    // and its landing: each move crosses one doorway or stays in its room, as
    // a walk would.
    sShots = {{{}, {}, true},
              {{500, 170, 500}, {1500, 150, 500}},  {{1300, 170, 500}, {2300, 150, 500}},
              {{2000, 170, 500}, {3000, 150, 500}}, {{2500, 170, 500}, {2700, 250, 100}},
              {{2600, 570, 200}, {1600, 550, 200}}};
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    sShots.clear();
    ASSERT_EQ(0, status) << out;
    ASSERT_EQ(6u, sShotFrames.size()) << out;
    EXPECT_TRUE(sShotThroughArms[0]) << out;
    if (const char* dump = std::getenv("ARKWARDEN_TEST_FRAME"))
        for (std::size_t i = 0; i < sShotFrames.size(); ++i)
            DumpFrame(sShotFrames[i], std::string(dump) + std::to_string(i) + ".ppm");
    for (std::size_t i = 0; i < sShotFrames.size(); ++i) {
        ASSERT_EQ(1280u * 720u * 4u, sShotFrames[i].size());
        const FrameCounts counts = CountFrame(sShotFrames[i]);
        EXPECT_LT(counts.black, counts.samples / 10) << "view " << i;
        EXPECT_EQ(0, counts.pink) << "view " << i;
        EXPECT_GT(counts.colours, 30u) << "view " << i;
    }
    ASSERT_FALSE(sShotRooms[0].empty());
    EXPECT_EQ("room_hall", sShotRooms[0].front());
    ASSERT_FALSE(sShotRooms[1].empty());
    EXPECT_EQ("room_hall", sShotRooms[1].front());
    EXPECT_TRUE(Holds(sShotRooms[1], "room_corridor"));
    EXPECT_FALSE(Holds(sShotRooms[1], "room_gallery"));
    ASSERT_FALSE(sShotRooms[2].empty());
    EXPECT_EQ("room_corridor", sShotRooms[2].front());
    EXPECT_TRUE(Holds(sShotRooms[2], "room_store"));
    ASSERT_FALSE(sShotRooms[5].empty());
    EXPECT_EQ("room_stairwell", sShotRooms[5].front());
    EXPECT_TRUE(Holds(sShotRooms[5], "room_gallery"));
    EXPECT_FALSE(Holds(sShotRooms[5], "room_hall"));
    for (std::size_t i = 1; i < sShotThroughArms.size(); ++i)
        EXPECT_FALSE(sShotThroughArms[i]) << "view " << i;
}

// The outpost's two soldiers stand where its source places them, on the
// navigation mesh of their storey, on the other side from the player, and its
// pick-ups lie on the floor; a few frames of play later they still do.
TEST(WholeProgram, TheOutpostsSoldiersAndPickupsAreWhereItsSourcePlacesThem)
{
    std::string out;
    sShots = {{{}, {}, true}, {{}, {}, true}};
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    sShots.clear();
    ASSERT_EQ(0, status) << out;
    ASSERT_EQ(2u, sShotSoldiers.size()) << out;
    for (const std::vector<Soldier>& soldiers : sShotSoldiers) {
        ASSERT_EQ(2u, soldiers.size()) << out;
        EXPECT_EQ("gallery_guard", soldiers[0].name);
        EXPECT_EQ("store_guard", soldiers[1].name);
        const float floors[2] = {400.0f, 0.0f};
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            const Soldier& soldier = soldiers[i];
            EXPECT_NEAR(floors[i], soldier.navMeshHeight, 1.0f) << soldier.name;
            EXPECT_NEAR(floors[i], soldier.at.Y, 1.0f) << soldier.name;
            EXPECT_NEAR(2000.0f, soldier.at.X, 50.0f) << soldier.name;
            EXPECT_EQ(2, soldier.team) << soldier.name;
        }
    }
    for (const auto& pickups : sShotPickups) {
        ASSERT_EQ(2u, pickups.size()) << out;
        EXPECT_EQ("corridor_rounds", pickups[0].first);
        EXPECT_EQ("store_grenades", pickups[1].first);
        for (const auto& [name, at] : pickups)
            EXPECT_NEAR(0.0f, at.Y, 1.0f) << name;
    }
}

namespace {

// The outpost's mission played through on the made content: while the store's
// guard lives the way out is closed (disabled, and the player standing in it
// counts for nothing); both soldiers killed, it opens, and the player walking
// into it reaches the last objective, which wins the mission: its debriefing
// menu is pushed, once.
TEST(WholeProgram, TheOutpostsMissionIsWonByKillingBothSoldiersThenReachingTheWayOut)
{
    struct Seen
    {
        std::int32_t indexAtStart = -9, indexAfterKills = -9, rootState = -1;
        bool closedAtStart = false, openAfterKills = false, completedEarly = false;
        std::int32_t debriefs = 0, debriefsShown = 0, wonAt = -1;
    } seen;
    const zanith::core::vector3df wayOut(1100.0f, 400.0f, 100.0f);
    sPlay = [&](std::int32_t frame) {
        const InGame now;
        ObjectiveEngine* objectives = now.objectives;
        GameObject* player = now.player;
        auto* zone = dynamic_cast<TriggerZone*>(now.Find("way_out"));
        if (!now.Ready() || !zone)
            return frame > 600;
        if (frame < 20) {
            // The player waits in the closed way out.
            player->SetPosition(wayOut);
            seen.indexAtStart = objectives->GetCurrentIndex();
            seen.closedAtStart = (zone->m_flags & GameObject::kFlagEnabled) == 0;
            seen.completedEarly |= objectives->GetRoot()->m_state != Objective::kStateInProgress;
            return false;
        }
        if (frame == 20) {
            player->SetPosition(zanith::core::vector3df(500.0f, 0.0f, 500.0f));
            for (const char* name : {"store_guard", "gallery_guard"})
                if (auto* soldier = dynamic_cast<Character*>(now.Find(name)))
                    soldier->Kill(player, true);
            return false;
        }
        if (frame < 30)
            return false;
        if (frame == 30) {
            seen.indexAfterKills = objectives->GetCurrentIndex();
            seen.openAfterKills = (zone->m_flags & GameObject::kFlagEnabled) != 0;
            CallLog::Clear();
            CallLog::SetRecording(true);
        }
        player->SetPosition(wayOut);
        // Each push of the debriefing shows its clip and stands in the
        // host's list of pushed menus until a pop.
        const auto& pushed = MenuManager::GetInstance()->m_pushedMenus;
        const auto debriefs = static_cast<std::int32_t>(std::count_if(
            pushed.begin(), pushed.end(), [](const auto& menu) { return menu.second == "menu_debrief"; }));
        seen.debriefs += std::max(0, debriefs - seen.debriefsShown);
        seen.debriefsShown = debriefs;
        CallLog::Clear();
        seen.rootState = objectives->GetRoot()->m_state;
        if (seen.rootState == Objective::kStateDone && seen.wonAt < 0)
            seen.wonAt = frame;
        // A few frames more show the mission is won only once.
        const bool done = (seen.wonAt > 0 && frame > seen.wonAt + 5) || frame > 120;
        if (done)
            CallLog::SetRecording(false);
        return done;
    };
    std::string out;
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    sPlay = nullptr;
    CallLog::SetRecording(false);
    ASSERT_EQ(0, status) << out;
    EXPECT_EQ(0, seen.indexAtStart) << out;
    EXPECT_TRUE(seen.closedAtStart);
    EXPECT_FALSE(seen.completedEarly);
    EXPECT_EQ(2, seen.indexAfterKills) << out;
    EXPECT_TRUE(seen.openAfterKills);
    EXPECT_EQ(Objective::kStateDone, seen.rootState) << out;
    EXPECT_GT(seen.wonAt, 30);
    EXPECT_EQ(1, seen.debriefs) << out;
}

} // namespace

namespace {

// The outpost's checkpoint played through: the player walking into the zone
// at the stairs' foot saves the checkpoint there with the mission as it
// stands; later, with the store's guard dead and the player back in the
// hall, a restart from the checkpoint returns the player to the stairs' foot,
// the guard standing again and the mission at its first objective.
TEST(WholeProgram, TheOutpostsCheckpointSavesWhereThePlayerEntersAndARestartReturnsThere)
{
    struct Seen
    {
        std::int32_t savedAt = -1, checkpoint = 0, indexBeforeRestart = -1, indexAfter = -1;
        zanith::core::vector3df savedPlace, placeAfter;
        float guardHealthAfter = -1.0f;
    } seen;
    const zanith::core::vector3df stairsFoot(2500.0f, 0.0f, 800.0f);
    const zanith::core::vector3df hall(500.0f, 0.0f, 500.0f);
    sPlay = [&](std::int32_t frame) {
        const InGame now;
        if (!now.Ready())
            return frame > 600;
        ObjectiveEngine* objectives = now.objectives;
        GameObject* player = now.player;
        auto* guard = dynamic_cast<Character*>(now.Find("store_guard"));
        if (seen.savedAt < 0) {
            // Walk into the checkpoint until it is saved.
            player->SetPosition(stairsFoot);
            if (now.world->m_checkpoint > 0) {
                seen.savedAt = frame;
                seen.checkpoint = now.world->m_checkpoint;
                seen.savedPlace = player->GetPosition();
            }
            return frame > 120;
        }
        if (frame == seen.savedAt + 5) {
            player->SetPosition(hall);
            if (guard)
                guard->Kill(player, true);
            return false;
        }
        if (frame == seen.savedAt + 10) {
            seen.indexBeforeRestart = objectives->GetCurrentIndex();
            now.game->m_reloadCheckpoint = true;
            return false;
        }
        if (frame < seen.savedAt + 15)
            return false;
        seen.placeAfter = player->GetPosition();
        seen.indexAfter = objectives->GetCurrentIndex();
        seen.guardHealthAfter = guard ? guard->health : -1.0f;
        return true;
    };
    std::string out;
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    sPlay = nullptr;
    ASSERT_EQ(0, status) << out;
    ASSERT_GT(seen.savedAt, 0) << out;
    EXPECT_EQ(1, seen.checkpoint);
    EXPECT_NEAR(stairsFoot.X, seen.savedPlace.X, 1.0f);
    EXPECT_NEAR(stairsFoot.Z, seen.savedPlace.Z, 1.0f);
    EXPECT_EQ(1, seen.indexBeforeRestart) << out;
    EXPECT_NEAR(seen.savedPlace.X, seen.placeAfter.X, 1.0f) << out;
    EXPECT_NEAR(seen.savedPlace.Z, seen.placeAfter.Z, 1.0f) << out;
    EXPECT_EQ(0, seen.indexAfter) << out;
    EXPECT_GT(seen.guardHealthAfter, 0.0f) << out;
}

} // namespace

namespace {

// The outpost's wind: once the level is loaded and its listener in place,
// the ambient sound the level places is handed to the sound manager, which
// plays its loop on a voice of the audio engine.
TEST(WholeProgram, TheOutpostsLoadStartsItsWindLoop)
{
    struct Seen
    {
        bool registered = false, playing = false;
        std::int32_t soundId = -1;
    } seen;
    sPlay = [&](std::int32_t frame) {
        const auto* sound = dynamic_cast<const SoundManagerTymp*>(SoundManager::s_instance);
        if (!sound)
            return frame > 600;
        for (const SoundManagerTymp::AmbientSoundRecord* record : sound->GetAmbientSounds())
            if (record->object && std::string(record->object->GetEntityName()) == "wind") {
                seen.registered = true;
                seen.soundId = record->fields ? record->fields->soundId : -1;
                seen.playing = tymp::TympEngine::GetTympEngine()->IsPlaying(record->emitter);
            }
        return seen.playing || frame > 60;
    };
    setenv("ARKWARDEN_AUDIO", "null", 1);
    std::string out;
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    unsetenv("ARKWARDEN_AUDIO");
    sPlay = nullptr;
    ASSERT_EQ(0, status) << out;
    EXPECT_TRUE(seen.registered) << out;
    EXPECT_GE(seen.soundId, 0);
    EXPECT_TRUE(seen.playing) << out;
}

} // namespace

namespace {

// A pixel of a frame read back (rows from the bottom), from the top left.
Rgb At(const std::vector<std::uint8_t>& frame, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(719 - y) * 1280 + static_cast<std::size_t>(x)) * 4;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

// Pixels of a box of the frame that pass a test.
template <typename Test>
int Count(const std::vector<std::uint8_t>& frame, int x0, int y0, int x1, int y1, Test test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(At(frame, x, y));
    return n;
}

int Brightness(const std::vector<std::uint8_t>& frame, int x0, int y0, int x1, int y1)
{
    long sum = 0, n = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4, ++n) {
            const Rgb p = At(frame, x, y);
            sum += p.r + p.g + p.b;
        }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

bool White(const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

} // namespace

// The HUD movie the content tool made is drawn by the movie player over the
// outpost from the start of play, the 960 x 640 stage over the 1280 x 720
// frame: the crosshair's strokes around the screen's centre, the health bar's
// green bottom left, the ammunition's figures in their font bottom right; it
// stays after the time a hidden HUD takes to fade out, and its texts are the
// player's health and rounds. The pause key shows the pause menu: the game
// dimmed under it and its title in white.
TEST(HudOnScreen, TheHudIsDrawnOverTheOutpostAndThePauseKeyShowsThePauseMenu)
{
    std::string out;
    // The start of play, then 2.5 s later, then half a second after the key.
    sShots = {{{}, {}, true}, {{}, {}, true, 150}, {{}, {}, true, 30, true}};
    setenv("ARKWARDEN_AUDIO", "null", 1);
    const int status = RunTheGame({"outpost.lvl"}, -1, out);
    unsetenv("ARKWARDEN_AUDIO");
    sShots.clear();
    ASSERT_EQ(0, status) << out;
    ASSERT_EQ(3u, sShotFrames.size()) << out;
    if (const char* dump = std::getenv("ARKWARDEN_TEST_FRAME"))
        for (std::size_t i = 0; i < sShotFrames.size(); ++i)
            DumpFrame(sShotFrames[i], std::string(dump) + "hud" + std::to_string(i) + ".ppm");
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t>& frame = sShotFrames[i];
        // The strokes above and below the centre, the gap between them.
        EXPECT_TRUE(White(At(frame, 640, 343))) << "view " << i;
        EXPECT_TRUE(White(At(frame, 640, 377))) << "view " << i;
        EXPECT_FALSE(White(At(frame, 640, 360))) << "view " << i;
        const Rgb health = At(frame, 150, 672);
        EXPECT_GT(health.g, 150) << "view " << i;
        EXPECT_LT(health.r, 100) << "view " << i;
        // The figures' light yellow over the panel's dark.
        EXPECT_GT(Count(frame, 1035, 643, 1248, 693, [](const Rgb& p) { return p.r > 200 && p.g > 180 && p.b < 190; }),
                  40)
            << "view " << i;
        EXPECT_EQ(sShotHud[i].health, sShotHud[i].healthText) << "view " << i;
        if (!sShotHud[i].ammunition.empty()) {
            EXPECT_EQ(sShotHud[i].ammunition, sShotHud[i].ammunitionText) << "view " << i;
        }
    }
    // Paused: the pause menu's veil darkens the frame and its title is white.
    const std::vector<std::uint8_t>& playing = sShotFrames[1];
    const std::vector<std::uint8_t>& paused = sShotFrames[2];
    EXPECT_LT(Brightness(paused, 0, 100, 1280, 200), Brightness(playing, 0, 100, 1280, 200) * 3 / 4);
    EXPECT_GT(Count(paused, 507, 225, 773, 279, White), Count(playing, 507, 225, 773, 279, White) + 40);
}
