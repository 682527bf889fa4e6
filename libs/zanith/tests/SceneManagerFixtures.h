#pragma once

// Doubles for scene-manager tests: a node that logs its registrations and
// draws, a culler that logs camera changes, materials answered through the
// render-list hooks, and a scene manager whose compiling flag tests can set.

#include "RecordingVideoDriver.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/renderLists.h"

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

// Materials for registration and sorting: a blend flag, a discard flag and a
// sort key, handed to the scene manager as opaque material pointers.
struct FakeMaterial
{
    bool blend = false;
    bool discard = false;
    int key = 0;

    video::CMaterial* get() { return reinterpret_cast<video::CMaterial*>(this); }
    static const FakeMaterial* of(const video::CMaterial* material)
    {
        return reinterpret_cast<const FakeMaterial*>(material);
    }
};

// Installs the fake material answers for its lifetime.
struct ScopedFakeMaterials
{
    ScopedFakeMaterials()
    {
        scene::SRenderMaterialQueries queries;
        queries.blendEnabled = [](const video::CMaterial* m) { return FakeMaterial::of(m)->blend; };
        queries.hasDiscard = [](const video::CMaterial* m) { return FakeMaterial::of(m)->discard; };
        queries.compare = [](const video::CMaterial* a, const video::CMaterial* b, bool) {
            return FakeMaterial::of(a)->key - FakeMaterial::of(b)->key;
        };
        scene::setRenderMaterialQueries(queries);
    }
    ~ScopedFakeMaterials() { scene::setRenderMaterialQueries(scene::SRenderMaterialQueries()); }
};

class TestSceneManager : public scene::CSceneManager
{
public:
    using CSceneManager::CSceneManager;
    using CSceneManager::m_compiling;
};

} // namespace test
} // namespace zanith
