#pragma once

#include "brum/App.h"

#include <cstdint>
#include <string>
#include <vector>

// Stands in for the game's application until the game's shell exists: it
// fills the game's creation settings, runs the framework's frame and clears
// the screen each frame, and records what the framework tells it.
class DemoApplication : public brum::App
{
public:
    // frameLimit 0 runs until the program is closed; otherwise the
    // application stops after that many frames.
    explicit DemoApplication(std::int32_t frameLimit = 0);
    ~DemoApplication() override;

    // The game's factory: the first call creates the application, later
    // calls answer the same one.
    static brum::App* Create(int argc, char** argv);
    static DemoApplication* s_instance;
    // The frame limit of the next Create.
    static std::int32_t s_frameLimit;

    bool Init(CreationSettings& settings) override;
    void Update() override;
    bool OnEvent(const brum::CoreEvent& event) override;
    void OnPlatformPause(int state) override;
    void OnKeyboardText(const char* text) override;
    void OnKeyboardClosed() override;

    std::int32_t frames = 0;
    std::vector<int> eventKinds;
    std::vector<int> pauses;
    std::string keyboardText;
    std::int32_t keyboardClosed = 0;
    bool paused = false;

private:
    std::int32_t mFrameLimit;
};
