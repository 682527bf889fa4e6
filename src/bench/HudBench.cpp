// One HUDEngine::Update of a 64-control layout (a root over 63 buttons in a
// grid, every control running its own two-state automaton) with four
// fingers down on four of the buttons: the touch assignment, the hit tests,
// the touch states, the automata and the links of the whole tree. The
// reference is the same four hit tests (HUDEngine::HitTest) alone, which is
// only a part of that work, so it is a self-check (both times, no ratio;
// the report divides them).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "RegisterCase.h"
#include "automat/StateAutomat.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
#include "support/HudLayoutBuilder.h"

namespace {

constexpr std::int32_t kLayout = 1;
constexpr std::int32_t kAutomaton = 2;
constexpr std::int32_t kColumns = 8;
constexpr std::int32_t kButtons = 63;
constexpr std::int32_t kFingers = 4;

// The button's place in the 8 x 8 grid over the 960 x 640 design area.
HUDControl::Vector ButtonAt(std::int32_t i)
{
    return HUDControl::Vector(60.0f + 120.0f * static_cast<float>(i % kColumns),
                              40.0f + 80.0f * static_cast<float>(i / kColumns));
}

// The layout, its automaton (idle until pressed; held raises input flag 0
// and waits for the release), the engine with the layout pushed and four
// fingers down on buttons 0, 9, 18 and 27.
struct HudScene
{
    HudScene()
    {
        using namespace gametest::cond;
        resources.Set(kAutomaton,
                      gametest::BuildHudAutomaton(
                          {{"idle", {to(var(405), 1)}}, {"held", {to(not_(var(405)), 0)}, 0, -1, 0, 0, 238, 0}}));
        gametest::HudControlSpec root;
        root.name = "root";
        root.startTouchable = 0;
        root.touchEnabled = 0;
        root.automatonResource = kAutomaton;
        for (std::int32_t i = 0; i < kButtons; ++i) {
            gametest::HudControlSpec button;
            button.name = "button" + std::to_string(i);
            button.x = static_cast<std::int32_t>(ButtonAt(i).X);
            button.y = static_cast<std::int32_t>(ButtonAt(i).Y);
            button.automatonResource = kAutomaton;
            root.children.push_back(button);
        }
        resources.Set(kLayout, gametest::BuildHudLayout(root));
        resources.Mount();
        resources.App().m_touchScreen = &tracker;
        // A screen of the design size: touches land on the buttons' design
        // pixels.
        resources.App().SetScreenSize(960, 640);
        hud = std::make_unique<Hud>();
        engine = std::make_unique<HUDEngine>(hud.get());
        engine->PushLayoutFromResource(kLayout);
        for (std::int32_t f = 0; f < kFingers; ++f)
            tracker.OnTouchBegan(ButtonAt(9 * f), f + 1);
        tracker.Update(16);
        engine->Update(16);
    }
    ~HudScene()
    {
        engine.reset();
        hud.reset();
        // The application deletes a tracker it still holds.
        resources.App().m_touchScreen = nullptr;
    }

    gametest::LevelResources resources;
    TouchScreenAndroid tracker;
    std::unique_ptr<Hud> hud;
    std::unique_ptr<HUDEngine> engine;
};

void EngineUpdate(benchmark::State& state)
{
    HudScene scene;
    if (scene.engine->GetTouchOwner(kFingers) == nullptr)
        state.SkipWithError("the fingers own no buttons");
    for (auto _ : state)
        scene.engine->Update(16);
    benchmark::DoNotOptimize(scene.engine->GetFrameCounter());
    state.SetItemsProcessed(state.iterations());
}

void FourHitTests(benchmark::State& state)
{
    HudScene scene;
    for (auto _ : state) {
        for (std::int32_t f = 0; f < kFingers; ++f) {
            const HUDControl::Vector at = ButtonAt(9 * f);
            benchmark::DoNotOptimize(scene.engine->HitTest(at.X, at.Y, false));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Hud/HUDEngine_Update_64_controls_4_fingers", EngineUpdate, "Hud/HitTest_4_fingers",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Hud/HitTest_4_fingers", FourHitTests, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
