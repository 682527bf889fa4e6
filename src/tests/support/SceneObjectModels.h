#pragma once

// Scene-object models for tests: model files written with the engine's
// scene-database builder (one visual scene of named node trees, with camera,
// geometry and billboard records), the game's collada factory making the
// tests' own nodes of those records (the tree factory) or typed nodes by name
// (bones for scope ids while delayed nodes are on) and the model's own
// animation with a chosen length, and scopes that serve them as numbered
// resources through the resource index and the engine's resource-file
// manager. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "SceneConstructionBuilders.h"
#include "level/SceneObject.h"
#include "render/CustomColladaFactory.h"
#include "render/RemappableBoneSceneNode.h"
#include "support/LevelKit.h"
#include "zanith/collada/CBillboardSceneNode.h"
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
    // The id of a camera record the node holds an instance of ("" for none)
    // and of a geometry record (a mesh) it holds an instance of.
    std::string camera;
    std::string geometry;
    // A billboard node (its block all zero).
    bool billboard = false;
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
        if (nodes[i].billboard)
            b.relative(record, 76, b.add(zanith::collada::CBillboardSceneNode::BlockSize));
        const bool camera = !nodes[i].camera.empty();
        const bool geometry = !nodes[i].geometry.empty();
        if (camera || geometry) {
            const auto first = zanith::test::instances(b, record, (camera ? 1 : 0) + (geometry ? 1 : 0));
            std::uint32_t entry = 0;
            if (camera)
                b.string(zanith::test::instance(b, first, entry++, 1), 4, "#" + nodes[i].camera);
            if (geometry) {
                const auto data = zanith::test::instance(b, first, entry, 3);
                b.string(data, 4, "#" + nodes[i].geometry);
                b.u32(data, 24, 1);
            }
        }
        if (!nodes[i].children.empty())
            WriteModelNodes(b,
                            b.table(record, 56, static_cast<std::uint32_t>(nodes[i].children.size()),
                                    zanith::collada::CSceneNode::RecordSize),
                            nodes[i].children, counter);
    }
}

// The camera and the geometry ids the nodes name, in order.
inline void CollectInstanceIds(const std::vector<ModelNode>& nodes, std::vector<std::string>& cameras,
                               std::vector<std::string>& geometries)
{
    for (const ModelNode& node : nodes) {
        if (!node.camera.empty())
            cameras.push_back(node.camera);
        if (!node.geometry.empty())
            geometries.push_back(node.geometry);
        CollectInstanceIds(node.children, cameras, geometries);
    }
}

// A model file of the node trees; animated marks it as holding animations
// (the factory then makes its animator). The file holds a camera record
// (the builder's defaults) of each camera id the nodes name and a geometry
// record (of no data: a test's factory makes its mesh) of each geometry id.
inline Bytes ModelFile(const std::vector<ModelNode>& roots, bool animated = false)
{
    zanith::test::SceneDatabaseBuilder b;
    std::uint32_t counter = 0;
    WriteModelNodes(b, zanith::test::visualScene(b, "scene", "scene", static_cast<std::uint32_t>(roots.size())),
                    roots, counter);
    if (animated)
        b.u32(b.root(), 44, 1);
    std::vector<std::string> cameras;
    std::vector<std::string> geometries;
    CollectInstanceIds(roots, cameras, geometries);
    if (!cameras.empty()) {
        std::vector<zanith::test::SceneDatabaseBuilder::Camera> records(cameras.size());
        for (std::size_t i = 0; i < cameras.size(); ++i)
            records[i].id = cameras[i];
        b.cameras(records);
    }
    const auto first = b.table(b.root(), 132, static_cast<std::uint32_t>(geometries.size()), 16);
    for (std::size_t i = 0; i < geometries.size(); ++i)
        b.string(first + 16 * static_cast<std::uint32_t>(i), 0, geometries[i]);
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

// The game's collada factory with nodes of the test's own for records of a
// model file, by id: the node a camera record's instance becomes, the mesh
// node a geometry record's instance becomes (a node of the file with that
// one instance becomes the mesh node itself, named and placed as the node,
// as the engine's factory makes it, whatever the loading mode), and the node
// a node record becomes, by its name. Every other record is the game's.
class TreeFactory : public CustomColladaFactory
{
public:
    using Builder = std::function<NodePtr()>;
    using NodeBuilder = std::function<boost::intrusive_ptr<zanith::collada::CSceneNode>(
        const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&)>;
    std::map<std::string, Builder> cameras;
    std::map<std::string, Builder> meshes;
    std::map<std::string, NodeBuilder> nodes;

    NodePtr createCameraSceneNode(const zanith::collada::CColladaDatabase& database,
                                  const zanith::res::SRecord& camera) override
    {
        const auto found = cameras.find(Id(camera, 0));
        return found != cameras.end() ? found->second() : CustomColladaFactory::createCameraSceneNode(database, camera);
    }
    MeshPtr createMesh(const zanith::collada::CColladaDatabase& database, zanith::video::IVideoDriver* driver,
                       const zanith::res::SRecord& geometry) override
    {
        const std::string id = Id(geometry, 0);
        if (meshes.count(id))
            return new zanith::test::FakeMesh(database, geometry.string(0));
        return CustomColladaFactory::createMesh(database, driver, geometry);
    }
    NodePtr createMeshSceneNode(const zanith::collada::CColladaDatabase& database, const MeshPtr& mesh) override
    {
        if (const auto* named = dynamic_cast<const zanith::test::FakeMesh*>(mesh.get())) {
            const auto found = meshes.find(named->getIdentifier());
            if (found != meshes.end())
                return found->second();
        }
        return CustomColladaFactory::createMeshSceneNode(database, mesh);
    }
    bool mergeSingleInstanceNodes(const zanith::collada::CColladaDatabase& database,
                                  const zanith::res::SRecord& record) override
    {
        return HoldsOwnMesh(record) || CustomColladaFactory::mergeSingleInstanceNodes(database, record);
    }
    boost::intrusive_ptr<zanith::collada::CSceneNode> createSceneNode(const zanith::collada::CColladaDatabase& database,
                                                                      const zanith::res::SRecord& node,
                                                                      bool* skipInstances) override
    {
        const auto found = nodes.find(Id(node, 4));
        if (found != nodes.end())
            return found->second(database, node);
        // A node of the test's mesh is made whole, never delayed or left out.
        if (HoldsOwnMesh(node))
            return CColladaFactory::createSceneNode(database, node, skipInstances);
        return CustomColladaFactory::createSceneNode(database, node, skipInstances);
    }

private:
    // Whether the node record's one instance is of a geometry with a mesh of
    // the test's.
    bool HoldsOwnMesh(const zanith::res::SRecord& record) const
    {
        const zanith::res::SRecordTable instances = record.table(64, 8);
        if (instances.size() != 1 || instances[0].u32(0) != 3)
            return false;
        std::string url = Id(instances[0].relative(4), 4);
        if (!url.empty() && url[0] == '#')
            url.erase(0, 1);
        return meshes.count(url) != 0;
    }
    static std::string Id(const zanith::res::SRecord& record, std::uint32_t offset)
    {
        const char* text = record ? record.string(offset) : nullptr;
        return text ? text : "";
    }
};

// Nodes typed by name (see ModelNode), and the test's own nodes of the tree
// factory.
class ModelFactory : public TreeFactory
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
        if (nodes.count(node.string(4) ? node.string(4) : ""))
            return TreeFactory::createSceneNode(database, node, skipInstances);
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

// The engine's resource-file manager over the resources' files and, when
// one is given, a collada factory of the test's in the game's place, for as
// long as the scope lives: the resources' model files load as the game loads
// its models.
class ModelFileScope
{
public:
    explicit ModelFileScope(LevelResources& resources, CustomColladaFactory* factory = nullptr)
        : m_manager(new zanith::collada::CResFileManager(&resources.FileSystem()))
    {
        zanith::collada::CResFileManager::Inst = m_manager.get();
        if (factory)
            CustomColladaFactory::factory = factory;
    }
    ~ModelFileScope()
    {
        SceneObject::ReleaseHighlightMaterial();
        CustomColladaFactory::factory = m_gameFactory;
        if (zanith::collada::CResFileManager::Inst == m_manager.get())
            zanith::collada::CResFileManager::Inst = m_previousManager;
    }
    ModelFileScope(const ModelFileScope&) = delete;
    ModelFileScope& operator=(const ModelFileScope&) = delete;

private:
    CustomColladaFactory* m_gameFactory = CustomColladaFactory::factory;
    zanith::collada::CResFileManager* m_previousManager = zanith::collada::CResFileManager::Inst;
    boost::intrusive_ptr<zanith::collada::CResFileManager> m_manager;
};

// Models served as numbered resources: the resource index, the engine's
// resource-file manager over the same files and the game's collada factory
// (the model factory) for as long as the scope lives; the loading modes and
// the construction options start as at start-up.
class ModelScope
{
public:
    ModelScope() = default;
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;

    // A model resource found by its (normalised) name.
    void Add(std::int32_t id, const std::string& name, const Bytes& file) { resources.SetNamed(id, name, file); }
    void Mount() { resources.Mount(); }

    LevelResources resources;
    ModelFactory factory;

private:
    ModelFileScope m_files{resources, &factory};
};

} // namespace gametest
