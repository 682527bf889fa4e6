// What a still picture costs beside the idle main menu: `arkwarden` started
// headless on the data folder the build made, drawing through the OpenGL ES
// 2.0 driver on Mesa's off-screen surface with its worker threads, walked
// from the main menu into the campaign's first mission by clicks of the
// mouse where the pages draw their buttons: the main menu, the mission's page
// once the level has loaded behind it, play once its Start was clicked, and
// the pause menu over the frozen level (the game paused by the application's
// pause request). In each place, once it has shown for two seconds, a case
// runs whole frames of the game as the framework's loop runs it (its input,
// its update, then its frame's drawing or the choice to leave it undrawn,
// the present and the pace) and times the processor time the whole process
// spends on a frame (every thread: the rasteriser's too), not the wall time,
// which the pace fills with sleep. The mission's page,
// play and the pause are printed beside the idle main menu as ratios; each
// case's "core_percent" is the share of a core its frames take at 60 frames
// a second. The road only goes forward (a mission is not loaded again for
// each repetition), so the cases run in that order, each case's repetitions
// one after another, not shuffled among the others.

#include "HeadlessProgram.h"
#include "RegisterCase.h"

#include "brum/Globals.h"
#include "menus/MenuManager.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "shell/iFPS.h"
#include "support/WindowInput.h"
#include "world/World.h"

#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMenuState = 3;
constexpr std::int32_t kLoadingState = 4;
constexpr std::int32_t kGameplayState = 2;
// Frames a place shows before its case is timed (two seconds at 60 a
// second: its opening animations are over), and before a step of the road
// acts on what it waits for (a page shown is set up a few frames later).
constexpr std::int32_t kSettleFrames = 120;
constexpr std::int32_t kStepFrames = 20;
// A road that does not reach its place ends after this many frames.
constexpr std::int32_t kFrameLimit = 6000;
constexpr std::int32_t kFrames = 120;
const char* const kMainMenuCase = "StillPicture/main_menu";

int s_benchArgc = 0;
char** s_benchArgv = nullptr;
int s_status = 1;
std::string s_skip;

bool InState(std::int32_t state)
{
    Application* app = Application::s_instance;
    return app != nullptr && app->GetCurrentStateType() == state;
}

bool Shown(const char* clip)
{
    MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr && menus->HasVisibleClip(clip);
}

bool AtMainMenu() { return InState(kMenuState) && Shown("page_main") && !Shown("page_campaign"); }
bool AtCampaign() { return InState(kMenuState) && Shown("page_campaign"); }
bool AtMissionPage()
{
    const LoadingState* loading = LoadingState::s_instance;
    return InState(kLoadingState) && loading != nullptr && loading->m_finished && Shown("page_loading");
}
bool Playing()
{
    const Gameplay* game = Gameplay::s_instance;
    return InState(kGameplayState) && game != nullptr && game->m_world != nullptr &&
           game->m_world->m_mainCharacter != nullptr && !game->m_paused;
}
bool Paused()
{
    const Gameplay* game = Gameplay::s_instance;
    return InState(kGameplayState) && game != nullptr && game->m_paused && Shown("menu_pause");
}

// The window pixel at the middle of a shown clip, as its movie maps it onto
// the screen; false when none shows.
bool MiddleOf(const char* path, std::int32_t& x, std::int32_t& y)
{
    MenuManager* menus = MenuManager::GetInstance();
    for (const auto& [key, movie] : menus->m_movies) {
        const vantle::CharacterHandle clip = menus->FindClip(key, path);
        if (!clip.isValid() || !clip.isVisible() || clip.getOwner() == nullptr)
            continue;
        vantle::Rect bounds;
        clip.getWorldBounds(&bounds);
        vantle::Point middle;
        middle.x = (bounds.xMin + bounds.xMax) / 2.0f;
        middle.y = (bounds.yMin + bounds.yMax) / 2.0f;
        clip.getOwner()->movieToScreen(&middle);
        x = static_cast<std::int32_t>(middle.x);
        y = static_cast<std::int32_t>(middle.y);
        return true;
    }
    return false;
}

// A click on the middle of a button as its page shows it: pressed now, let
// go in the frame after.
std::int32_t s_release[2] = {-1, -1};
void Click(const char* path)
{
    if (!MiddleOf(path, s_release[0], s_release[1]))
        return;
    gametest::PushMouseButton(s_release[0], s_release[1], true);
}
void ReleaseClick()
{
    if (s_release[0] < 0)
        return;
    gametest::PushMouseButton(s_release[0], s_release[1], false);
    s_release[0] = s_release[1] = -1;
}

// The road's steps, in turn: what each waits for, and what it does then.
struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};
const std::vector<Step>& Road()
{
    static const std::vector<Step> road = {
        {AtMainMenu, [] { Click("page_main.btn_campaign"); }},
        {AtCampaign, [] { Click("page_campaign.btn_chapter_0"); }},
        {AtMissionPage, [] { Click("page_loading.btn_start"); }},
        {Playing, [] { Application::s_instance->RequestPause(); }},
    };
    return road;
}

struct RoadGame : iFPS
{
    using iFPS::iFPS;
    static inline RoadGame* s_running = nullptr;
    std::int32_t frames = 0;
    std::size_t next = 0;

    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        if (s_running != nullptr)
            return;
        if (AtMainMenu())
            RunCases();
        else if (++frames == kFrameLimit)
            Fail("the main menu never showed");
    }
    void RunCases()
    {
        s_running = this;
        s_status = benchsupport::RunBenchmarks(s_benchArgc, s_benchArgv);
        Shutdown(true);
    }
    void Fail(const char* why)
    {
        s_skip = why;
        RunCases();
    }
    // One frame as the framework's loop runs it, the input pump too (a
    // click's release goes in the frame after its press).
    void Frame()
    {
        Application::Frame();
        ReleaseClick();
    }
    // Frames until the place holds and has shown for the settle, taking the
    // road's steps on the way; false when it was not reached.
    bool Reach(const std::function<bool()>& place)
    {
        std::int32_t held = 0;
        std::int32_t stepHeld = 0;
        for (std::int32_t frame = 0; frame < kFrameLimit; ++frame) {
            held = place() ? held + 1 : 0;
            if (held == kSettleFrames)
                return true;
            if (held == 0 && next < Road().size()) {
                stepHeld = Road()[next].ready() ? stepHeld + 1 : 0;
                if (stepHeld == kStepFrames) {
                    Road()[next++].act();
                    stepHeld = 0;
                }
            }
            Frame();
        }
        return false;
    }
};

void PlaceFrames(benchmark::State& state, const std::function<bool()>& place, const char* name)
{
    RoadGame* game = RoadGame::s_running;
    if (!s_skip.empty() || game == nullptr) {
        state.SkipWithError(s_skip.empty() ? "the program did not start" : s_skip.c_str());
        return;
    }
    if (!game->Reach(place)) {
        s_skip = std::string("the road never reached ") + name;
        state.SkipWithError(s_skip.c_str());
        return;
    }
    // The first frame of a run draws what the last run left changed.
    game->Frame();
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = benchsupport::ProcessSeconds();
        game->Frame();
        const double spent = benchsupport::ProcessSeconds() - start;
        seconds += spent;
        state.SetIterationTime(spent);
    }
    // The frames' processor time over their game time at 60 a second.
    state.counters["core_percent"] = 100.0 * seconds * 60.0 / static_cast<double>(state.iterations());
}

void Register(const char* name, const std::function<bool()>& place, bool besideMenu)
{
    const std::string label = besideMenu ? std::string("peer=") + kMainMenuCase : std::string();
    benchmark::RegisterBenchmark(name, [place, label, name](benchmark::State& state) {
        PlaceFrames(state, place, name);
        if (!label.empty())
            state.SetLabel(label);
    })
        ->UseManualTime()
        ->Iterations(kFrames)
        ->Repetitions(benchsupport::kRepetitions)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

brum::App* CreateGame(int argc, char** argv)
{
    new RoadGame(new brum::App::Impl());
    brum::gGlobals->argc = argc;
    brum::gGlobals->argv = argv;
    return Application::s_instance;
}

} // namespace

int main(int argc, char** argv)
{
    Register(kMainMenuCase, AtMainMenu, false);
    Register("StillPicture/mission_page", AtMissionPage, true);
    Register("StillPicture/play", Playing, true);
    Register("StillPicture/pause", Paused, true);
    // The cases in the road's order (options given after still override it).
    static std::string inOrder = "--benchmark_enable_random_interleaving=false";
    std::vector<char*> args{argv[0], inOrder.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    s_benchArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    s_benchArgv = args.data();

    // Frames paced at the highest rate: an undrawn frame is paced (not at 0,
    // frames as fast as they come), and the sleeps stay short.
    const int status = benchsupport::RunHeadlessProgram({"arkwarden"}, "1000", &CreateGame, s_skip, argc, argv);
    return status != 0 ? status : s_status;
}
