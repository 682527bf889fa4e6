#pragma once

#include "brum/App.h"
#include "brum/ImplAppBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace brum {

class AppEventReceiver;

namespace platform {
class HomeLock;
class OffscreenPresenter;
class SdlEventSource;
class WindowSettings;
struct AlertDialog;
struct Folders;
} // namespace platform

// The platform half of the App on Linux: SDL2 for the window, events, text
// input, message boxes, locale and sensors; EGL and OpenGL ES from Mesa for
// rendering, into a window when a display exists and into an off-screen
// surface on the software rasteriser otherwise.
class App::Impl : public ImplAppBase
{
public:
    // Computes the folders (so the properties load from the home folder),
    // switches the framework console on when ARKWARDEN_CONSOLE=1 asks for it,
    // and builds the application event receiver, the first receiver of events.
    Impl();
    ~Impl() override;

    void SwapBuffers() override;
    bool Init(CreationSettings& settings) override;
    void Shutdown() override;
    void ShowKeyboard() override;
    void HideKeyboard() override;
    void SetTextInput(bool on) override;
    // SDL's relative mouse mode on the window; nothing off-screen.
    void SetRelativeMouse(bool on) override;
    // The window switched to full screen or back, as Alt+Enter does, and
    // the choice kept in the window settings; off-screen only kept, for the
    // window of the next run with a display.
    bool SetFullscreen(bool on) override;
    // SDL's touch devices of the direct kind (a touch screen; a touch pad
    // moves the pointer); none before the video subsystem is up.
    bool HasTouchScreen() const override;
    AppEventReceiver* GetAppEventReceiver() override { return mReceiver.get(); }
    // Another program held the home folder at start: this one plays on a
    // copy of it.
    bool PlaysWithoutSaving() const override { return !mHomeCopy.empty(); }
    // Undrawn frames are held back at the presented frames' pace: the
    // off-screen rate, the frame cap without vertical sync, the display's
    // refresh rate (at most the frame cap) with it; not at an off-screen rate
    // of 0 (frames as fast as they come).
    bool CanPaceUndrawnFrames() override;
    void PaceUndrawnFrame() override;
    // Off-screen, one frame in ARKWARDEN_HEADLESS_DRAW_EVERY; in a window,
    // every frame.
    bool ShowsNextFrame() override;
    // Set by SDL's events of input (keys, text, the mouse, touches, buttons)
    // and of the window, as they are queued.
    bool TakeRedrawRequest() override { return mRedrawAsked.exchange(false); }

    // Display, configuration, context, window and surface for OpenGL ES 1 or 2.
    bool InitGraphics(CreationSettings& settings, GraphicsContextInfo& record, int version);
    // The first configuration that fits the settings, or null.
    void* ChooseConfig(const CreationSettings& settings, void* display, const std::int32_t* attributes, int version);
    int GetWindowFormat(void* display, void* config);
    void CreateWindow(GraphicsContextInfo& record, const CreationSettings& settings, int version, void* display,
                      void* config);

    // What the configuration walk looks at.
    struct ConfigAttributes
    {
        std::int32_t surfaceType = 0;
        std::int32_t renderableType = 0;
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        std::int32_t alpha = 0;
        std::int32_t depth = 0;
        std::int32_t stencil = 0;
        std::int32_t samples = 0;
    };
    // Index of the chosen configuration, -1 for none. surfaceBit is the EGL
    // surface type needed (window or pbuffer). The colour sum must equal
    // colorBits; with widerColor a larger sum is taken when no exact one
    // exists (window systems whose windows are all 24 or 32 bits deep).
    // Samples: multisampling 0 prefers none, 1 needs two or more, any other
    // value four or more.
    static int PickConfig(const std::vector<ConfigAttributes>& configs, const CreationSettings& settings,
                          int version, std::int32_t surfaceBit, bool widerColor);
    // The pixel format number of a colour buffer size and alpha size.
    static int WindowFormat(std::int32_t bufferSize, std::int32_t alphaSize);
    // The loading text of a two-letter language code.
    static const char* LoadingText(const char* language);
    // True when rendering goes off-screen: ARKWARDEN_HEADLESS=1, or no
    // display to open a window on.
    static bool IsHeadless();
    // Whether the machine has a gyroscope sensor (the sensor service's
    // answer for the gyroscope type).
    static bool IsGyroscopeSupported();

    bool HasWindow() const { return mWindow != nullptr; }

    // The swap interval of a window: 1 (or more, when the game asks for
    // more) with vertical sync, 0 without, when the frame cap paces frames.
    static int SwapInterval(const platform::WindowSettings& window, int requested);
    // Frames a second of the frames left undrawn (0: none is held back, every
    // frame is drawn): off-screen the rate given (refresh: the
    // ARKWARDEN_HEADLESS_RATE), in a window without vertical sync the frame
    // cap, with it the display's refresh rate (refresh; 60 when the display
    // tells none) at most the frame cap.
    static int UndrawnFrameRate(bool headless, const platform::WindowSettings& window, int refresh);
    // Switches the window between windowed and full screen (Alt+Enter) and
    // keeps the choice in the window settings; false when SDL refuses.
    bool ToggleFullscreen();
    // A size change of the window (SDL's, width and height unused: the
    // window's size in pixels is read) or, off-screen, of the surface to
    // that size: the App's window size becomes the size drawn on, which
    // the engine's screen and viewport, the movies' stages and the mapping
    // of the pointer follow. A minimised window, a size an off-screen
    // surface cannot take or a surface EGL does not make keep the last size
    // (with a line said for the last two).
    void FollowSizeChange(std::int32_t width, std::int32_t height);

private:
    void DestroyGraphics(GraphicsContextInfo& record);
    bool CopyFolderPaths(const platform::Folders& folders);
    // Points the file locations at the folders.
    void ApplyFolders();
    // The home folder's lock taken, or, when another program holds it, the
    // home replaced by a copy of it that this program may write.
    void LockHome(platform::Folders& folders);
    // The window's size (unless it fills the screen) and full screen kept
    // in the settings file for the next run.
    void RememberWindow();
    // The same when the program ends through std::exit (the window closed,
    // SIGINT, SIGTERM), which does not go through Shutdown.
    static void RememberWindowAtExit();

    std::unique_ptr<AppEventReceiver> mReceiver;
    std::unique_ptr<platform::SdlEventSource> mEventSource;
    // Finishes and paces the frames: off-screen at ARKWARDEN_HEADLESS_RATE, in
    // a window without vertical sync at the settings' frame cap.
    std::unique_ptr<platform::OffscreenPresenter> mPresenter;
    // The pace of frames left undrawn in a window (off-screen, the
    // presenter's).
    std::unique_ptr<platform::OffscreenPresenter> mIdlePacer;
    // SDL's event watch: an event that may change the picture asks for a
    // drawn frame.
    static int WatchEvent(void* impl, SDL_Event* event);
    std::atomic<bool> mRedrawAsked{true};
    bool mWatching = false;
    bool mHeadless = true;
    bool mSdlStarted = false;
    bool mFoldersUsable = false;
    std::string mFolderError;
    std::string mFolderWarning;
    std::string mTempFolder;
    std::unique_ptr<platform::HomeLock> mHomeLock;
    // Set when another program plays on the home folder: that folder, and
    // the copy this program plays on without saving.
    std::string mSharedHome;
    std::string mHomeCopy;
    std::unique_ptr<platform::WindowSettings> mWindowSettings;
    void* mWindow = nullptr;    // SDL_Window
    void* mGyroscope = nullptr; // SDL_Sensor
    std::int32_t mWindowFormat = 0;
    // The off-screen surface's size at start (ARKWARDEN_HEADLESS_SIZE).
    int mSurfaceWidth = 1280;
    int mSurfaceHeight = 720;
};

// The display size found when the window was made (longer side first), and
// copies of it taken at start and after the window exists.
extern std::int32_t SCR_WIDTH;
extern std::int32_t SCR_HEIGHT;
extern std::int32_t screen_width;
extern std::int32_t screen_height;
// The loading text for the device's language.
extern const char* progress_message;
// The alert shown by ShowAlert (null once a step of it failed) and a second
// dialog kept for the game.
extern platform::AlertDialog* alert_dialog;
extern platform::AlertDialog* dialog;
// The window of the App (an SDL window; null off-screen).
extern void* pwin;

// A native message box with the button "CLOSE".
void ShowAlert(const char* title, const char* message);

} // namespace brum

// The folders the platform start-up chose; empty texts before it ran.
const char* BlackberryOS_GetDataFolder();
const char* BlackberryOS_GetHomeDataFolder();
