#pragma once

// The HUD tests' fixture: layouts and control automata from the layout
// builder served as numbered resources, the HUD engine of a Hud of the
// test's own (whose factors, scales, flags and placement check the
// controls read), the menu manager's dual-screen mode and second-controller switch
// (off again after each test), a scripted touch tracker whose fingers tests
// place by id, and frames run on the root.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "automat/StateAutomat.h"
#include "hud/HUDLayoutReader.h"
#include "hud/TestControl.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/TouchScreenAndroid.h"
#include "support/HudLayoutBuilder.h"
#include "support/LevelHud.h"
#include "support/LogFilterScope.h"

namespace gametest {

class HudFixture : public ::testing::Test
{
protected:
    static constexpr std::int32_t kLayout = 1;

    void SetUp() override
    {
        StateAutomat::s_frameId = ~0u;
        // Made before any application: the Hud's factors and scales start
        // at 1, as on a screen of the design size.
        hud = std::make_unique<Hud>();
        engine = std::make_unique<HUDEngine>(hud.get());
    }
    void TearDown() override
    {
        engine.reset();
        root = nullptr;
        hud.reset();
        DropResources();
        Menus().m_secondScreen = false;
        Menus().m_secondController = false;
    }

    // The menu manager the controls read.
    static MenuManager& Menus() { return *MenuManager::GetInstance(); }
    // The application whose screen, display and HUD scale factors, pending
    // rescale, high-definition and second-output flags and touch tracker
    // (the fixture's) the HUD reads: the one of the mounted resources
    // (mounted first when none are).
    Application& App()
    {
        if (!resources)
            Mount();
        return resources->App();
    }

    // A numbered resource for the next Mount (automata of controls).
    void Serve(std::int32_t id, const Bytes& bytes) { m_content[id] = bytes; }
    // A named resource for the next Mount (the string table's language file).
    void ServeNamed(std::int32_t id, const std::string& name, const Bytes& bytes) { m_named[id] = {name, bytes}; }
    // Drops the tree, then serves the resources from a new data folder (an
    // archive is not rewritten under a file system that has it open).
    // The test's one application lives on across mounts: the new resources'
    // application takes what the HUD reads of the one before.
    void Mount()
    {
        engine = std::make_unique<HUDEngine>(hud.get());
        root = nullptr;
        std::optional<ScreenState> kept;
        if (resources)
            kept = ScreenState::Of(resources->App());
        DropResources();
        resources = std::make_unique<LevelResources>();
        if (kept)
            kept->ApplyTo(resources->App());
        resources->App().m_touchScreen = &tracker;
        resources->App().m_hasTouchScreen = touchScreen;
        for (const auto& [id, bytes] : m_content)
            resources->Set(id, bytes);
        for (const auto& [id, named] : m_named)
            resources->SetNamed(id, named.first, named.second);
        resources->Mount();
    }
    // Serves the layout (and the resources given before), loads it with the
    // kind factory given (the recording test kind by default) and pushes it
    // on the engine, which resets it.
    HUDControl* LoadWith(const HudControlSpec& layout, HUDLayoutReader::Factory factory)
    {
        SCOPED_TRACE(DescribeHudLayout(layout));
        Serve(kLayout, BuildHudLayout(layout));
        Mount();
        root = HUDLayoutReader::Load(kLayout, engine.get(), factory);
        if (root)
            engine->PushLayout(root);
        return root;
    }
    // The reset flag only says whether the test resets the root itself
    // again; a pushed layout has been reset once.
    TestControl* Load(const HudControlSpec& layout, bool /*reset*/ = true)
    {
        return static_cast<TestControl*>(LoadWith(layout, &TestControl::Make));
    }
    TestControl* Control(const char* name) { return static_cast<TestControl*>(engine->FindControl(name)); }
    // A new Hud in place of the one before (which goes first, and unloads
    // the host's movies), made on the mounted resources; it owns a new
    // engine of the fixture.
    Hud& NewHud()
    {
        engine.reset();
        root = nullptr;
        hud.reset();
        hud = std::make_unique<Hud>();
        engine = std::make_unique<HUDEngine>(hud.get());
        OnNewHud(*hud);
        return *hud;
    }
    // What a fixture gives each new Hud.
    virtual void OnNewHud(Hud& made) {}

    // A finger down at (x, y) in the tracker, owned by the control when one
    // is given (its slot taken on the first press); moved, and lifted.
    void Press(HUDControl* control, std::int32_t id, float x, float y)
    {
        if (!tracker.GetTouch(id) || !tracker.GetTouch(id)->down) {
            tracker.OnTouchBegan(HUDControl::Vector(x, y), id);
            tracker.Update(m_time += 16);
        }
        TouchScreenBase::Touch& touch = *tracker.GetTouch(id);
        touch.position = touch.previous = HUDControl::Vector(x, y);
        if (control && !engine->IsTouchTracked(id))
            engine->AddTouch(id, control);
    }
    void Move(std::int32_t id, float x, float y)
    {
        TouchScreenBase::Touch& touch = *tracker.GetTouch(id);
        touch.previous = touch.position;
        touch.position = HUDControl::Vector(x, y);
    }
    void Lift(std::int32_t id) { tracker.GetTouch(id)->down = false; }
    void Frame(std::int32_t ms = 16) { root->UpdateTree(ms); }

    LogFilterScope filters;
    TouchScreenAndroid tracker;
    // Whether the application's platform has a touch screen (the on-screen
    // controls show only on one), from the next Mount.
    bool touchScreen = true;
    // The Hud that owns the engine (a fixture that makes a Hud of its own
    // puts it here).
    std::unique_ptr<Hud> hud;
    std::unique_ptr<LevelResources> resources;
    std::unique_ptr<HUDEngine> engine;
    // The top layout, owned by the engine.
    HUDControl* root = nullptr;

private:
    // The application lets go of the fixture's tracker before it goes (it
    // deletes its own).
    void DropResources()
    {
        if (resources)
            resources->App().m_touchScreen = nullptr;
        resources.reset();
    }
    struct ScreenState
    {
        std::int32_t width = 0, height = 0;
        HUDControl::Vector displayFactor, hudScaleFactors;
        std::int32_t pendingRescale = 0;
        bool highDefinition = false;
        bool secondOutputs[2] = {};
        static ScreenState Of(const Application& app)
        {
            return {app.GetScreenWidth(),   app.GetScreenHeight(), app.m_displayFactor,
                    app.m_hudScaleFactors, app.m_pendingRescale, app.m_highDefinition,
                    {app.m_secondOutputs[0], app.m_secondOutputs[1]}};
        }
        void ApplyTo(Application& app) const
        {
            app.SetScreenSize(width, height);
            app.m_displayFactor = displayFactor;
            app.m_hudScaleFactors = hudScaleFactors;
            app.m_pendingRescale = pendingRescale;
            app.m_highDefinition = highDefinition;
            app.m_secondOutputs[0] = secondOutputs[0];
            app.m_secondOutputs[1] = secondOutputs[1];
        }
    };
    std::map<std::int32_t, Bytes> m_content;
    std::map<std::int32_t, std::pair<std::string, Bytes>> m_named;
    std::uint64_t m_time = 0;
};

// A named child of the given spec.
inline HudControlSpec Named(const std::string& name, HudControlSpec spec = {})
{
    spec.name = name;
    return spec;
}

} // namespace gametest
