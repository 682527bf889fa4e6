// One frame of a level as the program plays it: `arkwarden <level>.lvl`
// started headless on the data folder the build made, drawing through the
// OpenGL ES 2.0 driver on Mesa's off-screen surface. The level is the
// outpost (six rooms; the view from the hall through the doorway into the
// corridor) or, built with ARKWARDEN_BENCH_LEVEL_WARREN, the warren (50
// rooms in a grid of 10 by 5) seen along a camera path: a walk through the
// rooms of its middle row, one view a room, each looking along the row, into
// the rows beside it through a side doorway or at a slant (the two views down
// the row's doorways see that row's ten rooms and, through their side
// doorways, some of the rows beside it, while the view's wedge holds most of
// the grid). The player stands out of every soldier's sight;
// the view is the level scene's own free camera, placed at eye height and
// made the active one before every frame, as the whole-program test of the
// portals places its views: a place given to the player does not settle
// the player's first-person camera there. Each frame takes the next view of
// the path, the same views in the same order in every case. Once play has
// settled, each case runs whole frames: the game's update at a fixed 33 ms,
// then its drawing (the level scene, the HUD movie) submitted to the driver,
// and glFinish, so that no frame's drawing runs on into the next one's time.
// The portal-culled frame is printed beside the same frame with portal
// culling off (every room registered through the camera's whole view) as a
// ratio; each case counts the rooms it registered and the 3D draw calls of
// its frames (means over the path). The level scene's own part (cull,
// register, submit: RenderFrame) is also timed alone, both ways, beside each
// other as a ratio.

#include "HeadlessProgram.h"
#include "RegisterCase.h"

#include "brum/Globals.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "platform/AppImpl.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "world/World.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IVideoDriver.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kStepMs = 33;
constexpr std::int32_t kGameplayState = 2;
// Frames of play before the player is placed, and before the cases run.
constexpr std::int32_t kSettleFrames = 30;
// A start that never reaches play ends after this many frames.
constexpr std::int32_t kFrameLimit = 1800;
// One view of a camera path: where the level scene's camera stands and what
// it looks at.
struct View
{
    vector3df eye;
    vector3df target;
};

#ifdef ARKWARDEN_BENCH_LEVEL_WARREN
const char* const kLevel = "warren.lvl";
const char* const kCulledCase = "WarrenFrame/portal_culled";
const char* const kAllRoomsCase = "WarrenFrame/all_rooms";
const char* const kCulledSubmitCase = "WarrenFrame/cull_and_submit_portal_culled";
const char* const kAllRoomsSubmitCase = "WarrenFrame/cull_and_submit_all_rooms";
const char* const kCulledScissoredCase = "WarrenFrame/cull_and_submit_scissored_portal_culled";
const char* const kAllRoomsScissoredCase = "WarrenFrame/cull_and_submit_scissored_all_rooms";
// The player in the south-west corner room, looking north-east.
const vector3df kPlace(250.0f, 0.0f, 250.0f);
const float kYaw = std::atan2(600.0f, -400.0f);
// The path: eye height in each room of the middle row (c0r2 to c9r2, x 0 to
// 6000, z 1200 to 1800; rooms 600 a side, doorways 200 wide and high in the
// middle of every shared wall), from west to east. East is +x, north +z.
const View kPath[] = {
    {{50.0f, 170.0f, 1500.0f}, {6000.0f, 150.0f, 1500.0f}},   // c0r2: east down the row's doorways
    {{900.0f, 170.0f, 1500.0f}, {900.0f, 150.0f, 3000.0f}},   // c1r2: north through the side doorway
    {{1500.0f, 170.0f, 1500.0f}, {3000.0f, 150.0f, 3000.0f}}, // c2r2: north-east
    {{2100.0f, 170.0f, 1500.0f}, {2100.0f, 150.0f, 0.0f}},    // c3r2: south through the side doorway
    {{2700.0f, 170.0f, 1500.0f}, {6000.0f, 150.0f, 1500.0f}}, // c4r2: east along the row
    {{3300.0f, 170.0f, 1500.0f}, {4800.0f, 150.0f, 0.0f}},    // c5r2: south-east
    {{3900.0f, 170.0f, 1500.0f}, {0.0f, 150.0f, 1500.0f}},    // c6r2: west back along the row
    {{4500.0f, 170.0f, 1500.0f}, {3000.0f, 150.0f, 3000.0f}}, // c7r2: north-west
    {{5100.0f, 170.0f, 1500.0f}, {5100.0f, 150.0f, 3000.0f}}, // c8r2: north through the side doorway
    {{5950.0f, 170.0f, 1500.0f}, {0.0f, 150.0f, 1500.0f}},    // c9r2: west down the row's doorways
};
#else
const char* const kLevel = "outpost.lvl";
const char* const kCulledCase = "OutpostFrame/portal_culled";
const char* const kAllRoomsCase = "OutpostFrame/all_rooms";
const char* const kCulledSubmitCase = "OutpostFrame/cull_and_submit_portal_culled";
const char* const kAllRoomsSubmitCase = "OutpostFrame/cull_and_submit_all_rooms";
const char* const kCulledScissoredCase = "OutpostFrame/cull_and_submit_scissored_portal_culled";
const char* const kAllRoomsScissoredCase = "OutpostFrame/cull_and_submit_scissored_all_rooms";
// In the hall's south-west part, looking at the doorway to the corridor
// (the view goes along the yaw's sine and minus its cosine on the ground): the
// corridor is seen through it, and the store's guard, whose
// line of sight the hall's wall beside the doorway cuts, does not see the
// player, so that every frame shows the same quiet level.
const vector3df kPlace(300.0f, 0.0f, 150.0f);
const float kYaw = std::atan2(700.0f, -350.0f);
// The path of one view: in the hall at eye height, looking east at the
// doorway to the corridor, which it sees through the doorway.
const View kPath[] = {
    {{500.0f, 170.0f, 500.0f}, {1500.0f, 150.0f, 500.0f}},
};
#endif
constexpr std::size_t kPathLength = sizeof(kPath) / sizeof(kPath[0]);
// Frames and submissions a run of a case times: whole walks of the path.
constexpr std::int32_t kFrames = static_cast<std::int32_t>(kPathLength * ((20 + kPathLength - 1) / kPathLength));
constexpr std::int32_t kSubmissions = static_cast<std::int32_t>(kPathLength * ((40 + kPathLength - 1) / kPathLength));
// The view of the path the next frame shows.
std::size_t s_view = 0;

int s_benchArgc = 0;
char** s_benchArgv = nullptr;
int s_status = 1;
// Why the cases skip themselves (no GL context, play never reached).
std::string s_skip;

Character* Player()
{
    const Gameplay* game = Gameplay::s_instance;
    return game && game->m_world ? dynamic_cast<Character*>(game->m_world->m_mainCharacter) : nullptr;
}

struct OutpostGame : iFPS
{
    using iFPS::iFPS;
    static inline OutpostGame* s_running = nullptr;
    std::int32_t frames = 0;
    std::int32_t playFrames = 0;

    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        Character* player = Player();
        if (!player || GetCurrentStateType() != kGameplayState) {
            if (++frames == kFrameLimit) {
                s_skip = std::string(kLevel) + " never reached play";
                RunCases();
            }
            return;
        }
        ++playFrames;
        if (playFrames == 1)
            if (GameSettings* settings = GameSettings::GetInstance())
                settings->aimAssist = false;
        if (playFrames == kSettleFrames) {
            player->SetPosition(kPlace);
            player->SetRotation(vector3df(0.0f, kYaw, 0.0f));
        } else if (playFrames == kSettleFrames + 5) {
            RunCases();
        }
    }
    void UpdateAndDraw(std::int32_t dt) override
    {
        if (playFrames >= kSettleFrames)
            PlaceView();
        iFPS::UpdateAndDraw(dt);
    }
    // Makes the level scene's free camera the active one at the view. The
    // camera's room follows the camera only through portals; a placed camera
    // starts in the room it is placed in.
    static void PlaceView()
    {
        CustomSceneManager* scene = CustomSceneManager::s_instance;
        if (!scene || !scene->m_interpolatedCamera)
            return;
        const View& view = kPath[s_view % kPathLength];
        scene->m_interpolatedCamera->setPosition(view.eye);
        scene->m_interpolatedCamera->setTarget(view.target);
        scene->m_interpolatedCamera->updateAbsolutePosition();
        if (scene->getActiveCamera() != scene->m_interpolatedCamera.get())
            scene->SetActiveCamera(scene->m_interpolatedCamera);
        scene->SetCurrentRoom(scene->GetRoomAt(view.eye));
    }
    void RunCases()
    {
        s_running = this;
        s_status = benchsupport::RunBenchmarks(s_benchArgc, s_benchArgv);
        s_running = nullptr;
        Shutdown(true);
    }
    // One frame of play as the framework runs it.
    void Frame()
    {
        iFPS::UpdateStates(kStepMs);
        UpdateAndDraw(kStepMs);
        glFinish();
    }
};

void OutpostFrame(benchmark::State& state, bool allRooms)
{
    OutpostGame* game = OutpostGame::s_running;
    CustomSceneManager* scene = CustomSceneManager::s_instance;
    if (!s_skip.empty() || !game || !scene) {
        state.SkipWithError(s_skip.empty() ? "no level scene" : s_skip.c_str());
        return;
    }
    Character* player = Player();
    const float health = player ? player->health : 0.0f;
    zanith::video::IVideoDriver* driver = scene->getVideoDriver();
    scene->SetRegisterAllRooms(allRooms);
    // Every run walks the path from its first view.
    s_view = 0;
    double rooms = 0;
    double draws = 0;
    for (auto _ : state) {
        game->Frame();
        state.PauseTiming();
        rooms += static_cast<double>(scene->m_visibleRooms.size());
        draws += driver ? static_cast<double>(driver->FrameCounters[1]) : 0.0;
        ++s_view;
        state.ResumeTiming();
    }
    state.counters["rooms"] = benchmark::Counter(rooms, benchmark::Counter::kAvgIterations);
    state.counters["draws"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    scene->SetRegisterAllRooms(false);
    // A fight would make the frames unlike one another.
    if (!player || player != Player() || player->health != health)
        state.SkipWithError("the player was hit or left play: the frames were not alike");
}

// The processor time this thread has used, in seconds.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The level scene's own part of the frame: its culling, registration and
// submission to the driver (RenderFrame), timed as the processor time this
// thread spends in it (a busy machine's other work stays out), without the
// rasteriser's work, which glFinish does outside the time. Counts the rooms
// and the 3D draw calls and triangles one submission sends (means over the
// path).
// Mesa's rasteriser bins each triangle into the screen tiles it covers as it
// is submitted, on this thread: work that grows with the pixels drawn, not
// with the rooms, which a GPU does on its own. With `scissored` every
// submission is drawn through a scissor of one pixel, so that the time is
// the culling, the registration and the draw calls themselves; the draw
// calls and triangles sent are the same.
void CullAndSubmit(benchmark::State& state, bool allRooms, bool scissored)
{
    CustomSceneManager* scene = CustomSceneManager::s_instance;
    zanith::video::IVideoDriver* driver = scene ? scene->getVideoDriver() : nullptr;
    if (!s_skip.empty() || !OutpostGame::s_running || !driver) {
        state.SkipWithError(s_skip.empty() ? "no level scene" : s_skip.c_str());
        return;
    }
    scene->SetRegisterAllRooms(allRooms);
    s_view = 0;
    OutpostGame::PlaceView();
    zanith::os::Timer::tick();
    const zanith::core::recti kept = driver->getOutputState().Scissor;
    const bool keptOn = driver->getOutputState().getScissorEnable();
    if (scissored)
        driver->setScissor(zanith::core::recti(0, 0, 1, 1), true);
    double rooms = 0;
    double draws = 0;
    double triangles = 0;
    for (auto _ : state) {
        const std::uint32_t drawsBefore = driver->FrameCounters[1];
        const std::uint32_t trianglesBefore = driver->FrameCounters[0];
        const double start = ThreadSeconds();
        scene->RenderFrame(nullptr);
        state.SetIterationTime(ThreadSeconds() - start);
        draws += driver->FrameCounters[1] - drawsBefore;
        triangles += driver->FrameCounters[0] - trianglesBefore;
        rooms += static_cast<double>(scene->m_visibleRooms.size());
        glFinish();
        // The next view of the path, and a new frame's tick, as the device
        // gives each frame: the batched geometry registers its segments once
        // a tick.
        ++s_view;
        OutpostGame::PlaceView();
        zanith::os::Timer::tick();
    }
    if (scissored)
        driver->setScissor(kept, keptOn);
    state.counters["rooms"] = benchmark::Counter(rooms, benchmark::Counter::kAvgIterations);
    state.counters["draws"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    scene->SetRegisterAllRooms(false);
}

void PortalCulled(benchmark::State& state) { OutpostFrame(state, false); }
void AllRooms(benchmark::State& state) { OutpostFrame(state, true); }
void CulledSubmit(benchmark::State& state) { CullAndSubmit(state, false, false); }
void AllRoomsSubmit(benchmark::State& state) { CullAndSubmit(state, true, false); }
void CulledSubmitScissored(benchmark::State& state) { CullAndSubmit(state, false, true); }
void AllRoomsSubmitScissored(benchmark::State& state) { CullAndSubmit(state, true, true); }

brum::App* CreateGame(int argc, char** argv)
{
    new OutpostGame(new brum::App::Impl());
    brum::gGlobals->argc = argc;
    brum::gGlobals->argv = argv;
    return Application::s_instance;
}

} // namespace

int main(int argc, char** argv)
{
    // Fixed counts of frames and submissions, whole walks of the path, so
    // that both ways show the same views as often. The rasteriser's work
    // between the submissions is outside the time, and a count set by the
    // timed part alone would run it for minutes.
    const std::string framePeer = std::string("peer=") + kAllRoomsCase;
    benchmark::RegisterBenchmark(kCulledCase, [framePeer](benchmark::State& state) {
        PortalCulled(state);
        state.SetLabel(framePeer);
    })->Iterations(kFrames)->Repetitions(benchsupport::kRepetitions)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kAllRoomsCase, AllRooms)
        ->Iterations(kFrames)
        ->Repetitions(benchsupport::kRepetitions)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    const std::string submitPeer = std::string("peer=") + kAllRoomsSubmitCase;
    benchmark::RegisterBenchmark(kCulledSubmitCase, [submitPeer](benchmark::State& state) {
        CulledSubmit(state);
        state.SetLabel(submitPeer);
    })->UseManualTime()->Iterations(kSubmissions)->Repetitions(benchsupport::kRepetitions)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kAllRoomsSubmitCase, AllRoomsSubmit)
        ->UseManualTime()
        ->Iterations(kSubmissions)
        ->Repetitions(benchsupport::kRepetitions)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    const std::string scissoredPeer = std::string("peer=") + kAllRoomsScissoredCase;
    benchmark::RegisterBenchmark(kCulledScissoredCase, [scissoredPeer](benchmark::State& state) {
        CulledSubmitScissored(state);
        state.SetLabel(scissoredPeer);
    })->UseManualTime()->Iterations(kSubmissions)->Repetitions(benchsupport::kRepetitions)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kAllRoomsScissoredCase, AllRoomsSubmitScissored)
        ->UseManualTime()
        ->Iterations(kSubmissions)
        ->Repetitions(benchsupport::kRepetitions)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    s_benchArgc = argc;
    s_benchArgv = argv;

    // Mesa's software rasteriser draws on this thread: a frame's time is then
    // its whole drawing work, not how its worker threads were scheduled on a
    // busy machine.
    setenv("LP_NUM_THREADS", "0", 0);
    // Frames as fast as they are drawn: the display's pace would time the
    // wait for the next one.
    const int status = benchsupport::RunHeadlessProgram({"arkwarden", kLevel}, "0", &CreateGame, s_skip, argc, argv);
    return status != 0 ? status : s_status;
}
