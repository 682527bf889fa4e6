// The demo program with a button in its engine device's GUI environment,
// clicked through the window system: SDL's mouse moved onto the button and
// its left button pressed and let go reach the framework's mouse through the
// platform layer's event pump, the environment turns them into a click, and
// the application's receiver hears of it.

#include "DemoApplication.h"
#include "EGLTestContext.h"
#include "SdlEventSource.h"

#include "brum/Globals.h"
#include "brum/InputManager.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/CGUIEvent.h"
#include "support/ProgramFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t FrameLimit = 600;

// SDL's mouse buttons are the framework's mouse's while the mouse looks
// around; without a window the program's own pump cannot enter that mode, so
// the run reads SDL through a pump of its own in that mode.
struct ButtonClickDemo : DemoApplication
{
    ButtonClickDemo() : DemoApplication(FrameLimit) {}
    ~ButtonClickDemo() override
    {
        sClicks = clicks;
        sFrames = frames;
        button.reset();
    }

    void Update() override
    {
        DemoApplication::Update();
        brum::InputManager* input = GetInputManager();
        if (frames == 1 && device && device->getGUIEnvironment() && input) {
            button = device->getGUIEnvironment()->addButton(zanith::core::recti(40, 20, 140, 50), nullptr, 7, L"OK");
            pump = std::make_unique<brum::platform::SdlEventSource>();
            pump->SetDevices(input->GetKeyboard(0), input->GetMouse(0));
            pump->SetRelativeMouse(true);
            input->SetPlatformEventSource(pump.get());
            SDL_Event sdl = {};
            sdl.type = SDL_MOUSEMOTION;
            sdl.motion.xrel = 60;
            sdl.motion.yrel = 30;
            SDL_PushEvent(&sdl);
            for (const std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                sdl = {};
                sdl.type = type;
                sdl.button.button = SDL_BUTTON_LEFT;
                sdl.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                SDL_PushEvent(&sdl);
            }
        }
        if (clicks > 0 && input) {
            input->SetPlatformEventSource(nullptr);
            Stop();
        }
    }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (const zanith::gui::CGUIEvent* gui = zanith::gui::CGUIEvent::from(event))
            if (gui->EventType == zanith::gui::EGET_BUTTON_CLICKED && gui->Caller == button.get())
                ++clicks;
        return DemoApplication::OnEvent(event);
    }

    zanith::gui::IGUIButtonPtr button;
    std::unique_ptr<brum::platform::SdlEventSource> pump;
    int clicks = 0;
    static int sClicks;
    static int sFrames;
};
int ButtonClickDemo::sClicks = 0;
int ButtonClickDemo::sFrames = 0;

TEST(EngineGuiClick, AButtonClickedThroughSDLsMouseReachesTheApplicationAsAButtonClick)
{
    const std::string root = gametest::MakeProgramFolder("arkwarden-gui-click");
    ASSERT_FALSE(root.empty());
    setenv("ARKWARDEN_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;

    char program[] = "arkwarden";
    char* argv[] = {program, nullptr};
    ButtonClickDemo::sClicks = 0;
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, [](int, char**) -> brum::App* { return new ButtonClickDemo(); });
    testing::internal::GetCapturedStdout();
    gametest::RemoveProgramFolder(root);

    EXPECT_EQ(0, status);
    EXPECT_EQ(1, ButtonClickDemo::sClicks);
    EXPECT_LT(ButtonClickDemo::sFrames, FrameLimit) << "the run ended at its frame limit, not at the click";
}

} // namespace
