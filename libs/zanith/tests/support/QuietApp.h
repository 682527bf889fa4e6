#pragma once

#include "brum/App.h"

namespace zanith {
namespace test {

// An application that handles no event: what engine tests need of the framework
// to start a device, a task manager or the console.
struct QuietApp : brum::App
{
    explicit QuietApp(brum::EventManager* events, brum::InputManager* input = nullptr, brum::Fs* fs = nullptr)
        : App(events, input, fs, nullptr)
    {
    }
    bool OnEvent(const brum::CoreEvent&) override { return false; }
};

} // namespace test
} // namespace zanith
