#pragma once

// The HUD tests' fixture: layouts and control automata from the layout
// builder served as numbered resources, the engine and HUD-services
// stand-ins, touches placed by id, and frames run on the root.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "automat/StateAutomat.h"
#include "hud/HUDLayoutReader.h"
#include "hud/TestControl.h"
#include "standin/HUDControlServices.h"
#include "standin/HUDEngine.h"
#include "support/HudLayoutBuilder.h"
#include "support/LogFilterScope.h"

namespace gametest {

class HudFixture : public ::testing::Test
{
protected:
    static constexpr std::int32_t kLayout = 1;

    void SetUp() override
    {
        StateAutomat::s_frameId = ~0u;
        HUDControlServices::s_instance = &services;
    }
    void TearDown() override
    {
        engine.root = nullptr;
        root.reset();
        resources.reset();
        HUDControlServices::s_instance = nullptr;
    }

    // A numbered resource for the next Mount (automata of controls).
    void Serve(std::int32_t id, const Bytes& bytes) { m_content[id] = bytes; }
    // Drops the tree, then serves the resources from a new data folder (an
    // archive is not rewritten under a file system that has it open).
    void Mount()
    {
        engine = HUDEngine();
        root.reset();
        resources.reset();
        resources = std::make_unique<LevelResources>();
        for (const auto& [id, bytes] : m_content)
            resources->Set(id, bytes);
        resources->Mount();
    }
    // Serves the layout (and the resources given before) and loads it; the
    // root is reset as the engine does when it pushes a layout.
    TestControl* Load(const HudControlSpec& layout, bool reset = true)
    {
        SCOPED_TRACE(DescribeHudLayout(layout));
        Serve(kLayout, BuildHudLayout(layout));
        Mount();
        root.reset(HUDLayoutReader::Load(kLayout, &engine, &TestControl::Make));
        engine.root = root.get();
        if (root && reset)
            root->Reset();
        return static_cast<TestControl*>(root.get());
    }
    TestControl* Control(const char* name) { return static_cast<TestControl*>(engine.FindControl(name)); }

    // A finger down at (x, y) owned by the control (its slot taken on the
    // first press), moved, and lifted.
    void Press(HUDControl* control, std::int32_t id, float x, float y)
    {
        TouchScreenBase::Touch& touch = engine.touches[id];
        touch.id = id;
        touch.position = touch.previous = HUDControl::Vector(x, y);
        touch.down = true;
        if (!engine.IsTouchTracked(id))
            engine.AddTouch(id, control);
    }
    void Move(std::int32_t id, float x, float y)
    {
        TouchScreenBase::Touch& touch = engine.touches[id];
        touch.previous = touch.position;
        touch.position = HUDControl::Vector(x, y);
    }
    void Lift(std::int32_t id) { engine.touches[id].down = false; }
    void Frame(std::int32_t ms = 16) { root->UpdateTree(ms); }

    LogFilterScope filters;
    HUDEngine engine;
    HUDControlServices services;
    std::unique_ptr<LevelResources> resources;
    std::unique_ptr<HUDControl> root;

private:
    std::map<std::int32_t, Bytes> m_content;
};

// A named child of the given spec.
inline HudControlSpec Named(const std::string& name, HudControlSpec spec = {})
{
    spec.name = name;
    return spec;
}

} // namespace gametest
