#pragma once

#include "brum/DebugDisplay.h"
#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "brum/PropertyMap.h"
#include "brum/SpinLock.h"
#include "brum/ThreadRegistry.h"

#include <cstdint>

namespace brum {

class App;

// The framework's one global object: it owns every framework service. The
// members are built in the order below and destroyed in reverse.
class GlobalsBase
{
public:
    GlobalsBase();
    virtual ~GlobalsBase();

    GlobalsBase(const GlobalsBase&) = delete;
    GlobalsBase& operator=(const GlobalsBase&) = delete;

    ThreadRegistry threadRegistry;
    PropertyMap propertyMap;
    DebugDisplay debugDisplay;
    Fs fs;
    InputManager inputManager;
    EventManager eventManager;
    App* app = nullptr;
    std::int32_t argc = 0;
    char** argv = nullptr;
    SpinLock lock;
};

class SpecificGlobals : public GlobalsBase
{
};

class Globals : public SpecificGlobals
{
};

extern Globals* gGlobals;
Globals* GetGlobals();
// Creates the global object when there is none yet.
Globals* CreateGlobals();

// The game's factory: the one application object, or null.
using AppFactory = App* (*)(int argc, char** argv);

// The process: globals, the application from the factory, its start, the
// first cleared frames, the frame loop and the teardown. Answers the exit
// status: 0 after a run, 1 when there was no App or it could not start.
int Main(int argc, char** argv, AppFactory factory);

} // namespace brum
