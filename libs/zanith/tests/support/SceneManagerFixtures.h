#pragma once

// Doubles for scene-manager tests: a node that logs its registrations and
// draws, a culler that logs camera changes, materials answered through the
// driver's material classes, and a scene manager whose compiling flag tests can set.

#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterial.h"

#include <string>
#include <vector>

namespace zanith {
namespace test {

// Registers through the consumer (part 0) and logs "register <name>" when the
// culler lets it register; registers itself in its pass when asked.
class ListedNode : public TestNode
{
public:
    explicit ListedNode(const char* name, EventLog* events = nullptr, std::uint32_t pass = scene::ERP_NONE)
        : TestNode(name), events(events), pass(pass)
    {
    }

    bool onRegisterSceneNode(std::uint32_t part) override
    {
        if (events)
            events->push_back(std::string("register ") + getName());
        if (pass != scene::ERP_NONE && getSceneManager())
            getSceneManager()->getNodeRegisterer()->registerNodeForRendering(
                this, part, nullptr, renderData, pass, nullptr, scene::INodeRegisterer::NodeRenderingLayer);
        return registerResult;
    }
    void render(std::uint32_t part) override
    {
        if (events)
            events->push_back(std::string("draw ") + getName() + " " + std::to_string(part));
    }
    std::int32_t queryPartValue(std::uint32_t) override { return partValue; }

    EventLog* events;
    std::uint32_t pass;
    std::uint32_t renderData = 0;
    std::int32_t partValue = -1;
    bool registerResult = true;
};

class CameraChangeCuller : public scene::CSceneGraphCuller
{
public:
    void onActiveCameraChanged(scene::CSceneManager*) override { ++cameraChanges; }
    int cameraChanges = 0;
};

// Materials for registration and sorting, each over a renderer of its own
// with one technique of one pass that blends and/or discards as asked.
class SceneMaterials
{
public:
    boost::intrusive_ptr<video::CMaterial> make(bool blend, bool discard)
    {
        video::detail::renderpass::SRenderState states;
        states.set(video::detail::renderpass::SRenderState::BlendEnable, blend ? 1u : 0u);
        const materialtest::SPassSpec pass(new DiscardingShader(m_nextId++, m_driver.get(), discard), {}, false, states);
        boost::intrusive_ptr<video::CMaterialRenderer> renderer =
            materialtest::buildRenderer(m_driver.get(), "scene", {}, {{"main", {pass}}});
        return video::CMaterial::allocate(renderer, "material", 0);
    }

private:
    class DiscardingShader : public materialtest::FakeShader
    {
    public:
        DiscardingShader(std::uint16_t id, video::IVideoDriver* driver, bool discard)
            : FakeShader(id, driver, {}, 0)
        {
            m_hasDiscard = discard ? 1 : 0;
        }
    };

    boost::intrusive_ptr<materialtest::MaterialDriver> m_driver{new materialtest::MaterialDriver()};
    std::uint16_t m_nextId = 1;
};

class TestSceneManager : public scene::CSceneManager
{
public:
    using CSceneManager::CSceneManager;
    using CSceneManager::m_compiling;
};

} // namespace test
} // namespace zanith
