#include "DemoScene.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/core/quaternion.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"

#include <cstdio>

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

void DemoScene::Build(zanith::scene::CSceneManager& scene)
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

void DemoScene::Step(zanith::scene::CSceneManager& scene)
{
    if (!scene.getActiveCamera()) {
        Build(scene);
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
}

void DemoScene::Draw(zanith::scene::CSceneManager& scene)
{
    zanith::scene::ISceneNode::Ptr root;
    scene.drawFrameFromNode(root, false, true);
}
