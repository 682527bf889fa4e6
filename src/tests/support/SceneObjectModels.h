#pragma once

// Scene-object models for tests: model files written with the engine's
// scene-database builder (one visual scene of named node trees), the game's
// collada factory with its loading modes and switches, building typed nodes
// by name (bones for scope ids while delayed nodes are on) and the model's
// own animation with a chosen length, and a scope that serves them as
// numbered resources through the resource index and the engine's
// resource-file manager. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "SceneConstructionBuilders.h"
#include "level/SceneObject.h"
#include "render/CustomColladaFactory.h"
#include "render/RemappableBoneSceneNode.h"
#include "support/LevelKit.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace gametest {

// A node of a model file: its name ("" for an unnamed node) and children.
// The factory gives nodes whose names begin with "mesh" the mesh type
// "daem", "bill" the billboard type "daeb", "force" "daef", "cam" "daec";
// every other node is a plain collada node "daen".
struct ModelNode
{
    ModelNode(std::string nodeName, std::vector<ModelNode> nodeChildren = {})
        : name(std::move(nodeName)), children(std::move(nodeChildren))
    {
    }
    std::string name;
    std::vector<ModelNode> children;
    float position[3] = {0, 0, 0};
    // The node's scope id; "" for none.
    std::string scope;
};

inline void WriteModelNodes(zanith::test::SceneDatabaseBuilder& b, zanith::test::SceneDatabaseBuilder::Record first,
                            const std::vector<ModelNode>& nodes, std::uint32_t& counter)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto record = first + static_cast<std::uint32_t>(i) * zanith::collada::CSceneNode::RecordSize;
        zanith::test::SceneNodeSpec spec;
        spec.id = "node" + std::to_string(counter++);
        spec.name = nodes[i].name;
        for (int k = 0; k < 3; ++k)
            spec.position[k] = nodes[i].position[k];
        zanith::test::writeNode(b, record, spec);
        if (!nodes[i].scope.empty())
            b.string(record, 8, nodes[i].scope);
        if (!nodes[i].children.empty())
            WriteModelNodes(b,
                            b.table(record, 56, static_cast<std::uint32_t>(nodes[i].children.size()),
                                    zanith::collada::CSceneNode::RecordSize),
                            nodes[i].children, counter);
    }
}

// A model file of the node trees; animated marks it as holding animations
// (the factory then makes its animator).
inline Bytes ModelFile(const std::vector<ModelNode>& roots, bool animated = false)
{
    zanith::test::SceneDatabaseBuilder b;
    std::uint32_t counter = 0;
    WriteModelNodes(b, zanith::test::visualScene(b, "scene", "scene", static_cast<std::uint32_t>(roots.size())),
                    roots, counter);
    if (animated)
        b.u32(b.root(), 44, 1);
    return b.build();
}

// A collada node of a chosen type code, with a local box.
class TypedModelNode : public zanith::collada::CSceneNode
{
public:
    TypedModelNode(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& record,
                   std::uint32_t type)
        : CSceneNode(database, record), m_type(type)
    {
    }
    std::uint32_t getType() const override { return m_type; }

private:
    std::uint32_t m_type;
};

// The model's own animation: only its length.
class LengthAnimator : public zanith::collada::ISceneNodeAnimator
{
public:
    explicit LengthAnimator(float length) : m_length(length) {}
    float getDuration() const override { return m_length; }
    bool attached = false;
    void onAttach(zanith::scene::ISceneNode* node) override { attached = node != nullptr; }

private:
    float m_length;
};

class ModelFactory : public CustomColladaFactory
{
public:
    // The length of the animators it makes.
    float animationLength = 1000.0f;
    boost::intrusive_ptr<LengthAnimator> lastAnimator;
    // The top loading mode at each node made, in order.
    std::vector<std::int32_t> modesSeen;

    boost::intrusive_ptr<zanith::collada::CSceneNode> createSceneNode(const zanith::collada::CColladaDatabase& database,
                                                                      const zanith::res::SRecord& node,
                                                                      bool* skipInstances) override
    {
        modesSeen.push_back(GetLoadingMode());
        // Delayed mode makes bones of the nodes with a scope id (the models
        // have no mesh instances); the name rules are the factory's tests'.
        const char* scope = node.string(8);
        if (AreDelayedNodesEnabled() && scope && *scope)
            return new RemappableBoneSceneNode(database, node);
        const std::string name = node.string(4) ? node.string(4) : "";
        std::uint32_t type = zanith::collada::ESNT_DAE_NODE;
        if (name.rfind("mesh", 0) == 0)
            type = zanith::collada::ESNT_DAE_MESH;
        else if (name.rfind("bill", 0) == 0)
            type = zanith::collada::ESNT_DAE_BILLBOARD;
        else if (name.rfind("force", 0) == 0)
            type = zanith::collada::ESNT_DAE_FORCE;
        else if (name.rfind("cam", 0) == 0)
            type = zanith::collada::ESNT_DAE_CAMERA;
        return new TypedModelNode(database, node, type);
    }
    AnimatorPtr createSceneNodeAnimatorSet(const boost::intrusive_ptr<zanith::collada::CAnimationSet>&) override
    {
        lastAnimator = new LengthAnimator(animationLength);
        return lastAnimator;
    }
};

// Models served as numbered resources: the resource index, the engine's
// resource-file manager over the same files and the game's collada factory
// (the model factory) for as long as the scope lives; the loading modes and
// the construction options start as at start-up.
class ModelScope
{
public:
    ModelScope() { CustomColladaFactory::factory = &factory; }
    ~ModelScope()
    {
        SceneObject::ReleaseHighlightMaterial();
        CustomColladaFactory::factory = m_gameFactory;
        if (zanith::collada::CResFileManager::Inst == m_manager.get())
            zanith::collada::CResFileManager::Inst = nullptr;
    }
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;

    // A model resource found by its (normalised) name.
    void Add(std::int32_t id, const std::string& name, const Bytes& file) { resources.SetNamed(id, name, file); }
    void Mount()
    {
        resources.Mount();
        m_manager = new zanith::collada::CResFileManager(&resources.FileSystem());
        zanith::collada::CResFileManager::Inst = m_manager.get();
    }

    LevelResources resources;
    ModelFactory factory;

private:
    CustomColladaFactory* m_gameFactory = CustomColladaFactory::factory;
    boost::intrusive_ptr<zanith::collada::CResFileManager> m_manager;
};

} // namespace gametest
