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
    // Without an App, or when it cannot start, no frame runs; an App that
    // failed to start is left as it is.
    if (app != nullptr && app->Start())
    {
        app->ClearScreen();
        app->Run();
        app->Destroy();
    }

    delete gGlobals;
    gGlobals = nullptr;
    return 0;
}

} // namespace brum
