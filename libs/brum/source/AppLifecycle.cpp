// The App's start-up, frame loop and teardown.
#include "brum/App.h"

#include "brum/ASyncRead.h"
#include "brum/AppEventReceiver.h"
#include "brum/Clock.h"
#include "brum/DebugDisplay.h"
#include "brum/EventManager.h"
#include "brum/Formatter.h"
#include "brum/Globals.h"
#include "brum/HashString.h"
#include "brum/ImplAppBase.h"
#include "brum/InputManager.h"
#include "brum/Macro.h"
#include "brum/PropertyMap.h"
#include "brum/ThreadRegistry.h"
#include "brum/remote/Controller.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace brum {

namespace {

const char* const kPropertyArgv = "session.argv";
const char* const kPropertyLaunchCount = "session.launchCount";
const char* const kPropertyLaunchUid = "session.launchUid";
const char* const kPropertyLastLaunchUid = "session.lastLaunchUid";
const char* const kPropertyWifiMacAddress = "device.wifiMacAddress";
// No device address is read on this platform.
const char* const kDefaultMacAddress = "00:00:00:00:00:00";

// The launch id: the hash of "<mac>:<launch count>:<ticks>" in ten columns
// of lower-case hexadecimal.
std::string LaunchUid(const std::string& mac, std::int32_t launchCount)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%s:%" PRId32 ":%" PRId64, mac.c_str(), launchCount, GetTicks());
    char uid[16];
    std::snprintf(uid, sizeof(uid), "%10x", HashString(text));
    return uid;
}

} // namespace

App::App(ImplAppBase* impl)
    : App(gGlobals != nullptr ? &gGlobals->eventManager : nullptr,
          gGlobals != nullptr ? &gGlobals->inputManager : nullptr, gGlobals != nullptr ? &gGlobals->fs : nullptr,
          impl)
{
    if (gGlobals != nullptr)
        gGlobals->app = this;
    // The platform layer's receiver registered first; every event reaches it,
    // then the App, then the input manager.
    if (mEventManager != nullptr)
    {
        mEventManager->AddEventReceiver(this, 200);
        if (mInputManager != nullptr)
            mEventManager->AddEventReceiver(mInputManager, 200);
    }
}

bool App::Start()
{
    if (PropertyMap::sThis != nullptr)
        PropertyMap::sThis->Load();
    mGraphicsContext.sharedContext = nullptr;
    ThreadRegistry* registry = ThreadRegistry::GetInstance();
    if (registry != nullptr)
        registry->StartThread();
    if (!Init(mCreationSettings))
        return false;
    if (registry != nullptr)
        registry->ThreadStart();
    mStarted = true;
    return true;
}

void App::ClearScreen()
{
    if (mGraphicsContext.context == nullptr)
        return;
    EGLDisplay display = mGraphicsContext.display;
    EGLSurface surface = mGraphicsContext.surface;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < 2; ++i)
    {
        eglSwapBuffers(display, surface);
        glClearColor(0.0025f, 0.0025f, 0.0025f, 0.0025f);
        glClear(GL_COLOR_BUFFER_BIT);
        eglSwapBuffers(display, surface);
    }
}

bool App::Init(CreationSettings& settings)
{
    mViewInfo.scale = settings.scale;
    if (!mImpl->Init(settings))
        return false;

    const std::int32_t argc = gGlobals != nullptr ? gGlobals->argc : 0;
    char** argv = gGlobals != nullptr ? gGlobals->argv : nullptr;
    PropertyMap* properties = PropertyMap::sThis;
    if (properties != nullptr)
    {
        // The whole command line goes to the properties file in clear: the
        // program takes no secret on its command line.
        std::string line;
        for (std::int32_t i = 0; i < argc && argv != nullptr; ++i)
        {
            if (argv[i] != nullptr)
                line += argv[i];
            line += ";";
        }
        properties->SetProperty(kPropertyArgv, line, true);

        const PropertyMap::Lookup count = properties->GetProperty(kPropertyLaunchCount, PropertyMap::TYPE_INT32);
        const std::int32_t launchCount = count.status == PropertyMap::STATUS_FOUND ? count.value.i32 : 0;
        const PropertyMap::Lookup mac = properties->GetProperty(kPropertyWifiMacAddress, PropertyMap::TYPE_STRING);
        const std::string macText = mac.status == PropertyMap::STATUS_FOUND ? mac.value.text : kDefaultMacAddress;
        properties->SetProperty(kPropertyLaunchUid, LaunchUid(macText, launchCount), true);
        properties->SetProperty(kPropertyLastLaunchUid,
                                LaunchUid(macText, static_cast<std::int32_t>(
                                                       static_cast<std::uint32_t>(launchCount) - 1u)),
                                true);
    }

    if (settings.allowedOrientations != 0)
        mAllowedOrientations = settings.allowedOrientations;

    // Options: "-name" makes name the current option; any other argument is a
    // value of the current option.
    std::string option;
    for (std::int32_t i = 1; i < argc && argv != nullptr; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        if (argument[0] == '-')
        {
            option = argument + 1;
            continue;
        }
        std::uint32_t location;
        if (option == "startHomeMacro")
            location = 0x400;
        else if (option == "startDataMacro")
            location = 0;
        else
            continue;
        mImpl->SetAutoStartMacro(new Macro(mEventManager, argument, false, location));
    }

    if (Macro* macro = mImpl->GetAutoStartMacro())
    {
        mRecordedRun = true;
        mRecordedFrames = 0;
        macro->Play();
        macro->AddCallback(
            [](Macro* played, Macro::EventType type, void* unused, void* userData) {
                return ImplAppBase::EndOfAutoStartMacro(played, type, unused, userData);
            },
            mImpl.get());
    }
    return true;
}

void App::Shutdown()
{
    mImpl->Shutdown();
    if (ThreadRegistry* registry = ThreadRegistry::GetInstance())
        registry->EndThread();
}

void App::Run()
{
    mRunning = true;
    do
    {
        Update();
    } while (mRunning);
}

void App::Destroy()
{
    delete this;
}

void App::Update()
{
    if (mRecordedRun)
        ++mRecordedFrames;
    AppEventReceiver* receiver = mImpl->GetAppEventReceiver();
    const std::int64_t sessionStart = receiver != nullptr ? static_cast<std::int64_t>(receiver->sessionStart) : 0;
    if (PropertyMap::sThis != nullptr)
        PropertyMap::sThis->SetProperty(gPropertySessionRunningDuration,
                                        PropertyMap::Value::Int64(GetMilliseconds() - sessionStart), false);

    Macro* macro = mImpl->GetAutoStartMacro();
    if (macro != nullptr && macro->GetFramesPlayed() >= macro->GetTotalFrames())
        mImpl->SetAutoStartMacro(nullptr);

    if (DebugDisplay::sDebugDisplay != nullptr)
        DebugDisplay::sDebugDisplay->Clear();
    if (mRemoteController != nullptr)
        static_cast<remote::Controller*>(mRemoteController)->Update();
    if (mInputManager != nullptr)
        mInputManager->Update();
    UpdateASyncReads();
    if (mEventManager != nullptr)
        mEventManager->DispatchEvents();
}

} // namespace brum
