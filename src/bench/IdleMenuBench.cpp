// The main menu as the program shows it when nobody touches it: `arkwarden`
// started headless on the data folder the build made, drawing through the
// OpenGL ES 2.0 driver on Mesa's off-screen surface with its worker threads.
// Once the main menu has shown for two seconds, each case runs whole frames
// of the game (its update at 16 ms, then its frame's drawing or the choice to
// leave it undrawn, the present and the pace) and times the processor time
// the whole process spends on a frame (every thread: the rasteriser's too),
// not the wall time, which the pace fills with sleep. The idle frame, where
// nothing on the page changes and the last frame drawn stays on the surface,
// is printed beside the busy frame, the same page drawn every frame as an
// animation playing over it makes it (its root clip given its own matrix
// again before each frame), as a ratio. At 60 frames a second the idle
// frame's time times 60 is the share of a core an idle menu takes.

#include "HeadlessProgram.h"
#include "RegisterCase.h"

#include "brum/Globals.h"
#include "menus/MenuManager.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/iFPS.h"
#include "vantle/render/RenderFX.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kStepMs = 16;
constexpr std::int32_t kMenuState = 3;
// Frames of the main menu before the cases run (two seconds at 60 a second:
// its opening animations are over).
constexpr std::int32_t kSettleFrames = 120;
// A start that never reaches the main menu ends after this many frames.
constexpr std::int32_t kFrameLimit = 3600;
constexpr std::int32_t kFrames = 120;
const char* const kIdleCase = "IdleMenu/idle_frame";
const char* const kBusyCase = "IdleMenu/busy_frame";

int s_benchArgc = 0;
char** s_benchArgv = nullptr;
int s_status = 1;
std::string s_skip;

struct MenuGame : iFPS
{
    using iFPS::iFPS;
    static inline MenuGame* s_running = nullptr;
    std::int32_t frames = 0;
    std::int32_t menuFrames = 0;

    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        if (s_running != nullptr)
            return;
        if (GetCurrentStateType() != kMenuState) {
            if (++frames == kFrameLimit) {
                s_skip = "the main menu never showed";
                RunCases();
            }
            return;
        }
        if (++menuFrames == kSettleFrames)
            RunCases();
    }
    void RunCases()
    {
        s_running = this;
        s_status = benchsupport::RunBenchmarks(s_benchArgc, s_benchArgv);
        Shutdown(true);
    }
    // One frame as the framework's loop runs it, less the input pump.
    void Frame()
    {
        iFPS::UpdateStates(kStepMs);
        UpdateAndDraw(kStepMs);
    }
};

void MenuFrames(benchmark::State& state, bool busy)
{
    MenuGame* game = MenuGame::s_running;
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus != nullptr ? menus->GetMovie(-1) : nullptr;
    vantle::CharacterHandle root =
        movie != nullptr && movie->Player() != nullptr ? movie->Player()->getRootMovieHandle() : vantle::CharacterHandle();
    if (!s_skip.empty() || game == nullptr || !root.isValid()) {
        state.SkipWithError(s_skip.empty() ? "no main menu movie" : s_skip.c_str());
        return;
    }
    // The first frame of a run draws what the last run left changed.
    game->Frame();
    for (auto _ : state) {
        if (busy)
            root.setMatrix(root.getMatrix());
        const double start = benchsupport::ProcessSeconds();
        game->Frame();
        state.SetIterationTime(benchsupport::ProcessSeconds() - start);
    }
}

void IdleFrame(benchmark::State& state) { MenuFrames(state, false); }
void BusyFrame(benchmark::State& state) { MenuFrames(state, true); }

brum::App* CreateGame(int argc, char** argv)
{
    new MenuGame(new brum::App::Impl());
    brum::gGlobals->argc = argc;
    brum::gGlobals->argv = argv;
    return Application::s_instance;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string peer = std::string("peer=") + kBusyCase;
    benchmark::RegisterBenchmark(kIdleCase, [peer](benchmark::State& state) {
        IdleFrame(state);
        state.SetLabel(peer);
    })->UseManualTime()->Iterations(kFrames)->Repetitions(benchsupport::kRepetitions)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kBusyCase, BusyFrame)
        ->UseManualTime()
        ->Iterations(kFrames)
        ->Repetitions(benchsupport::kRepetitions)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    s_benchArgc = argc;
    s_benchArgv = argv;

    // Frames paced at the highest rate: an undrawn frame is paced (not at 0,
    // frames as fast as they come), and the sleeps stay short.
    const int status = benchsupport::RunHeadlessProgram({"arkwarden"}, "1000", &CreateGame, s_skip, argc, argv);
    return status != 0 ? status : s_status;
}
