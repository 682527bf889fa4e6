#include "platform/AppImpl.h"

#include "AlertDialog.h"
#include "Folders.h"
#include "HomeLock.h"
#include "OffscreenPresenter.h"
#include "SdlEventSource.h"
#include "WindowSettings.h"

#include "brum/AppEventReceiver.h"
#include "brum/Console.h"
#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/Globals.h"
#include "brum/InputManager.h"
#include "brum/PropertyMap.h"
#include "brum/ios.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brum {

std::int32_t SCR_WIDTH = 0;
std::int32_t SCR_HEIGHT = 0;
std::int32_t screen_width = 0;
std::int32_t screen_height = 0;
const char* progress_message = "Now Loading...";
platform::AlertDialog* alert_dialog = nullptr;
platform::AlertDialog* dialog = nullptr;
void* pwin = nullptr;

namespace {

constexpr std::size_t kFolderBufferSize = 1024;
char gDataFolder[kFolderBufferSize] = "";
char gHomeDataFolder[kFolderBufferSize] = "";

// A start-up step on the framework console (silent unless it is switched
// on). The steps' texts begin their line, so each also ends it: what the next
// writer prints starts a line of its own.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VPrint(format, arguments);
    va_end(arguments);
    const std::size_t length = std::strlen(format);
    if (length == 0 || format[length - 1] != '\n')
        Print("\n");
}

// A start-up failure: on the console like every step, and on standard error
// for whoever started the process, as one line (the console's own line breaks
// before it left out).
void SayFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SayFailure(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    VPrintln(format, arguments);
    char line[1024];
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    va_end(arguments);
    const char* text = line;
    while (*text == '\n')
        ++text;
    std::fprintf(stderr, "%s\n", text);
}

void CopyFolder(char (&buffer)[kFolderBufferSize], const std::string& path)
{
    std::snprintf(buffer, sizeof(buffer), "%s", path.c_str());
}

bool IsEnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0;
}

// The program's window, whose size and full screen are kept when the program
// ends through std::exit; null once its App has shut down.
App::Impl* gWindowOwner = nullptr;

// The copy of the home folder a program plays on when another holds the
// home: dropped when the App goes, or at exit when the program ends through
// std::exit without destroying it.
std::string gHomeCopy;

void DropHomeCopy()
{
    platform::RemoveHomeCopy(gHomeCopy);
    gHomeCopy.clear();
}

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

} // namespace

App::Impl::Impl()
{
    const char* console = std::getenv("ARKWARDEN_CONSOLE");
    if (console != nullptr && std::strcmp(console, "1") == 0)
        SetOutputDebugString(true);
    platform::Folders folders;
    mFoldersUsable = platform::ResolveFolders(platform::ReadFolderEnvironment(), folders, mFolderError);
    mFolderWarning = folders.dataWarning;
    if (mFoldersUsable)
        LockHome(folders);
    if (mFoldersUsable)
    {
        if (CopyFolderPaths(folders))
            ApplyFolders();
        else
            mFoldersUsable = false;
    }
    mReceiver.reset(new AppEventReceiver(nullptr, gGlobals != nullptr ? &gGlobals->eventManager : nullptr));
    mWindowSettings.reset(new platform::WindowSettings());
}

App::Impl::~Impl()
{
    if (gWindowOwner == this)
        gWindowOwner = nullptr;
    mReceiver.reset();
    if (!mHomeCopy.empty() && mHomeCopy == gHomeCopy)
        DropHomeCopy();
}

void App::Impl::LockHome(platform::Folders& folders)
{
    mHomeLock.reset(new platform::HomeLock());
    std::string holder;
    std::string why;
    const platform::HomeLock::Result taken = mHomeLock->Take(folders.home, holder, why);
    const auto warn = [this](const std::string& text) {
        mFolderWarning += (mFolderWarning.empty() ? "" : "; ") + text;
    };
    if (taken == platform::HomeLock::Result::kFailed)
    {
        // Not known to be shared: the program plays on it as before.
        warn("the home folder's lock cannot be taken: " + why);
        return;
    }
    if (taken == platform::HomeLock::Result::kTaken)
    {
        if (!why.empty())
            warn(why);
        return;
    }
    std::string copy;
    std::string error;
    mSharedHome = folders.home + (holder.empty() ? "" : " (process " + holder + ")");
    if (!platform::CopyHome(folders.home, folders.temp, copy, error))
    {
        mFoldersUsable = false;
        mFolderError = "another arkwarden plays on the home folder " + mSharedHome + ", and " + error;
        return;
    }
    mHomeCopy = copy;
    folders.home = copy;
    static const bool dropAtExit = std::atexit(&DropHomeCopy) == 0;
    (void)dropAtExit;
    DropHomeCopy();
    gHomeCopy = copy;
}

bool App::Impl::CopyFolderPaths(const platform::Folders& folders)
{
    if (folders.data.size() >= kFolderBufferSize || folders.home.size() >= kFolderBufferSize ||
        folders.temp.size() >= kFolderBufferSize)
    {
        mFolderError = "a folder path is longer than 1023 characters";
        return false;
    }
    CopyFolder(gDataFolder, folders.data);
    CopyFolder(gHomeDataFolder, folders.home);
    mTempFolder = folders.temp;
    return true;
}

void App::Impl::ApplyFolders()
{
    if (Fs::sFs != nullptr)
    {
        Fs::sFs->SetLocationPath(ios::LOC_HOME, gHomeDataFolder);
        Fs::sFs->SetLocationPath(ios::LOC_DATA, gDataFolder);
        Fs::sFs->SetLocationPath(ios::LOC_TEMP, mTempFolder.c_str());
    }
    // Files in the home folder stand in for data files of the same name.
    fs::SetUsingAlternateDataDirs(true);
    fs::SetAlternateDataDir(0, gHomeDataFolder);
}

void App::Impl::SwapBuffers()
{
    App* owner = GetOwner();
    if (owner == nullptr || !owner->GetCreationSettings().presentOnSwap)
        return;
    GraphicsContextInfo& record = owner->GetGraphicsContextInfo();
    if (mPresenter)
        mPresenter->Present(record.display, record.surface);
    else
        eglSwapBuffers(record.display, record.surface);
}

bool App::Impl::CanPaceUndrawnFrames()
{
    if (mHeadless)
        return mPresenter != nullptr && mPresenter->GetRate() > 0;
    return mIdlePacer != nullptr;
}

void App::Impl::PaceUndrawnFrame()
{
    if (mHeadless && mPresenter)
        mPresenter->Wait();
    else if (mIdlePacer)
        mIdlePacer->Wait();
}

bool App::Impl::ShowsNextFrame()
{
    return !mHeadless || mPresenter == nullptr || mPresenter->TakeDrawTurn();
}

int App::Impl::WatchEvent(void* impl, SDL_Event* event)
{
    switch (event->type)
    {
    case SDL_WINDOWEVENT:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        static_cast<Impl*>(impl)->mRedrawAsked = true;
        break;
    default:
        break;
    }
    return 1;
}

bool App::Impl::HasTouchScreen() const
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT)
            return true;
    return false;
}

bool App::Impl::IsGyroscopeSupported()
{
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        return false;
    bool supported = false;
    for (int i = 0; i < SDL_NumSensors() && !supported; ++i)
        supported = SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO;
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    // A game controller with a gyroscope serves as well.
    if (!supported && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    {
        for (int i = 0; i < SDL_NumJoysticks() && !supported; ++i)
        {
            if (!SDL_IsGameController(i))
                continue;
            if (SDL_GameController* controller = SDL_GameControllerOpen(i))
            {
                supported = SDL_GameControllerHasSensor(controller, SDL_SENSOR_GYRO) == SDL_TRUE;
                SDL_GameControllerClose(controller);
            }
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    return supported;
}

bool App::Impl::IsHeadless()
{
    const char* headless = std::getenv("ARKWARDEN_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "1") == 0)
        return true;
    // Windows are made on X11 (XWayland included).
    return !IsEnvironmentSet("DISPLAY");
}

bool App::Impl::Init(CreationSettings& settings)
{
    App* owner = GetOwner();
    if (owner == nullptr)
        return false;
    mReceiver->app = owner;
    if (PropertyMap::sThis != nullptr)
        mWindowSettings->Read(*PropertyMap::sThis);

    Say("\nENTER APP::IMPL::INIT BEFORE BPS INITIALIZE");
    Say("\nENTER APP::IMPL::INIT BPS INITIALIZE ()");
    mHeadless = IsHeadless();
    if (!mHeadless)
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Say("\nNo window: %s", SDL_GetError());
            mHeadless = true;
        }
    }
    if (mHeadless)
    {
        std::string why;
        if (!platform::OffscreenPresenter::ReadSize(std::getenv("ARKWARDEN_HEADLESS_SIZE"), mSurfaceWidth,
                                                    mSurfaceHeight, why))
            SayFailure("\nWarning: ARKWARDEN_HEADLESS_SIZE %s: %d x %d", why.c_str(), mSurfaceWidth, mSurfaceHeight);
    }
    // Events (with the exit request on SIGINT and SIGTERM) and sensors work
    // without a display.
    mSdlStarted = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_SENSOR) == 0;
    if (mSdlStarted)
    {
        SDL_AddEventWatch(&Impl::WatchEvent, this);
        mWatching = true;
    }
    // Game controllers are optional: their motion sensors stand in for a
    // device's (the controllers present are announced as plugged in).
    if (mSdlStarted && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Say("\nNo game controllers: %s", SDL_GetError());

    Say("ENTER APP::IMPL::INIT before create context\n");
    Say("\nENTER APP::IMPL::INIT context created");

    GraphicsContextInfo& record = owner->GetGraphicsContextInfo();
    bool graphics = false;
    if ((settings.glVersions & 2u) != 0)
        graphics = InitGraphics(settings, record, 2);
    if (!graphics && (settings.glVersions & 1u) != 0)
        graphics = InitGraphics(settings, record, 1);
    if (!graphics)
    {
        SayFailure("\nENTER APP::IMPL::INIT RETURN as FALSE");
        return false;
    }
    int refresh = 0;
    if (mHeadless)
    {
        int rate = platform::OffscreenPresenter::kDefaultRate;
        std::string why;
        if (!platform::OffscreenPresenter::ReadRate(std::getenv("ARKWARDEN_HEADLESS_RATE"), rate, why))
            SayFailure("\nWarning: ARKWARDEN_HEADLESS_RATE %s: %d frames a second", why.c_str(), rate);
        mPresenter.reset(new platform::OffscreenPresenter(rate));
        refresh = rate;
        int every = 1;
        if (!platform::OffscreenPresenter::ReadDrawEvery(std::getenv("ARKWARDEN_HEADLESS_DRAW_EVERY"), every, why))
            SayFailure("\nWarning: ARKWARDEN_HEADLESS_DRAW_EVERY %s: every frame drawn", why.c_str());
        mPresenter->SetDrawEvery(every);
    }
    else if (!mWindowSettings->vsync)
    {
        // Without vertical sync nothing waits for the display: the frame cap
        // paces the frames, or the loop would spin the GPU and a core.
        mPresenter.reset(new platform::OffscreenPresenter(mWindowSettings->frameCap));
    }
    else
    {
        // A display that ignores the swap interval (a virtual one, a
        // software rasteriser's) does not pace the swaps either: the frame
        // cap holds them back then, and lets a real vertical sync pace them
        // alone (a display faster than the cap keeps its own rate).
        SDL_DisplayMode mode;
        if (mWindow != nullptr && SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(mWindow), &mode) == 0)
            refresh = mode.refresh_rate;
        const int cap = refresh > mWindowSettings->frameCap ? refresh : mWindowSettings->frameCap;
        mPresenter.reset(new platform::OffscreenPresenter(cap, false));
    }
    // Off-screen, an undrawn frame keeps the presenter's own schedule
    // (PaceUndrawnFrame), so that frames drawn and undrawn in turn
    // (ARKWARDEN_HEADLESS_DRAW_EVERY) still come at its rate.
    const int idleRate = UndrawnFrameRate(mHeadless, *mWindowSettings, refresh);
    if (!mHeadless && idleRate > 0)
        mIdlePacer.reset(new platform::OffscreenPresenter(idleRate));
    // Kept in the file from the start, so that a run that ends early keeps
    // them too.
    if (PropertyMap::sThis != nullptr && mWindow != nullptr)
        mWindowSettings->Write(*PropertyMap::sThis);

    Say("\nENTER APP::IMPL::INIT before getFS()");
    if (!mFoldersUsable)
    {
        SayFailure("\nNo usable folder: %s", mFolderError.c_str());
        Say("\nENTER APP::IMPL::INIT RETURN as FALSE");
        // A player who started the program from a desktop sees no standard
        // error: the window's display says it too.
        platform::AlertDialog alert;
        const std::string message = "No usable folder: " + mFolderError;
        if (alert.AddButton("CLOSE", "OK") && alert.SetTitle(settings.appName) && alert.SetMessage(message.c_str()))
            alert.Show(mWindow);
        return false;
    }
    // Kept again however the run ends, in the home folder it plays on.
    if (mWindow != nullptr)
    {
        static const bool rememberAtExit = std::atexit(&Impl::RememberWindowAtExit) == 0;
        (void)rememberAtExit;
        gWindowOwner = this;
    }
    Say("\nENTER APP::IMPL::INIT appPath= %s", gHomeDataFolder);
    Say("\nENTER APP::IMPL::INIT appPath= %s", gDataFolder);
    // Not a failure yet, but whoever started the process hears of it.
    if (!mFolderWarning.empty())
        SayFailure("\nWarning: %s", mFolderWarning.c_str());
    if (!mHomeCopy.empty())
        SayFailure("\nAnother arkwarden plays on the home folder %s: this one plays without saving (on a copy of "
                   "it, %s, dropped when it ends)",
                   mSharedHome.c_str(), mHomeCopy.c_str());
    ApplyFolders();

    Say("\nENTER APP::IMPL::INIT navigation, screen and orientation request events");
    mEventSource.reset(new platform::SdlEventSource());
    mEventSource->SetFullscreenToggle([this]() { return ToggleFullscreen(); });
    mEventSource->SetSizeChange([this](std::int32_t width, std::int32_t height) { FollowSizeChange(width, height); });
    if (InputManager* input = owner->GetInputManager())
    {
        // Play's keys and mouse motion go to the framework's devices.
        mEventSource->SetDevices(input->GetKeyboard(0), input->GetMouse(0));
        input->SetPlatformEventSource(mEventSource.get());
    }

    // A desktop without motion sensors is the usual case, not a fault: the
    // sensors' absence goes unsaid, and play reads the mouse and keys instead.
    // The accelerometer is read by the input layer's own reader.
    for (int i = 0; mSdlStarted && i < SDL_NumSensors() && mGyroscope == nullptr; ++i)
    {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO)
            mGyroscope = SDL_SensorOpen(i);
    }

    screen_width = SCR_WIDTH;
    screen_height = SCR_HEIGHT;
    Say("\nWIDTH 1= %i", screen_width);
    Say("\nHEIGHT 1= %i", screen_height);
    settings.width = static_cast<std::uint32_t>(screen_width);
    settings.height = static_cast<std::uint32_t>(screen_height);
    ViewInfo& view = owner->GetViewInfo();
    view.width = screen_width;
    view.height = screen_height;
    view.scale = 1.0f;
    owner->SetWindowSize(screen_width, screen_height);
    if (settings.allowedOrientations == 0)
        settings.allowedOrientations = 15;

    // Dialogs: the alert with its one button, and a second one for the game.
    alert_dialog = new platform::AlertDialog();
    if (!alert_dialog->AddButton("CLOSE", "OK"))
    {
        delete alert_dialog;
        alert_dialog = nullptr;
        return true;
    }
    dialog = new platform::AlertDialog();

    const SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr || locales[0].language == nullptr)
    {
        SDL_free(const_cast<SDL_Locale*>(locales));
        return true;
    }
    progress_message = LoadingText(locales[0].language);
    Say("\n\n Result = %i, LANGUAGE = %s, COUNTRY = %s", 0, locales[0].language,
          locales[0].country != nullptr ? locales[0].country : "");
    SDL_free(const_cast<SDL_Locale*>(locales));
    return true;
}

bool App::Impl::InitGraphics(CreationSettings& settings, GraphicsContextInfo& record, int version)
{
    EGLDisplay display = mHeadless
                             ? eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        record.display = record.surface = record.context = nullptr;
        eglReleaseThread();
        return false;
    }
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    if (eglInitialize(display, nullptr, nullptr) == EGL_TRUE)
    {
        // Mesa's configurations are all natively renderable, so the list
        // leaves that attribute to EGL's default instead of asking for false.
        const bool small = settings.colorBits <= 16;
        const EGLint attributes[] = {
            EGL_SURFACE_TYPE,
            mHeadless ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
            EGL_RENDERABLE_TYPE,
            version == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
            EGL_DEPTH_SIZE,
            settings.depthBits,
            EGL_RED_SIZE,
            small ? 5 : 8,
            EGL_GREEN_SIZE,
            small ? 6 : 8,
            EGL_BLUE_SIZE,
            small ? 5 : 8,
            EGL_ALPHA_SIZE,
            settings.colorBits <= 24 ? 0 : 8,
            EGL_SAMPLES,
            settings.multisampling == 0 ? 0 : settings.multisampling == 1 ? 2 : 4,
            EGL_NONE,
        };
        record.configAttributes = attributes;
        EGLConfig config = ChooseConfig(settings, display, attributes, version);
        record.configAttributes = nullptr;
        if (config == nullptr)
        {
            eglTerminate(display);
            return false;
        }
        if (eglBindAPI(EGL_OPENGL_ES_API) == EGL_TRUE)
        {
            const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
            record.contextAttributes = contextAttributes;
            context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
            record.contextAttributes = nullptr;
        }
        CreateWindow(record, settings, version, display, config);
        if (mHeadless)
        {
            const EGLint size[] = {EGL_WIDTH, SCR_WIDTH, EGL_HEIGHT, SCR_HEIGHT, EGL_NONE};
            surface = eglCreatePbufferSurface(display, config, size);
        }
        else if (mWindow != nullptr)
        {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(mWindow), &info) == SDL_TRUE &&
                info.subsystem == SDL_SYSWM_X11)
                surface = eglCreateWindowSurface(display, config,
                                                 static_cast<EGLNativeWindowType>(info.info.x11.window), nullptr);
        }
        if (context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE &&
            eglMakeCurrent(display, surface, surface, context) == EGL_TRUE)
        {
            record.context = context;
            record.surface = surface;
            record.config = config;
            record.display = display;
            eglSwapInterval(display, mHeadless ? settings.swapInterval
                                               : SwapInterval(*mWindowSettings, settings.swapInterval));
            return true;
        }
    }
    // Teardown of whatever exists.
    record.display = display;
    record.surface = surface;
    record.context = context;
    DestroyGraphics(record);
    return false;
}

void App::Impl::DestroyGraphics(GraphicsContextInfo& record)
{
    if (record.display != nullptr)
    {
        eglMakeCurrent(record.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (record.surface != nullptr)
            eglDestroySurface(record.display, record.surface);
        if (record.context != nullptr)
            eglDestroyContext(record.display, record.context);
        eglTerminate(record.display);
    }
    record.display = record.surface = record.context = record.config = nullptr;
    eglReleaseThread();
    if (mWindow != nullptr)
    {
        SDL_DestroyWindow(static_cast<SDL_Window*>(mWindow));
        mWindow = nullptr;
        pwin = nullptr;
        record.window = nullptr;
    }
}

void* App::Impl::ChooseConfig(const CreationSettings& settings, void* display, const std::int32_t* attributes,
                              int version)
{
    // Room for every configuration of the display: asking EGL for the count
    // of matches alone is not answered by every implementation.
    EGLint count = 0;
    eglGetConfigs(display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count > 0 ? count : 0));
    if (eglChooseConfig(display, attributes, configs.data(), count, &count) != EGL_TRUE)
    {
        Println("Error in eglGetConfigs");
        std::fprintf(stderr, "Error in eglGetConfigs\n");
        return nullptr;
    }
    configs.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    std::vector<ConfigAttributes> described;
    for (EGLConfig config : configs)
    {
        ConfigAttributes a;
        a.surfaceType = Attribute(display, config, EGL_SURFACE_TYPE);
        a.renderableType = Attribute(display, config, EGL_RENDERABLE_TYPE);
        a.red = Attribute(display, config, EGL_RED_SIZE);
        a.green = Attribute(display, config, EGL_GREEN_SIZE);
        a.blue = Attribute(display, config, EGL_BLUE_SIZE);
        a.alpha = Attribute(display, config, EGL_ALPHA_SIZE);
        a.depth = Attribute(display, config, EGL_DEPTH_SIZE);
        a.stencil = Attribute(display, config, EGL_STENCIL_SIZE);
        a.samples = Attribute(display, config, EGL_SAMPLES);
        described.push_back(a);
    }
    const int index = PickConfig(described, settings, version, mHeadless ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
                                 !mHeadless);
    return index < 0 ? nullptr : configs[static_cast<std::size_t>(index)];
}

int App::Impl::PickConfig(const std::vector<ConfigAttributes>& configs, const CreationSettings& settings,
                          int version, std::int32_t surfaceBit, bool widerColor)
{
    const std::int32_t renderable = version == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT;
    const std::int32_t minimumSamples =
        settings.multisampling == 0 ? 0 : settings.multisampling == 1 ? 2 : 4;
    int best = -1;
    int bestRank = 0;
    for (std::size_t i = 0; i < configs.size(); ++i)
    {
        const ConfigAttributes& c = configs[i];
        if ((c.surfaceType & surfaceBit) == 0 || (c.renderableType & renderable) == 0)
            continue;
        if (c.depth < settings.depthBits || (settings.stencil && c.stencil == 0))
            continue;
        if (c.samples < minimumSamples)
            continue;
        const std::int32_t sum = c.red + c.green + c.blue + c.alpha;
        if (sum < settings.colorBits || (sum > settings.colorBits && !widerColor))
            continue;
        // Lower is better: the exact colour sum first, then the fewest extra
        // bits; without multisampling, configurations without samples first.
        const int rank = (sum - settings.colorBits) * 2 + (settings.multisampling == 0 && c.samples != 0 ? 1 : 0);
        if (best < 0 || rank < bestRank)
        {
            best = static_cast<int>(i);
            bestRank = rank;
        }
    }
    return best;
}

int App::Impl::WindowFormat(std::int32_t bufferSize, std::int32_t alphaSize)
{
    switch (bufferSize)
    {
    case 24:
        return 7;
    case 32:
        return 8;
    case 16:
        switch (alphaSize)
        {
        case 1:
            return 4;
        case 4:
            return 2;
        default:
            return 6;
        }
    default:
        return 1;
    }
}

int App::Impl::GetWindowFormat(void* display, void* config)
{
    return WindowFormat(Attribute(display, config, EGL_BUFFER_SIZE), Attribute(display, config, EGL_ALPHA_SIZE));
}

void App::Impl::CreateWindow(GraphicsContextInfo& record, const CreationSettings& settings, int version,
                             void* display, void* config)
{
    std::int32_t width = mSurfaceWidth;
    std::int32_t height = mSurfaceHeight;
    if (!mHeadless && mWindow == nullptr)
    {
        width = mWindowSettings->width;
        height = mWindowSettings->height;
        // The window fits the desktop it opens on.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        {
            if (width > usable.w)
                width = usable.w;
            if (height > usable.h)
                height = usable.h;
        }
        // Full screen switches the display to the window's size, so that the
        // picture keeps the size the game lays out for.
        const Uint32 fullscreen = mWindowSettings->fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN) : 0u;
        // The player may size the window: the picture and the pointer follow
        // its drawable size (FollowSizeChange).
        const Uint32 flags = static_cast<Uint32>(SDL_WINDOW_SHOWN) | static_cast<Uint32>(SDL_WINDOW_RESIZABLE) |
                             fullscreen;
        // A program that plays without saving says so on its window too.
        const std::string title = std::string(settings.appName) +
                                  (mHomeCopy.empty() ? "" : " - another copy plays on this home: nothing is saved");
        mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags);
        if (mWindow == nullptr)
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        else
            SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(mWindow), &width, &height);
    }
    // The window's own shape, taller than wide too.
    SCR_WIDTH = width;
    SCR_HEIGHT = height;
    Say("\nWIDTH = %i", SCR_WIDTH);
    Say("\nHEIGHT = %i", SCR_HEIGHT);
    mWindowFormat = GetWindowFormat(display, config);
    pwin = mWindow;
    record.window = mWindow;
}

int App::Impl::UndrawnFrameRate(bool headless, const platform::WindowSettings& window, int refresh)
{
    if (headless)
        return refresh;
    if (!window.vsync)
        return window.frameCap;
    const int rate = refresh > 0 ? refresh : platform::OffscreenPresenter::kDefaultRate;
    return rate < window.frameCap ? rate : window.frameCap;
}

void App::Impl::FollowSizeChange(std::int32_t width, std::int32_t height)
{
    App* owner = GetOwner();
    if (owner == nullptr)
        return;
    GraphicsContextInfo& record = owner->GetGraphicsContextInfo();
    std::int32_t oldWidth = 0;
    std::int32_t oldHeight = 0;
    owner->GetWindowSize(oldWidth, oldHeight);
    if (mWindow != nullptr)
    {
        // The window's surface follows the window by itself; what is drawn
        // on is its size in pixels.
        SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(mWindow), &width, &height);
    }
    else if (width == oldWidth && height == oldHeight)
    {
        return;
    }
    else if (record.display != nullptr && record.config != nullptr && record.context != nullptr)
    {
        // Off-screen, the surface is made again at the size asked for.
        if (!platform::OffscreenPresenter::IsSurfaceSize(width, height))
        {
            Println("Off-screen surface size %d x %d refused: each must be from %d to %d", width, height,
                    platform::OffscreenPresenter::kMinimumSize, platform::OffscreenPresenter::kMaximumSize);
            return;
        }
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(record.display, record.config, size);
        if (surface == EGL_NO_SURFACE ||
            eglMakeCurrent(record.display, surface, surface, record.context) != EGL_TRUE)
        {
            Println("Off-screen surface of %d x %d not made (EGL error 0x%x): the frame keeps its size", width,
                    height, static_cast<unsigned>(eglGetError()));
            if (surface != EGL_NO_SURFACE)
                eglDestroySurface(record.display, surface);
            eglMakeCurrent(record.display, record.surface, record.surface, record.context);
            return;
        }
        eglDestroySurface(record.display, record.surface);
        record.surface = surface;
    }
    // A minimised window has no size to draw on: the last one stays.
    if (width <= 0 || height <= 0 || (width == oldWidth && height == oldHeight))
        return;
    Println("Drawable size %d x %d", width, height);
    // The one size the engine's screen, the movies' stages and the pointer
    // all follow.
    screen_width = width;
    screen_height = height;
    ViewInfo& view = owner->GetViewInfo();
    view.width = width;
    view.height = height;
    owner->SetWindowSize(width, height);
}

int App::Impl::SwapInterval(const platform::WindowSettings& window, int requested)
{
    if (!window.vsync)
        return 0;
    return requested > 1 ? requested : 1;
}

bool App::Impl::ToggleFullscreen()
{
    if (mWindow == nullptr)
        return false;
    return SetFullscreen(!mWindowSettings->fullscreen);
}

bool App::Impl::SetFullscreen(bool on)
{
    if (SDL_Window* window = static_cast<SDL_Window*>(mWindow))
    {
        // The window's size before it takes the screen is the size it comes
        // back to (and the next run's).
        if (on && !mWindowSettings->fullscreen)
        {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(window, &width, &height);
            if (width >= platform::WindowSettings::kMinimumSize && height >= platform::WindowSettings::kMinimumSize)
            {
                mWindowSettings->width = width;
                mWindowSettings->height = height;
            }
        }
        if (SDL_SetWindowFullscreen(window, on ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN) : 0u) != 0)
        {
            Println("Full screen %s refused: %s", on ? "on" : "off", SDL_GetError());
            return false;
        }
        // A display without a window manager leaves the window at the
        // screen's size: it is given its own again.
        if (!on)
            SDL_SetWindowSize(window, mWindowSettings->width, mWindowSettings->height);
    }
    mWindowSettings->fullscreen = on;
    if (PropertyMap::sThis != nullptr)
        mWindowSettings->Write(*PropertyMap::sThis);
    return true;
}

void App::Impl::RememberWindow()
{
    if (mWindow == nullptr)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(mWindow), &width, &height);
    if (width >= platform::WindowSettings::kMinimumSize && height >= platform::WindowSettings::kMinimumSize &&
        !mWindowSettings->fullscreen)
    {
        mWindowSettings->width = width;
        mWindowSettings->height = height;
    }
    if (PropertyMap::sThis != nullptr)
        mWindowSettings->Write(*PropertyMap::sThis);
}

void App::Impl::RememberWindowAtExit()
{
    if (gWindowOwner != nullptr)
        gWindowOwner->RememberWindow();
}

void App::Impl::Shutdown()
{
    // The window's size is remembered for the next run.
    RememberWindow();
    if (gWindowOwner == this)
        gWindowOwner = nullptr;
    if (App* owner = GetOwner())
    {
        if (InputManager* input = owner->GetInputManager())
            input->SetPlatformEventSource(nullptr);
        DestroyGraphics(owner->GetGraphicsContextInfo());
    }
    mPresenter.reset();
    mIdlePacer.reset();
    if (mWatching)
        SDL_DelEventWatch(&Impl::WatchEvent, this);
    mWatching = false;
    mEventSource.reset();
    if (mGyroscope != nullptr)
    {
        SDL_SensorClose(static_cast<SDL_Sensor*>(mGyroscope));
        mGyroscope = nullptr;
    }
    if (mSdlStarted || !mHeadless)
        SDL_Quit();
    mSdlStarted = false;
    delete alert_dialog;
    alert_dialog = nullptr;
    delete dialog;
    dialog = nullptr;
}

void App::Impl::ShowKeyboard()
{
    SDL_StartTextInput();
}

void App::Impl::HideKeyboard()
{
    SDL_StopTextInput();
}

void App::Impl::SetTextInput(bool on)
{
    if (on)
        ShowKeyboard();
    else
        HideKeyboard();
}

void App::Impl::SetRelativeMouse(bool on)
{
    if (mEventSource == nullptr)
        return;
    if (mWindow != nullptr)
        mEventSource->SetRelativeMouse(on);
    else
        mEventSource->NotePlayLooks(on);
}

const char* App::Impl::LoadingText(const char* language)
{
    if (language == nullptr)
        return "Now Loading...";
    static const struct
    {
        const char* language;
        const char* text;
    } kTexts[] = {
        {"es", "Cargando..."},   {"fr", "Chargement..."},   {"de", "L\xE4" "dt..."},
        {"it", "Caricamento..."}, {"pt", "Carregando..."},
    };
    for (const auto& entry : kTexts)
    {
        if (std::strcmp(language, entry.language) == 0)
            return entry.text;
    }
    return "Now Loading...";
}

void ShowAlert(const char* title, const char* message)
{
    platform::AlertDialog* alert = alert_dialog;
    if (alert == nullptr)
        return;
    if (!alert->SetTitle(title) || !alert->SetMessage(message) || !alert->Show(pwin))
    {
        delete alert;
        alert_dialog = nullptr;
    }
}

} // namespace brum

const char* BlackberryOS_GetDataFolder()
{
    return brum::gDataFolder;
}

const char* BlackberryOS_GetHomeDataFolder()
{
    return brum::gHomeDataFolder;
}
