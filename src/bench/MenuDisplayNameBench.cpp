// One frame of the names and markers state in a match layout: nine named
// characters in view and five objective and three lock-on markers held,
// over a built HUD movie and a real camera on a 1280 x 720 screen. Its peer
// is the 17 screen projections of the same points alone (nine names, eight
// markers), so the difference shows what the selection, the texts and the
// placement add to the projections.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "makecontent/HudMovieMaker.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "support/LevelKitCampaign.h"
#include "support/LevelKitCombat.h"
#include "support/LevelSceneFixture.h"
#include "support/MenuTestMovie.h"

namespace {

using zanith::core::vector3df;

// One number ties the scene together: the movie file, the HUD's movie index, the load and the
// added state all use it.
constexpr std::int32_t kHudMovie = 5;
constexpr std::int32_t kNamed = 9;

contentkit::Bytes NamesMovie()
{
    HudSpec hud;
    hud.movies.push_back({"hud", kHudMovie, 1024, 768});
    // The returned pointer refers to the clip just appended. A later add may move the clips, so
    // the caller finishes with it before adding another.
    const auto add = [&hud](const std::string& id, const std::string& name, const std::string& parent) {
        HudSpec::Clip clip;
        clip.id = id;
        clip.name = name;
        clip.movie = "hud";
        clip.parent = parent;
        clip.rects.push_back({0, 0, 10, 10, {{255, 255, 255, 255}}});
        hud.clips.push_back(clip);
        return &hud.clips.back();
    };
    // Parents are added ahead of their children, here and in the loops below.
    add("state", "ALLIESNAME", "");
    // The three lock-on and five target clips go with the marker constants that the NamesScene
    // constructor loops over.
    for (std::int32_t i = 0; i < 3; ++i)
        add("lock" + std::to_string(i), "lockOnTarget" + std::to_string(i), "state");
    for (std::int32_t i = 0; i < 5; ++i)
        add("target" + std::to_string(i), "displayTarget" + std::to_string(i), "state");
    // Name clips count from 1, unlike the markers. Each one nests a HealthBar, which in turn holds
    // a mask.
    for (std::int32_t i = 1; i <= kNamed; ++i) {
        const std::string id = "allyNameMulti" + std::to_string(i);
        HudSpec::Clip* name = add(id, id, "");
        name->hasText = true;
        name->textName = "text_name";
        add(id + "bar", "HealthBar", id);
        add(id + "mask", "mask", id + "bar");
    }
    return HudMovieMaker::BuildMovie(hud, "hud");
}

struct NamesScene
{
    // The movie is loaded before the state is added to it, and characters are placed before their
    // names or markers are requested. Every projected point is also saved in points for the peer
    // benchmark.
    NamesScene()
    {
        level.gameplay.m_world = &level.world;
        // The scene owns the descriptor; gameplay only gets the raw pointer, which the destructor
        // clears again.
        descriptor = gametest::MakeWorldDescriptor({{96, 1}});
        level.gameplay.m_levelDescriptor = descriptor.get();
        Application::s_screenOverride = true;
        Application::s_screenOverrideSize[0] = 1280;
        Application::s_screenOverrideSize[1] = 720;
        Application::s_instance->SetViewport(zanith::core::recti(0, 0, 1280, 720));
        // The qualified call runs CustomSceneManager's own projection, bypassing any override. Its
        // floats are truncated to whole pixels, and on failure x and y are left untouched.
        level.rooms.scene.m_projection = [this](const vector3df& p, std::int32_t& x, std::int32_t& y) {
            float out[2];
            if (!level.rooms.scene.CustomSceneManager::ProjectToScreen(p, out, true))
                return false;
            x = static_cast<std::int32_t>(out[0]);
            y = static_cast<std::int32_t>(out[1]);
            return true;
        };
        player = level.AddPlayer({0, 0, 0});
        // The player faces +Z, the side on which all the named characters and markers are placed.
        player->m_rotation.Y = Application::DirectionToAngles(vector3df(0, 0, 1)).Y;
        player->m_team = 0;
        gametest::PlaceCamera(level.rooms.scene, {0, 0, 0});
        // The design size is 4:3 while the screen is 16:9, so the two differ in scale and in
        // shape.
        level.hud.m_designWidth = 1024;
        level.hud.m_designHeight = 768;
        level.hud.SetPlayer(player);
        level.hud.m_hudMovieIndex = kHudMovie;
        menus.LoadMovie(kHudMovie, false, true, false, false);
        names = new MenuDisplayName(&level.hud);
        menus.AddState(static_cast<MenuBase*>(names), kHudMovie);
        // The nine stand in a row from x -240 to 240 at depth 2000, on the player's own team. The
        // saved point is 30 above the eyes.
        for (std::int32_t i = 0; i < kNamed; ++i) {
            Character* c = level.AddCharacter("Mate" + std::to_string(i), 1,
                                              {static_cast<float>(i * 60 - 240), 0.0f, 2000.0f});
            c->m_team = 0;
            c->SetHealth(100.0f);
            points.push_back(c->GetEyePosition() + vector3df(0, 30, 0));
        }
        // Runs once the nine characters exist and before the marker objects are added to the
        // level.
        names->Refresh(&level.world);
        // Posts stand from x -400 to 400 at depth 3000. A marker is given its target first and
        // then shown, under the same index.
        for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i) {
            GameObject* object = level.AddCharacter("Post" + std::to_string(i), 3,
                                                    {static_cast<float>(i * 200 - 400), 0.0f, 3000.0f});
            names->SetTarget(i, object, 0, "Post", true);
            names->ShowTarget(i);
            points.push_back(object->GetPosition());
        }
        for (std::int32_t i = 0; i < MenuDisplayName::kLockOnMarkers; ++i) {
            GameObject* object = level.AddCharacter("Lock" + std::to_string(i), 2,
                                                    {static_cast<float>(i * 100 - 100), 100.0f, 2500.0f});
            names->AddLockOnTarget(object);
            points.push_back(object->GetPosition());
        }
    }
    // The screen override is static and would outlast the scene. The gameplay pointers are cleared
    // here because descriptor, declared after level, is destroyed before it, and level would
    // otherwise be torn down holding a dangling pointer.
    ~NamesScene()
    {
        Application::s_screenOverride = false;
        gametest::RemoveCamera(level.rooms.scene);
        level.gameplay.m_levelDescriptor = nullptr;
        level.gameplay.m_world = nullptr;
    }
    // Counts the names currently shown, so the benchmark can verify its setup before timing.
    std::int32_t Shown() const
    {
        std::int32_t shown = 0;
        for (const MenuDisplayName::AllyName& ally : names->GetAllies())
            shown += ally.m_shown ? 1 : 0;
        return shown;
    }

    // Declaration order matters: the level and the movie files are constructed before the menu
    // manager and destroyed after it.
    gametest::CombatLevel level;
    gametest::MenuTestFiles files{{{kHudMovie, NamesMovie()}}};
    MenuManager menus{nullptr, true};
    std::unique_ptr<Structs::WorldDescriptor> descriptor;
    Character* player = nullptr;
    MenuDisplayName* names = nullptr;
    std::vector<vector3df> points;
};

void NamesFrame(benchmark::State& state)
{
    NamesScene scene;
    // Sets the select timer to its period ahead of one untimed Update, so that the names are up
    // before measuring starts; the check that follows confirms it.
    scene.names->m_selectTimer = scene.names->m_selectPeriod;
    scene.names->Update(16);
    // The 17 points are 9 names, 5 objective markers and 3 lock-on markers. After SkipWithError
    // the timed loop runs no iterations, so no early return is needed.
    if (scene.Shown() != kNamed || scene.points.size() != 17)
        state.SkipWithError("not every name shows");
    for (auto _ : state)
        scene.names->Update(16);
    benchmark::DoNotOptimize(scene.names->GetAllies().data());
    state.SetItemsProcessed(state.iterations());
}

// Builds its own scene, so it projects the same 17 points without running any Update.
void Projections(benchmark::State& state)
{
    NamesScene scene;
    float out[2] = {};
    for (auto _ : state)
        for (const vector3df& point : scene.points) {
            scene.level.rooms.scene.ProjectToScreen(point, out, true);
            benchmark::DoNotOptimize(out);
        }
    // One item is a pass over all 17 points, not a single projection, which matches one frame in
    // NamesFrame.
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    // The projections alone are part of the frame's work: a self-check.
    benchsupport::RegisterCheck("MenuDisplayName/Update_9_names_8_markers", NamesFrame,
                                "MenuDisplayName/ProjectToScreen_17_points", nullptr, benchmark::kMicrosecond);
    // The name must equal the peer string given in the check above.
    benchsupport::Register("MenuDisplayName/ProjectToScreen_17_points", Projections, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
