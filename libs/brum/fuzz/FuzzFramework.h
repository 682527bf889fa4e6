#pragma once

#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"

namespace fuzz {

// What a fuzz target delivers events through: an event manager, an input
// manager and a running App on a 1280x720 window, with the App and the input
// manager registered as receivers. Made once and kept for the whole process.
struct Framework
{
    brum::EventManager* events;
    brum::InputManager* input;
    brum::App* app;
};

class FuzzApp : public brum::App
{
public:
    FuzzApp(brum::EventManager* events, brum::InputManager* input) : App(events, input, nullptr, nullptr)
    {
        mRunning = true;
    }
    bool OnEvent(const brum::CoreEvent&) override { return false; }
};

inline Framework& GetFramework()
{
    static Framework framework = [] {
        Framework made{new brum::EventManager(), new brum::InputManager(), nullptr};
        made.app = new FuzzApp(made.events, made.input);
        made.app->SetWindowSize(1280, 720);
        made.events->AddEventReceiver(made.app, 200);
        made.events->AddEventReceiver(made.input, 200);
        return made;
    }();
    return framework;
}

} // namespace fuzz
