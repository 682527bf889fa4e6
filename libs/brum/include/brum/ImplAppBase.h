#pragma once

#include "brum/App.h"

#include <cstdint>

namespace brum {

class AppEventReceiver;
class Macro;

// What the App forwards to its platform layer. The base answers as a platform
// without those services would; the platform layer overrides what it has.
class ImplAppBase
{
public:
    ImplAppBase() = default;
    // Deletes the auto-start macro.
    virtual ~ImplAppBase();

    ImplAppBase(const ImplAppBase&) = delete;
    ImplAppBase& operator=(const ImplAppBase&) = delete;

    virtual void SwapBuffers() {}
    virtual void Hook3(int, int) {}
    // Answers whether the platform took the orientation change.
    virtual bool SetOrientation(unsigned int) { return true; }
    virtual bool Hook5(int, int) { return true; }
    virtual bool Hook6(int, int) { return true; }
    virtual bool Hook7(int, int) { return true; }
    virtual bool Hook8(int, int, int) { return true; }
    virtual void Hook9(int, int) {}
    virtual bool Hook10(int, int) { return false; }
    virtual bool Hook11(int, int) { return false; }
    virtual const char* GetDeviceName() { return "UnimplementedName"; }
    virtual const char* GetDeviceManufacturer() { return "UnimplementedMan"; }
    virtual const char* GetFirmwareVersion() { return "UnimplementedFw"; }

    // The platform's start-up with the creation settings, which it completes
    // (screen size, orientations); false when the platform cannot run the
    // application. The base has nothing to bring up.
    virtual bool Init(App::CreationSettings& settings) { return true; }
    // The platform's teardown, the opposite of Init.
    virtual void Shutdown() {}
    // The platform's on-screen keyboard.
    virtual void ShowKeyboard() {}
    virtual void HideKeyboard() {}
    // The platform's text input (typed characters as text events), on while
    // a text field has the keyboard. The base has none.
    virtual void SetTextInput(bool) {}
    // Relative mouse mode: the cursor hidden and held in the window, the
    // mouse reporting motion only, for mouse look in play. The base has no
    // mouse to hold.
    virtual void SetRelativeMouse(bool) {}
    // Windowed or full screen, kept in the settings for the next run; false
    // when the window refused it. The base has no window and keeps nothing.
    virtual bool SetFullscreen(bool) { return false; }
    // Whether the platform can hold an undrawn frame back until the next
    // frame's turn (PaceUndrawnFrame), as a presented frame is held back by
    // the display's pace or the frame cap. The base has no pace to keep.
    virtual bool CanPaceUndrawnFrames() { return false; }
    // Waits as a presented frame would, for a frame the game left undrawn
    // (the last frame drawn still shows).
    virtual void PaceUndrawnFrame() {}
    // Whether the platform shows the frame about to be drawn; called once a
    // frame. One it does not show (a run without a display that draws only
    // some of its frames) the game steps and paces without drawing it. The
    // base shows every frame.
    virtual bool ShowsNextFrame() { return true; }
    // Whether the platform saw input, or its window shown, uncovered or
    // resized, since the last call: the next frame is then drawn. The base
    // sees none.
    virtual bool TakeRedrawRequest() { return false; }
    // Whether the machine has a touch screen to play on (a direct touch
    // device, not a touch pad). The base has none.
    virtual bool HasTouchScreen() const { return false; }
    // Whether nothing this run saves is kept (another program plays on the
    // same home folder), for the player to be told. The base keeps all.
    virtual bool PlaysWithoutSaving() const { return false; }
    // The receiver that keeps the session time accounting; null without one.
    virtual AppEventReceiver* GetAppEventReceiver() { return nullptr; }

    // The App this layer belongs to; the App sets it when it is built.
    App* GetOwner() const { return mOwner; }
    void SetOwner(App* owner) { mOwner = owner; }

    // The macro that plays from the start of the run (owned).
    Macro* GetAutoStartMacro() const { return mAutoStartMacro; }
    void SetAutoStartMacro(Macro* macro);
    // Called by the auto-start macro; nothing to do here.
    static bool EndOfAutoStartMacro(Macro* macro, int eventType, void* unused, void* userData);

private:
    App* mOwner = nullptr;
    Macro* mAutoStartMacro = nullptr;
};

} // namespace brum
