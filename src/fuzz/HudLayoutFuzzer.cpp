// Reads arbitrary bytes as HUD data: the first byte chooses the reader (a
// layout resource read into a control tree, which is then reset, updated
// with a finger on it, drawn, hit-tested and made to run its action list;
// or a control's automaton state record). A damaged layout gives no tree at
// all, and no reader reads outside the input.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "hud/HUDLayoutReader.h"
#include "hud/StructsHUDControlState.h"
#include "hud/TestControl.h"
#include "records/RecordReader.h"
#include "standin/HUDControlServices.h"
#include "standin/HUDEngine.h"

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

void ReadLayout(const std::uint8_t* data, std::int32_t size)
{
    HUDEngine engine;
    HUDControlServices services;
    HUDControlServices::s_instance = &services;
    RecordReader in(data, size);
    std::unique_ptr<HUDControl> root(HUDLayoutReader::ReadTree(in, &engine, &gametest::TestControl::Make));
    if (!root) {
        if (!in.IsBad())
            std::abort();
        HUDControlServices::s_instance = nullptr;
        return;
    }
    engine.root = root.get();
    root->Reset();
    TouchScreenBase::Touch& touch = engine.touches[1];
    touch.id = 1;
    touch.down = true;
    touch.position = touch.previous = root->GetAbsolutePosition();
    engine.AddTouch(1, root.get());
    for (std::int32_t frame = 0; frame < 3; ++frame) {
        touch.previous = touch.position;
        touch.position += HUDControl::Vector(7.0f, 3.0f);
        root->UpdateTree(16);
        root->ApplySwayOffset(16, HUDControl::Vector(20.0f, -10.0f));
        root->UpdateVisual();
    }
    root->HitTest(touch.position, false, -1);
    Walk(root.get(), engine, 1);
    touch.down = false;
    root->UpdateTree(16);
    root->SetEditMode(true);
    root->UpdateTree(16);
    engine.root = nullptr;
    HUDControlServices::s_instance = nullptr;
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
