#include "DemoApplication.h"
#include "brum/Console.h"

#include "brum/CoreEvent.h"
#include "brum/VirtualKeyboard.h"
#include "platform/AppImpl.h"
#include "render/CustomZanithFactory.h"
#include "shell/Application.h"
#include "zanith/CBrumDevice.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/scene/CSceneManager.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstring>

DemoApplication* DemoApplication::s_instance = nullptr;
std::int32_t DemoApplication::s_frameLimit = 0;

DemoApplication::DemoApplication(std::int32_t frameLimit)
    : brum::App(new brum::App::Impl()), mFrameLimit(frameLimit)
{
}

DemoApplication::~DemoApplication()
{
    // The engine goes before the framework takes down the window and context.
    m_scene = DemoScene();
    device.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

brum::App* DemoApplication::Create(int argc, char** argv)
{
    if (s_instance == nullptr)
        s_instance = new DemoApplication(s_frameLimit);
    return s_instance;
}

bool DemoApplication::Init(CreationSettings& settings)
{
    Application::FillCreationSettings(settings);
    return brum::App::Init(settings);
}

void DemoApplication::Update()
{
    MakeContextCurrent();
    if (!device) {
        // The demo scene is the engine's own loose files, which only the
        // engine's file system opens.
        CustomZanithFactory::factory.SetGameContent(false);
        device = zanith::createDevice(this);
    }
    if (device)
        device->run();
    brum::App::Update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene();
    drawGUI();
    // What the frame drew, read before the swap leaves the back buffer undefined.
    const GLsizei width = GLsizei(GetCreationSettings().width);
    const GLsizei height = GLsizei(GetCreationSettings().height);
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centrePixel);
    if (keepFrame) {
        frame.resize(std::size_t(width) * std::size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    }
    SwapBuffers(0);
    ++frames;
    // Said once, so that whoever started the program (the run check of the
    // README's run command, the process tests) knows frames are being drawn.
    if (frames == 1) {
        std::printf("\nFirst frame drawn\n");
        std::fflush(stdout);
    }
    if (mFrameLimit > 0 && frames >= mFrameLimit)
        Stop();
}

void DemoApplication::drawScene()
{
    zanith::scene::CSceneManager* scene = device ? device->getSceneManager() : nullptr;
    if (!scene)
        return;
    m_scene.Step(*scene);
    scene->animate(-123456.0f, false);
    m_scene.Draw(*scene);
}

void DemoApplication::drawGUI()
{
    // The engine's GUI over the scene, in the driver's 2D mode, as the game's
    // frame draws it.
    zanith::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    zanith::gui::CGUIEnvironment* gui = device ? device->getGUIEnvironment() : nullptr;
    if (!driver || !gui)
        return;
    driver->begin2D();
    gui->drawAll();
    driver->end2D();
}

bool DemoApplication::OnEvent(const brum::CoreEvent& event)
{
    eventKinds.push_back(event.type);
    return false;
}

void DemoApplication::OnPlatformPause(int state)
{
    pauses.push_back(state);
    if (state == 1)
    {
        if (brum::kb_visible)
            brum::HideVirtualKeyboard();
        brum::Print("\n Pause Game");
        paused = true;
    }
    else
    {
        brum::Print("\n Resume Game");
        paused = false;
    }
}

void DemoApplication::OnKeyboardText(const char* text)
{
    keyboardText = text != nullptr ? text : "";
}

void DemoApplication::OnKeyboardClosed()
{
    ++keyboardClosed;
}
