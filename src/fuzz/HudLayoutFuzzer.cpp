// Reads arbitrary bytes as HUD data: the first byte chooses the reader (a
// layout resource read into a control tree of the real control kinds, which
// the engine then pushes, updates with a finger on it, draws and hit-tests,
// whose sticks are read and whose action lists run;
// or a control's automaton state record). A damaged layout gives no tree at
// all, and no reader reads outside the input.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "hud/HUDEngine.h"
#include "hud/HUDLayoutReader.h"
#include "hud/StructsHUDControlState.h"
#include "hud/ThumbstickBase.h"
#include "records/RecordReader.h"
#include "shell/TouchScreenAndroid.h"
#include "support/ApplicationFixture.h"

namespace {

void Walk(HUDControl* control, HUDEngine& engine, std::int32_t depth)
{
    // The reader's nesting limit bounds the walk.
    if (depth > HUDLayoutReader::kMaxDepth || control->GetChildCount() > HUDControl::kMaxChildren)
        std::abort();
    control->RunAllActions();
    for (std::int32_t i = 0; i < control->GetChildCount(); ++i)
        Walk(control->GetChild(i), engine, depth + 1);
}

// The application whose touch tracker the controls read: made once, given
// the input's tracker for its run.
struct TrackerOfTheRun
{
    explicit TrackerOfTheRun(TouchScreenAndroid* tracker)
    {
        static gametest::TestApplication app;
        app.m_touchScreen = tracker;
    }
    ~TrackerOfTheRun() { Application::s_instance->m_touchScreen = nullptr; }
    TrackerOfTheRun(const TrackerOfTheRun&) = delete;
    TrackerOfTheRun& operator=(const TrackerOfTheRun&) = delete;
};

void ReadLayout(const std::uint8_t* data, std::int32_t size)
{
    TouchScreenAndroid tracker;
    const TrackerOfTheRun run(&tracker);
    {
        HUDEngine engine;
        RecordReader in(data, size);
        HUDControl* root = HUDLayoutReader::ReadTree(in, &engine, &HUDEngine::CreateControl);
        if (!root) {
            if (!in.IsBad())
                std::abort();
            return;
        }
        engine.PushLayout(root);
        tracker.OnTouchBegan(root->GetAbsolutePosition(), 1);
        tracker.Update(16);
        engine.AddTouch(1, root);
        for (std::int32_t frame = 0; frame < 3; ++frame) {
            TouchScreenBase::Touch& touch = *tracker.GetTouch(1);
            touch.previous = touch.position;
            touch.position += HUDControl::Vector(7.0f, 3.0f);
            engine.Update(16);
            root->ApplySwayOffset(16, HUDControl::Vector(20.0f, -10.0f));
            engine.UpdateVisual();
        }
        root->HitTest(tracker.GetTouch(1)->position, false, -1);
        Walk(root, engine, 1);
        ThumbstickBase::GetOutput(root);
        HUDControl::GetStickContainerOutput(root);
        tracker.GetTouch(1)->down = false;
        engine.Update(16);
        root->SetEditMode(true);
        engine.Update(16);
    }
}

void ReadState(const std::uint8_t* data, std::int32_t size)
{
    RecordReader in(data, size);
    Structs::HUDControlState state;
    const bool read = state.Read(in);
    if (read == in.IsBad() || in.Remaining() < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::int32_t body = static_cast<std::int32_t>(size - 1);
    switch (data[0] % 2) {
    case 0:
        ReadLayout(data + 1, body);
        break;
    default:
        ReadState(data + 1, body);
        break;
    }
    return 0;
}
