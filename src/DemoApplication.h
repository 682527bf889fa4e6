#pragma once

#include "DemoScene.h"
#include "brum/App.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/IDevice.h"
#include "zanith/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The engine's demo scene as an application of its own, with the game's
// creation settings: it runs the framework's frame, clears the screen and
// steps and draws the demo scene each frame (a textured cube lit by one
// light, turning slowly) with the engine's GUI over it, and records what the
// framework tells it. The framework's process tests run it; the program runs
// the game's Application.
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

    // The engine device, created on the first frame and run at the start of
    // every frame.
    boost::intrusive_ptr<zanith::IDevice> device;
    std::int32_t frames = 0;
    std::vector<int> eventKinds;
    std::vector<int> pauses;
    std::string keyboardText;
    std::int32_t keyboardClosed = 0;
    bool paused = false;
    // The centre pixel of the last frame drawn (RGBA).
    std::uint8_t centrePixel[4] = {};
    // With keepFrame set, the whole last frame drawn: RGBA rows from the
    // bottom of the screen up, width × height × 4 bytes.
    bool keepFrame = false;
    std::vector<std::uint8_t> frame;

protected:
    // The GUI pass of the frame, after the scene.
    virtual void drawGUI();

private:
    void drawScene();

    DemoScene m_scene;

    std::int32_t mFrameLimit;
};
