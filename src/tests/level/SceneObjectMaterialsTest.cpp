/*
 * Checks how SceneObject prepares and recolours a model's nodes: layer flags taken from material
 * names, GPU-only buffers, the shared highlight material, forced material types and vertex
 * colours. The fixture puts a test application and a recording driver behind the global
 * Application pointer, so the static SceneObject calls find them. A test builds a small node tree
 * by hand, runs SetupNodes or one of the static calls, then reads back flags, materials and the
 * binds, resets and creations the driver's buffers recorded. The highlight fixture adds a shader
 * and a resource database on top, and replaces the default Collada factory while it lives. Global
 * state is set in the constructors and undone in the destructors, so one test does not leak into
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectDatabaseBuilder.h"
#include "SceneTestNodes.h"
#include "brum/TaskManager.h"
#include "level/SceneObject.h"
#include "zanith/TaskKinds.h"
#include "render/SetupSceneNode.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitScene.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/databaseEffects.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/shader/IShaderManager.h"
#include "zanith/video/material/CMaterialRenderer.h"

namespace sceneobject_materials_test {

using gametest::Colour;
using gametest::KitBuffer;
using gametest::KitMeshBuffer;
using gametest::KitMeshNode;
using gametest::MeshBufferSpec;
using zanith::scene::ISceneNode;
using zanith::test::TestNode;
using NodePtr = ISceneNode::Ptr;
using MaterialPtr = boost::intrusive_ptr<zanith::video::CMaterial>;

constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;
constexpr std::uint32_t kSkinned = zanith::collada::ESNT_DAE_SKINNED_MESH;
constexpr std::uint32_t kModular = zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH;
constexpr std::uint32_t kNode = zanith::collada::ESNT_DAE_NODE;
// This type marks the root of a nested model; the main node test gives it to a plain TestNode to
// stand for an attached weapon.
constexpr std::uint32_t kModel = zanith::scene::ESNT_DATABASE_ROOT;

// The node must already carry its user data, because the result of Of is dereferenced without a
// check.
std::uint32_t Flags(const ISceneNode* node) { return SceneObject::UserData::Of(node)->m_flags; }

// A scene object over a tree built in the test, with the application's driver
// (a kit driver) and the model scope's factory and profile flags.
class SceneObjectMaterials : public ::testing::Test
{
protected:
    // The members below are built before this body runs, so the SceneObject and the kit materials
    // come into being while the global application pointer is not yet set by this fixture.
    SceneObjectMaterials()
    {
        // The application reads the models' resources.
        app.device->UseFileSystem(&models.resources.FileSystem());
        app.m_device = app.device;
        app.m_driver = &driver;
        // Set after the device and driver are in place, so code reaching the application through
        // this pointer finds both filled in.
        Application::s_instance = &app;
        // Materials are prepared at once, as on the main thread.
        GraphicsQueue().m_RunInPlace = 1;
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the
    // application still exists. A derived fixture's destructor has already run by then.
    ~SceneObjectMaterials() override
    {
        // Reset here and not in the test that sets it, because a failed ASSERT leaves the test
        // body early while the destructor still runs.
        zanith::video::g_isLGP920 = false;
        Application::s_instance = nullptr;
        app.m_driver = nullptr;
        app.m_device = nullptr;
        GraphicsQueue().m_RunInPlace = 0;
    }
    // The queue is a static instance that outlives the fixture, which is why the destructor has to
    // put m_RunInPlace back to 0.
    static brum::TaskManager& GraphicsQueue()
    {
        return brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    }

    // The new node is handed to the parent through a counted pointer and returned raw. The raw
    // pointer holds no reference, so a test that expects the node to be detached must keep a
    // NodePtr of its own.
    KitMeshNode* Mesh(const char* name, ISceneNode* parent, std::uint32_t type = kMesh)
    {
        auto* node = new KitMeshNode(name, type);
        parent->addChild(NodePtr(node));
        return node;
    }
    TestNode* Node(const char* name, ISceneNode* parent, std::uint32_t type = kNode)
    {
        auto* node = new TestNode(name);
        node->type = type;
        parent->addChild(NodePtr(node));
        return node;
    }
    // The vertex count matters to the buffer tests: 4 vertices make a part that may be batched and
    // 300 one that may not.
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> Buffer(std::uint32_t vertices = 4, Colour colour = Colour::None,
                                                           bool normals = false)
    {
        MeshBufferSpec spec;
        spec.vertices = vertices;
        spec.colour = colour;
        spec.normals = normals;
        return KitMeshBuffer(&driver, spec);
    }
    ISceneNode* Root() { return object.m_rootNode.get(); }

    // Declared first, so it is set up before the other members and torn down after them.
    gametest::StandinScope standins;
    gametest::LogFilterScope filters;
    gametest::ModelScope models;
    gametest::TestApplication app;
    // Counted: what is made on it holds it.
    boost::intrusive_ptr<gametest::KitDriver> driverHolder{new gametest::KitDriver()};
    // Bound to the object driverHolder owns, so the holder must stay declared above it. The
    // materials and the scene object follow, and are therefore destroyed while the holder still
    // has its reference to the driver.
    gametest::KitDriver& driver = *driverHolder;
    gametest::KitMaterials materials{&driver};
    SceneObject object;
};

TEST_F(SceneObjectMaterials, TheMainNodeIsTheModelsOnlyMeshNode)
{
    // Two meshes: no main node.
    Mesh("a", Root());
    // A skinned mesh counts as a mesh too, so the plain one beside it is no longer the only one.
    Mesh("b", Root(), kSkinned);
    object.SetupNodes(0);
    EXPECT_EQ(object.GetMainNode(), nullptr);

    // One, with another inside a nested model: the nested one is not the
    // model's, and the walk ends there.
    SceneObject single;
    KitMeshNode* own = Mesh("own", single.m_rootNode.get());
    Mesh("nested_mesh", Node("weapon", single.m_rootNode.get(), kModel));
    // Sits behind the nested model on purpose: the walk has stopped by then, so this node does not
    // affect the answer.
    Mesh("after", single.m_rootNode.get(), kModular);
    single.SetupNodes(0);
    EXPECT_EQ(single.GetMainNode(), own);
    // Every node has the game's data.
    SceneObject::ForEachNode([](ISceneNode* n, void*) { return SceneObject::UserData::Of(n) != nullptr; }, nullptr,
                             single.m_rootNode.get());
}

// Each node's materials are read in order: flares first, then distortion
// (renderer or name), post-distortion, reflection.
TEST_F(SceneObjectMaterials, MaterialNamesMarkTheLayersAndLowEndDevicesDropDirtOnlyFlares)
{
    // The flags field holds the bits expected from the first material alone; the second material's
    // 0x8000 is added in the check. A removed case expects the node to be detached from its
    // parent, and its flags are then not looked at.
    struct Case
    {
        const char* renderer;
        const char* name;
        const char* technique;
        bool highEnd;
        std::uint32_t flags;
        bool removed;
    };
    // In the second row the renderer name alone gives 0x20, although the material name has no
    // distortion in it. In the last two rows the material is a flare, so its x_Distortion name
    // adds no 0x20. The flare node goes away in just one combination: technique DirtOnly with
    // high-end shaders off.
    const Case cases[] = {
        {"Plain", "x_Distortion", "t", true, 0x20, false},
        {"GL_Distortion", "x_Reflection", "t", true, 0x20, false},
        {"Plain", "x_PostDistortion", "t", true, 0x4000, false},
        {"Plain", "x_Reflection", "t", true, 0x8000, false},
        {"Plain", "plain", "t", true, 0, false},
        {"FlareX", "x_Distortion", "DirtOnly", false, 0, true},
        {"FlareX", "x_Distortion", "DirtOnly", true, 0, false},
        {"FlareX", "x_Distortion", "Full", false, 0, false},
    };
    for (const Case& c : cases) {
        // The profile is shared by all rounds of the loop, so the flag is written each time, and
        // before SetupNodes reads it.
        app.m_activeProfile.SetFlag(Structs::PerformanceProfile::kHighEndShadersFlag, c.highEnd);
        SceneObject model;
        KitMeshNode* mesh = Mesh("mesh", model.m_rootNode.get());
        mesh->Add(Buffer(), materials.Make(c.renderer, c.name, {c.technique}));
        // A second material of the same node that would set another bit.
        mesh->Add(Buffer(), materials.Make("Plain", "y_Reflection"));
        TestNode* child = Node("child", mesh);
        // SetupNodes may take the mesh out of the tree. This reference keeps it alive so that
        // getParent can still be asked afterwards.
        const NodePtr keep(mesh);
        model.SetupNodes(0);
        const std::string label = std::string(c.renderer) + " " + c.name + " " + c.technique;
        EXPECT_EQ(mesh->getParent() == nullptr, c.removed) << label;
        if (c.removed)
            continue;
        // The mask drops the low four bits, which are not under test. For the first row the
        // expected value is 0x20 | 0x8000 = 0x8020, so bits from both materials of the node are
        // combined.
        EXPECT_EQ(Flags(mesh) & 0xFFF0, c.flags | 0x8000) << label;
        // The child was given no material here, so its bits can only have come down from the mesh
        // above it.
        EXPECT_EQ(Flags(child) & 0xFFF0, c.flags | 0x8000) << label;
    }
}

TEST_F(SceneObjectMaterials, TheRootsSeparateNodesGetOnlyTheDistortionLayers)
{
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    // Replaces the default root, because emitters are held by CRootSceneNode; the static_cast in
    // the loop is valid only after this.
    object.m_rootNode = new zanith::collada::CRootSceneNode(database);
    const char* names[] = {"x_Distortion", "x_PostDistortion", "x_Reflection"};
    std::vector<gametest::MaterialNode*> emitters;
    for (const char* name : names) {
        auto* emitter = new gametest::MaterialNode(name, zanith::collada::ESNT_DAE_NODE);
        emitter->materials.push_back(materials.Make("Plain", name));
        SetupSceneNode(emitter);
        // Registered as an emitter and not as a child, so SetupNodes has to reach it by way of the
        // root's separate list.
        static_cast<zanith::collada::CRootSceneNode*>(Root())->addEmitter(NodePtr(emitter));
        emitters.push_back(emitter);
    }
    object.SetupNodes(0);
    EXPECT_EQ(Flags(emitters[0]) & 0xFFF0, 0x20u);
    EXPECT_EQ(Flags(emitters[1]) & 0xFFF0, 0x4000u);
    // The reflection name sets 0x8000 on a mesh in the tree, but leaves an emitter without a layer
    // bit.
    EXPECT_EQ(Flags(emitters[2]) & 0xFFF0, 0u);
}

// With GPU-only buffers, each buffer's index data and a plain mesh's vertex
// data get static usage and a bind (2 when the part may be batched, 3
// otherwise); a skinned mesh's stream buffers of parts that are not batched
// drop their client copy and are bound with 6.
TEST_F(SceneObjectMaterials, GpuOnlyBuffersAreMadeStaticAndBoundOnce)
{
    app.m_activeProfile.SetFlag(Structs::PerformanceProfile::kGpuOnlyMeshBuffersFlag, true);
    KitMeshNode* mesh = Mesh("mesh", Root());
    mesh->Add(Buffer(4))->Add(Buffer(300));
    KitMeshNode* skinned = Mesh("skinned", Root(), kSkinned);
    MeshBufferSpec stream;
    // One spec is reused for two parts. Part 0 is streamed with 300 vertices, part 1 is streamed
    // with 4, and part 2 is a 300-vertex buffer with the default usage.
    stream.vertexUsage = zanith::video::EBU_STREAM;
    stream.vertices = 300;
    skinned->Add(KitMeshBuffer(&driver, stream));
    stream.vertices = 4;
    skinned->Add(KitMeshBuffer(&driver, stream));
    skinned->Add(Buffer(300));
    KitMeshNode* modular = Mesh("modular", Root(), kModular);
    modular->Add(Buffer(4));

    // The cast holds because the fixture's kit driver makes the buffers, and KitBuffer is what
    // records the binds.
    auto indices = [](KitMeshNode* node, std::uint32_t i) {
        return static_cast<KitBuffer*>(node->mesh->getMeshBuffer(i)->PrimitiveStream.IndexBuffer.get());
    };
    auto vertices = [](KitMeshNode* node, std::uint32_t i) {
        return static_cast<KitBuffer*>(node->mesh->getMeshBuffer(i)->VertexStreams->streams[0].buffer.get());
    };
    // This pass comes first, while the bind lists are still empty. The same object is then set up
    // again with 0, so the binds checked below stem from the second pass.
    object.SetupNodes(SceneObject::kNoBufferPreparation);
    EXPECT_TRUE(indices(mesh, 0)->binds.empty()) << "flag 2: nothing prepared";

    // Both buffers are made dynamic so that finding them static afterwards shows that SetupNodes
    // changed them.
    indices(mesh, 1)->setUsage(zanith::video::EBU_DYNAMIC);
    vertices(mesh, 1)->setUsage(zanith::video::EBU_DYNAMIC);
    object.SetupNodes(0);
    // Comparing with a one-element list checks the mode and also that there was exactly one bind.
    EXPECT_EQ(indices(mesh, 0)->binds, std::vector<std::uint32_t>{2});
    EXPECT_EQ(vertices(mesh, 0)->binds, std::vector<std::uint32_t>{2});
    EXPECT_EQ(indices(mesh, 1)->binds, std::vector<std::uint32_t>{3});
    EXPECT_EQ(vertices(mesh, 1)->binds, std::vector<std::uint32_t>{3});
    EXPECT_EQ(indices(mesh, 1)->getUsage(), zanith::video::EBU_STATIC);
    EXPECT_EQ(vertices(mesh, 1)->getUsage(), zanith::video::EBU_STATIC);

    // Skinned: the big streamed part loses its client copy; the batchable
    // one and the static one keep theirs.
    EXPECT_EQ(indices(skinned, 0)->binds, std::vector<std::uint32_t>{3});
    EXPECT_EQ(vertices(skinned, 0)->binds, std::vector<std::uint32_t>{6});
    // Exactly one reset is expected, on the big streamed part; the small streamed part below must
    // show none.
    EXPECT_EQ(vertices(skinned, 0)->dataResets, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_TRUE(vertices(skinned, 1)->binds.empty());
    EXPECT_TRUE(vertices(skinned, 1)->dataResets.empty());
    EXPECT_TRUE(vertices(skinned, 2)->binds.empty());
    EXPECT_EQ(vertices(skinned, 2)->getUsage(), zanith::video::EBU_STATIC);
    // Modular meshes prepare their own buffers.
    EXPECT_TRUE(indices(modular, 0)->binds.empty());
}

// "Highlight.bsdb" with the effect "Highlight-fx", with or without its two
// parameters.
zanith::test::Bytes HighlightDatabase(bool parameters)
{
    using Effects = zanith::test::EffectDatabaseBuilder;
    Effects effects;
    Effects::Effect effect{"Highlight-fx", "Highlight-fx", {}, {}, {}};
    Effects::Pass pass;
    // The binds have to be filled in before the pass is copied into the technique. Their last
    // numbers, 0 and 1, follow the order in which the two parameters are added below, so keep both
    // lists in step.
    if (parameters)
        pass.binds = {{"u_colour", 0, 1, "", 0}, {"u_factor", 0, 1, "", 1}};
    effect.techniques.push_back({"main", {pass}});
    if (parameters) {
        effect.parameters.push_back({"HighlightColor", 7, 8, 1, 1, {0, 0, 0, 0}, {}, {}});
        effect.parameters.push_back({"HighlightNormalFactor", 4, 5, 1, 1, {0}, {}, {}});
    }
    effects.effects.push_back(effect);
    zanith::test::SceneDatabaseBuilder b;
    effects.write(b);
    return b.build();
}

// The database's factory with the pass's defines alone as headers.
class PlainHeaderFactory : public zanith::collada::CColladaFactory
{
public:
    // A null string in the pass record becomes an empty header, since a std::string must not be
    // assigned a null pointer.
    void getShaderHeader(const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&,
                         const zanith::res::SRecord&, const zanith::res::SRecord& pass, std::string& vertexHeader,
                         std::string& fragmentHeader) override
    {
        vertexHeader = pass.string(0x0C) ? pass.string(0x0C) : "";
        fragmentHeader = pass.string(0x18) ? pass.string(0x18) : "";
    }
};

// The highlight effect's program (its fragment stage has the colour and the
// normal factor) is registered with the driver's shaders.
class SceneObjectHighlight : public SceneObjectMaterials
{
protected:
    SceneObjectHighlight()
    {
        zanith::video::IShaderManager* shaders = driver.getShaderManager();
        const std::string key = zanith::collada::detail::makeShaderKey("v.glsl", "", "f.glsl", "");
        // The names u_colour and u_factor must match the binds in HighlightDatabase, and the
        // FLOAT4 and FLOAT types suit the colour and the single factor read back below.
        shaders->addShader(key.c_str(),
                           new materialtest::FakeShader(
                               shaders->getNextId(), &driver, {}, 0,
                               {materialtest::param("u_colour", zanith::video::ESPT_CONSTANT, zanith::video::ESPVT_FLOAT4),
                                materialtest::param("u_factor", zanith::video::ESPT_CONSTANT, zanith::video::ESPVT_FLOAT)},
                               0));
        zanith::collada::CColladaDatabase::DefaultFactory = &factory;
    }
    // The previous factory goes back before the factory member is destroyed, so the static pointer
    // never refers to a dead object.
    ~SceneObjectHighlight() override { zanith::collada::CColladaDatabase::DefaultFactory = m_defaultFactory; }

    // Call it before the first highlight in a test, since the effect's database is put in place
    // here.
    void Mount(bool parameters)
    {
        models.Add(1, "highlight_bsdb", HighlightDatabase(parameters));
        models.Mount();
    }
    MaterialPtr Highlight() const { return SceneObject::GetHighlightMaterial(); }
    // Needs the database with parameters: without them the name lookup yields 0xFFFF, not a usable
    // ID.
    zanith::core::vector4df Colour() const
    {
        zanith::core::vector4df colour;
        const auto material = Highlight();
        material->getParameterCvt(material->getMaterialRenderer()->getParameterID("HighlightColor"), 0, colour);
        return colour;
    }
    float NormalFactor() const
    {
        // Starts at -1, so a read that stores nothing cannot pass for the expected 0 or 0.65.
        float factor = -1.0f;
        const auto material = Highlight();
        material->getParameterCvt(material->getMaterialRenderer()->getParameterID("HighlightNormalFactor"), 0, factor);
        return factor;
    }

    PlainHeaderFactory factory;

private:
    // This initialiser runs before the constructor body, so it saves the old factory before the
    // body replaces it.
    zanith::collada::CColladaFactory* m_defaultFactory = zanith::collada::CColladaDatabase::DefaultFactory;
};

TEST_F(SceneObjectHighlight, EachHighlightedBufferGetsItsOwnMaterialBackOnRestore)
{
    Mount(true);
    const std::uint8_t colour[4] = {255, 0, 51, 63};
    // Set while no highlight material exists yet; the colour must still reach the material once it
    // is built.
    SceneObject::SetHighlightColor(colour);
    KitMeshNode* lit = Mesh("lit", Root());
    // The material starts at technique 1 of two, so the later switch to 0 can be told apart from
    // the restored state.
    const MaterialPtr litMaterial = materials.Make("Plain", "lit", {"a", "b"}, {}, 1);
    const auto litMap = zanith::video::CMaterialVertexAttributeMap::allocate(litMaterial->getMaterialRenderer());
    lit->mesh->addMeshBuffer(Buffer(4, Colour::None, true), litMaterial, litMap);
    KitMeshNode* flat = Mesh("flat", Root());
    const MaterialPtr flatMaterial = materials.Make("Plain", "flat");
    flat->Add(Buffer(), flatMaterial);

    SceneObject::HighlightNode(lit);
    ASSERT_TRUE(SceneObject::HasHighlightMaterial());
    const MaterialPtr shared = Highlight();
    EXPECT_EQ(lit->mesh->getMaterial(0), shared);
    EXPECT_EQ(lit->mesh->getMaterialVertexAttributeMap(0), nullptr);
    // Bytes are scaled by about 1/255: 255 gives roughly 1.0, 51 gives 0.2 and 63 gives 0.247.
    const zanith::core::vector4df expected(255 * 0.003921569f, 0.0f, 51 * 0.003921569f, 63 * 0.003921569f);
    EXPECT_EQ(Colour().X, expected.X);
    EXPECT_EQ(Colour().Z, expected.Z);
    EXPECT_EQ(Colour().W, expected.W);
    EXPECT_FLOAT_EQ(NormalFactor(), 0.65f) << "the lit mesh has normals";
    // Drawing changes the technique in between; the restore puts it back.
    litMaterial->setTechnique(0);

    // A second mesh before the first is restored: one shared material.
    SceneObject::HighlightNode(flat);
    EXPECT_EQ(flat->mesh->getMaterial(0), shared);
    // The factor lives in the one shared material, so highlighting a mesh without normals
    // overwrites the 0.65 set for the lit mesh.
    EXPECT_EQ(NormalFactor(), 0.0f);

    // The first mesh is restored while the second is still highlighted, so what was saved must be
    // kept per buffer and not as a single last entry.
    SceneObject::UnhighlightNode(lit);
    EXPECT_EQ(lit->mesh->getMaterial(0), litMaterial);
    EXPECT_EQ(lit->mesh->getMaterialVertexAttributeMap(0), litMap);
    EXPECT_EQ(litMaterial->getBaseTechnique(), 1);
    SceneObject::UnhighlightNode(flat);
    EXPECT_EQ(flat->mesh->getMaterial(0), flatMaterial);

    // A restore with nothing saved changes nothing and says so.
    gametest::ConsoleCapture console;
    SceneObject::UnhighlightNode(flat);
    EXPECT_EQ(flat->mesh->getMaterial(0), flatMaterial);
    EXPECT_NE(console.Take().find("WARNING: restore of a mesh buffer that was not highlighted"), std::string::npos);

    // Released (as every scene object's destructor does), it is built anew.
    SceneObject::ReleaseHighlightMaterial();
    EXPECT_FALSE(SceneObject::HasHighlightMaterial());
    SceneObject::HighlightNode(flat);
    EXPECT_TRUE(SceneObject::HasHighlightMaterial());
    SceneObject::UnhighlightNode(flat);
}

TEST_F(SceneObjectHighlight, AnEffectWithoutTheParametersIsStillSwappedIn)
{
    Mount(false);
    KitMeshNode* mesh = Mesh("mesh", Root());
    const MaterialPtr own = materials.Make("Plain", "own");
    mesh->Add(Buffer(), own);
    SceneObject::HighlightMeshBuffer(mesh->mesh, 0);
    ASSERT_TRUE(SceneObject::HasHighlightMaterial());
    // 0xFFFF is the ID for a name the renderer does not have, which confirms that the effect
    // really came without its parameters.
    EXPECT_EQ(Highlight()->getMaterialRenderer()->getParameterID("HighlightColor"), 0xFFFF);
    EXPECT_EQ(mesh->mesh->getMaterial(0), Highlight());
    SceneObject::RestoreHighlightedMaterial(mesh->mesh, 0);
    EXPECT_EQ(mesh->mesh->getMaterial(0), own);
}

TEST_F(SceneObjectMaterials, AForcedMaterialTypeGivesEveryMeshBufferANewMaterial)
{
    KitMeshNode* mesh = Mesh("mesh", Root(), kSkinned);
    const MaterialPtr own = materials.Make("Plain", "own");
    const auto map = zanith::video::CMaterialVertexAttributeMap::allocate(own->getMaterialRenderer());
    mesh->mesh->addMeshBuffer(Buffer(), own, map);
    // Both buffers start with the same material and map, so two different materials afterwards
    // show that one is made per buffer.
    mesh->mesh->addMeshBuffer(Buffer(), own, map);
    gametest::MaterialNode* plain = new gametest::MaterialNode("plain", kNode);
    plain->materials.push_back(own);
    Root()->addChild(NodePtr(plain));
    std::int32_t type = 0;
    EXPECT_TRUE(SceneObject::ForEachNode(&SceneObject::_ForceMaterialType, &type, Root()));
    ASSERT_TRUE(mesh->mesh->getMaterial(0));
    EXPECT_NE(mesh->mesh->getMaterial(0), own);
    EXPECT_NE(mesh->mesh->getMaterial(0), mesh->mesh->getMaterial(1)) << "one new material per buffer";
    EXPECT_EQ(mesh->mesh->getMaterialVertexAttributeMap(0), nullptr);
    EXPECT_EQ(mesh->mesh->getMaterialVertexAttributeMap(1), nullptr);
    // A node that has materials but is not a mesh keeps them.
    EXPECT_EQ(plain->materials[0], own);
}

// The colour goes into every vertex of a buffer whose colour stream has its
// own buffer (no more words than that buffer holds); a colour stream that
// shares the positions' buffer gets a buffer of its own first, once.
TEST_F(SceneObjectMaterials, VertexColoursAreWrittenIntoTheColourStreamsOwnBuffer)
{
    KitMeshNode* mesh = Mesh("mesh", Root());
    MeshBufferSpec shortColours;
    shortColours.colour = Colour::OwnBuffer;
    // Eight bytes hold two colour words, so vertex 1 is the last that can be written, and it is
    // the one read back below.
    shortColours.colourBytes = 8;
    mesh->Add(Buffer(4, Colour::OwnBuffer))->Add(Buffer(4, Colour::None))->Add(KitMeshBuffer(&driver, shortColours));
    KitMeshNode* shared = Mesh("shared", Root(), kSkinned);
    shared->Add(Buffer(3, Colour::SharesPositions));
    // Holding a reference keeps the old buffer alive, so the comparison with the new one cannot be
    // fooled by a reused address.
    const auto positions = shared->mesh->getMeshBuffer(0)->VertexStreams->streams[0].buffer;
    // Forgets the creations made while building the meshes, so the counts below cover
    // SetVertexColor alone.
    driver.created.clear();

    SceneObject::SetVertexColor(mesh, 0x11223344u);
    for (std::uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(gametest::VertexColour(*mesh->mesh->getMeshBuffer(0), v), 0x11223344u) << v;
    const auto& plain = *mesh->mesh->getMeshBuffer(1)->VertexStreams;
    EXPECT_EQ(plain.attributeMask, 1u) << "no colour stream: unchanged";
    EXPECT_EQ(gametest::VertexColour(*mesh->mesh->getMeshBuffer(2), 1), 0x11223344u);
    EXPECT_TRUE(driver.created.empty());

    SceneObject::SetVertexColor(shared, 0xAABBCCDDu);
    ASSERT_EQ(driver.created.size(), 1u);
    EXPECT_EQ(driver.created[0].Type, zanith::video::EBT_VERTEX);
    EXPECT_EQ(driver.created[0].Usage, zanith::video::EBU_DYNAMIC);
    // Three vertices at 4 bytes each make 12.
    EXPECT_EQ(driver.created[0].Size, 12u);
    EXPECT_EQ(driver.created[0].ClientData, nullptr);
    EXPECT_EQ(driver.created[0].InitialState, 1);
    EXPECT_EQ(driver.created[0].HostBufferCount, 2);
    auto& streams = *shared->mesh->getMeshBuffer(0)->VertexStreams;
    const auto& colour = streams.streams[streams.findStream(zanith::video::EVA_COLOR0)];
    EXPECT_NE(colour.buffer, positions);
    EXPECT_EQ(static_cast<KitBuffer*>(colour.buffer.get())->binds, std::vector<std::uint32_t>{2});
    EXPECT_EQ(colour.offset, 0u);
    EXPECT_EQ(colour.valueType, zanith::video::EVAVT_UBYTE);
    EXPECT_EQ(colour.componentCount, 4);
    EXPECT_EQ(colour.stride, 4);
    // The colours no longer share the positions' buffer, so the single-buffer flag must be gone.
    EXPECT_FALSE(streams.flags & zanith::video::CVertexStreams::EVSF_SINGLE_BUFFER);
    EXPECT_EQ(gametest::VertexColour(*shared->mesh->getMeshBuffer(0), 2), 0xAABBCCDDu);

    SceneObject::SetVertexColor(shared, 0x01020304u);
    EXPECT_EQ(driver.created.size(), 1u) << "the second colour only rewrites";
    EXPECT_EQ(gametest::VertexColour(*shared->mesh->getMeshBuffer(0), 0), 0x01020304u);

    // A colour buffer that cannot be mapped (no client copy, never bound) is
    // left alone, and the failure is logged.
    auto& own = mesh->mesh->getMeshBuffer(0)->VertexStreams->streams[1];
    zanith::video::IBuffer::SCreationParameters unmappable;
    // 16 bytes are enough for the four vertices, so the write fails for want of a mapping and not
    // for lack of room.
    unmappable.Size = 16;
    boost::intrusive_ptr<KitBuffer> bare(new KitBuffer(&driver, unmappable));
    own.buffer = bare;
    gametest::ConsoleCapture console;
    SceneObject::SetVertexColorOfBuffer(mesh->mesh, 0, 0x11111111u);
    EXPECT_NE(console.Take().find("ERROR: the colour buffer could not be mapped"), std::string::npos);
    EXPECT_TRUE(bare->host.empty());
}

TEST_F(SceneObjectMaterials, OnTheLgpDeviceTheColourBufferIsClientMemory)
{
    zanith::video::g_isLGP920 = true;
    KitMeshNode* shared = Mesh("shared", Root());
    shared->Add(Buffer(2, Colour::SharesPositions));
    driver.created.clear();
    SceneObject::SetVertexColor(shared, 0x55667788u);
    ASSERT_EQ(driver.created.size(), 1u);
    EXPECT_EQ(driver.created[0].Usage, zanith::video::EBU_NONE);
    EXPECT_EQ(driver.created[0].Size, 8u);
    // Here the new buffer comes with client data, one host buffer and no bind; the other path
    // creates it with none, two host buffers and a bind.
    EXPECT_NE(driver.created[0].ClientData, nullptr);
    EXPECT_EQ(driver.created[0].InitialState, 1);
    EXPECT_EQ(driver.created[0].HostBufferCount, 1);
    auto& streams = *shared->mesh->getMeshBuffer(0)->VertexStreams;
    EXPECT_TRUE(static_cast<KitBuffer*>(streams.streams[streams.findStream(zanith::video::EVA_COLOR0)].buffer.get())
                    ->binds.empty());
    EXPECT_EQ(gametest::VertexColour(*shared->mesh->getMeshBuffer(0), 1), 0x55667788u);
}

// Group nodes pass the colour to the plain mesh nodes below them only.
TEST_F(SceneObjectMaterials, AGroupNodeColoursItsPlainMeshNodes)
{
    TestNode* group = Node("group", Root());
    // Placed two groups deep, so the colour has to pass through an inner group as well.
    KitMeshNode* plain = Mesh("plain", Node("inner", group));
    plain->Add(Buffer(2, Colour::OwnBuffer));
    KitMeshNode* skinned = Mesh("skinned", group, kSkinned);
    skinned->Add(Buffer(2, Colour::OwnBuffer));
    // A light is neither a mesh nor a group, so colouring it must not reach the mesh below.
    TestNode* other = Node("light", Root(), zanith::scene::ESNT_LIGHT);
    KitMeshNode* underOther = Mesh("under", other);
    underOther->Add(Buffer(2, Colour::OwnBuffer));
    SceneObject::SetVertexColor(group, 0xFF00FF00u);
    SceneObject::SetVertexColor(other, 0xFF00FF00u);
    EXPECT_EQ(gametest::VertexColour(*plain->mesh->getMeshBuffer(0), 1), 0xFF00FF00u);
    // Zero is the untouched value here: the skinned mesh is skipped although it hangs directly
    // under the group.
    EXPECT_EQ(gametest::VertexColour(*skinned->mesh->getMeshBuffer(0), 1), 0u);
    EXPECT_EQ(gametest::VertexColour(*underOther->mesh->getMeshBuffer(0), 1), 0u);
}

} // namespace sceneobject_materials_test
