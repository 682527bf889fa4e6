#include "brum/Globals.h"

#include "brum/App.h"

namespace brum {

Globals* gGlobals = nullptr;

GlobalsBase::GlobalsBase() = default;

GlobalsBase::~GlobalsBase() = default;

Globals* GetGlobals()
{
    return gGlobals;
}

Globals* CreateGlobals()
{
    if (gGlobals == nullptr)
        gGlobals = new Globals();
    return gGlobals;
}

int Main(int argc, char** argv, AppFactory factory)
{
    gGlobals = new Globals();
    gGlobals->argc = argc;
    gGlobals->argv = argv;

    App* app = factory != nullptr ? factory(argc, argv) : nullptr;
    // Without an App, or when it cannot start, no frame runs and the process
    // ends with status 1, so that whoever started it sees the failure; an App
    // that failed to start is left as it is.
    const bool started = app != nullptr && app->Start();
    bool failed = !started;
    if (started)
    {
        app->ClearScreen();
        app->Run();
        failed = app->HasFailed();
        app->Destroy();
    }

    delete gGlobals;
    gGlobals = nullptr;
    return failed ? 1 : 0;
}

} // namespace brum
