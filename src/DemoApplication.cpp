#include "DemoApplication.h"

#include "brum/CoreEvent.h"
#include "brum/VirtualKeyboard.h"
#include "platform/AppImpl.h"
#include "zanith/CBrumDevice.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/core/quaternion.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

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
    m_cube.reset();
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
    settings.flag5 = true;
    settings.swapInterval = 0;
    settings.stencil = true;
    settings.flag9 = false;
    settings.value11 = 2;
    settings.flag14 = false;
    settings.deviceProfileName = "linux";
    settings.glVersions = 3;
    settings.colorBits = 16;
    settings.depthBits = 24;
    settings.presentOnSwap = true;
    settings.unrotatedPositions = true;
    settings.initialOrientation = 1;
    settings.allowedOrientations = 3;
    std::snprintf(settings.appName, sizeof(settings.appName), "%s", "Arkwarden");
    return brum::App::Init(settings);
}

void DemoApplication::Update()
{
    MakeContextCurrent();
    if (!device)
        device = zanith::createDevice(this);
    if (device)
        device->run();
    brum::App::Update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene();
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

namespace {

// The demo scene's effect and database, made by the build from assets/demo.
const char* const DemoDatabase = "demo/Demo.bsdb";
const char* const DemoEffect = "Lit Textured";
// Radians per second about the cube's tilted axis.
const float TurnSpeed = 0.6f;

double secondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void DemoApplication::buildScene(zanith::scene::CSceneManager& scene)
{
    zanith::video::IVideoDriver* driver = scene.getVideoDriver();
    zanith::io::IFileSystem* files = driver ? driver->getFileSystem() : nullptr;
    if (files && !files->existFile("Res.array"))
        std::printf("\nNo game content in the data folder: showing the demo scene\n");
    std::fflush(stdout);
    // One camera (made active) at the origin looking down +z, a light above
    // and to the left, and a cube in front of the camera.
    scene.addSceneNode("camera");
    if (zanith::scene::ISceneNode::Ptr light = scene.addSceneNode("light"))
        light->setPosition(-4.0f, 4.0f, 0.0f);
    m_cube = scene.addSceneNode("cube");
    if (!m_cube)
        return;
    m_cube->setPosition(0.0f, 0.0f, 3.0f);
    auto* meshNode = static_cast<zanith::scene::IMeshSceneNode*>(m_cube.get());
    if (!meshNode->getMesh() || !driver)
        return;
    // The lit, textured look of the demo database; the built-in solid kind
    // when the data folder does not have it.
    boost::intrusive_ptr<zanith::video::CMaterial> material;
    const zanith::collada::CColladaDatabase database(DemoDatabase);
    if (database.getResFile() && database.findEffect(DemoEffect))
        material = database.createMaterial(driver, DemoEffect, nullptr);
    if (!material && driver->getMaterialRendererManager())
        material = driver->getMaterialRendererManager()->createMaterial(driver, 0);
    meshNode->getMesh()->setMaterial(0, material, nullptr);
}

void DemoApplication::drawScene()
{
    zanith::scene::CSceneManager* scene = device ? device->getSceneManager() : nullptr;
    if (!scene)
        return;
    if (!scene->getActiveCamera()) {
        buildScene(*scene);
        m_start = std::chrono::steady_clock::now();
    }
    if (m_cube) {
        // Turns slowly about an axis tilted towards the camera, so that three
        // faces take turns in the light.
        zanith::core::quaternion turn;
        turn.fromAngleAxis(static_cast<float>(secondsSince(m_start)) * TurnSpeed,
                           zanith::core::vector3df(0.3f, 1.0f, 0.2f).normalize());
        m_cube->setRotation(turn);
    }
    scene->animate(-123456.0f, false);
    zanith::scene::ISceneNode::Ptr root;
    scene->drawFrameFromNode(root, false, true);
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
        std::printf("\n Pause Game");
        paused = true;
    }
    else
    {
        std::printf("\n Resume Game");
        paused = false;
    }
    std::fflush(stdout);
}

void DemoApplication::OnKeyboardText(const char* text)
{
    keyboardText = text != nullptr ? text : "";
}

void DemoApplication::OnKeyboardClosed()
{
    ++keyboardClosed;
}
