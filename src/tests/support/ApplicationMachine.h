#pragma once

// The game application over the level kit: resource 13546 (the application's
// state machine) and level resources served through the real resource index
// to an application whose device reads the kit's file system.

#include "shell/VantorelLogoState.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKit.h"
#include "support/MenuTestMovie.h"

#include "resources/CustomFileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

// The game's states in start-up order: logo, preloading, main menu, then
// loading and in-game back and forth, with the connection wait, briefing,
// debriefing and a plain state after them.
inline std::vector<StateSpec> StartUpMachine()
{
    using namespace cond;
    return {AppState(9, {to(var(-1), 1)}), AppState(5, {to(var(-1), 2)}), AppState(3, {to(var(-1), 3)}),
            AppState(4, {to(var(-1), 4)}), AppState(2, {to(var(394), 2), to(var(396), 3)}),
            AppState(6), AppState(7), AppState(8), AppState(1)};
}

// Resources, then an application reading them; Mount before Start.
class MachineKit
{
public:
    // The logo movie's video clip is there and shown: the logo state runs
    // until a test says it is finished.
    MachineKit() { resources.Set(VantorelLogoState::kLogoMovie, BuildMenuTestMovie({{}, {"mc_video"}, {}})); }
    MachineKit(const MachineKit&) = delete;
    MachineKit& operator=(const MachineKit&) = delete;
    ~MachineKit()
    {
        delete app;
        menus.reset();
    }

    void SetMachine(const std::vector<StateSpec>& states) { resources.Set(13546, BuildAutomaton(states)); }
    // Builds the application after the resources are mounted: its device
    // reads the kit's file system.
    TestApplication& Start()
    {
        resources.Mount();
        app = new TestApplication();
        app->device->UseFileSystem(&resources.FileSystem());
        // Held as Init holds it: resources are read through it.
        app->m_device = app->device;
        return *app;
    }
    // The machine bound to the kit's resource, as Init binds it.
    // Without a start-up of its own, a movie host without a screen plays
    // the states' movies.
    StateAutomat& Bind()
    {
        if (MenuManager::s_instance == nullptr)
            menus = std::make_unique<MenuManager>(nullptr, true);
        app->m_automat = new StateAutomat(app, nullptr);
        app->m_automat->InitFromResource(13546);
        return *app->m_automat;
    }

    StandinScope standins;
    LevelResources resources;
    TestApplication* app = nullptr;
    std::unique_ptr<MenuManager> menus;
};

} // namespace gametest
