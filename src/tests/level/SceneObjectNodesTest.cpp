/*
 * Checks the tree operations of SceneObject on small node trees: walks, flag bits, content types,
 * material switches, searches, attaching, pivot removal, levels of detail, boxes and emitters.
 * Most trees are built by hand with Node, which gives each node the game's user data, and Flags
 * reads the flag word kept there. That word is shared by several features: the low four bits cache
 * the content type, while higher bits carry marks such as dynamic or highlighted. Many
 * expectations therefore depend on the calls before them, because a cached type stays until
 * something clears it. MaterialSwitches adds materials over a test driver, and LoadedModel builds
 * its object from a mounted model file instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaterialBuilders.h"
#include "SceneTestNodes.h"
#include "level/CustomSceneManager.h"
#include "level/BatchMeshFill.h"
#include "level/SceneObject.h"
#include "render/BatchSegmentGroup.h"
#include "support/CallLog.h"
#include "render/LODSelector.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "render/SetupSceneNode.h"
#include "support/LevelKitScene.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/video/material/CLight.h"

namespace sceneobject_nodes_test {

using zanith::scene::ISceneNode;
using zanith::test::TestNode;
using NodePtr = ISceneNode::Ptr;
using Names = std::vector<std::string>;

constexpr std::uint32_t kRoot = zanith::scene::ESNT_DATABASE_ROOT;
constexpr std::uint32_t kNode = zanith::collada::ESNT_DAE_NODE;
constexpr std::uint32_t kMesh = zanith::collada::ESNT_DAE_MESH;
constexpr std::uint32_t kForce = zanith::collada::ESNT_DAE_FORCE;
constexpr std::uint32_t kLight = zanith::scene::ESNT_LIGHT;
constexpr std::uint32_t kBillboard = zanith::collada::ESNT_DAE_BILLBOARD;

// A node of the type, set up as the game sets its nodes up, under parent.
TestNode* Node(const char* name, std::uint32_t type = kNode, ISceneNode* parent = nullptr)
{
    auto* node = new TestNode(name);
    node->type = type;
    SetupSceneNode(node);
    // With a parent, the parent keeps the node alive and the returned pointer is only borrowed.
    // Without one nobody owns the node yet, so the caller has to put it into a NodePtr or hand it
    // on.
    if (parent)
        parent->addChild(NodePtr(node));
    return node;
}

// Only for nodes that went through SetupSceneNode: Of returns null for others, and this does not
// check for it.
std::uint32_t Flags(const ISceneNode* node) { return SceneObject::UserData::Of(node)->m_flags; }

// Runs one of the two walks and returns the names in the order visited. stopAt names the node at
// which the visitor returns false, or is null to let the walk run on; result receives what the
// walk itself returned.
Names Visit(bool inModel, ISceneNode* root, const char* stopAt, bool* result)
{
    // The walks take a plain function and a user pointer, so the visitor cannot capture and its
    // state travels through this struct.
    struct Walk
    {
        Names names;
        const char* stop;
    } walk{{}, stopAt};
    auto visitor = [](ISceneNode* node, void* user) {
        auto* w = static_cast<Walk*>(user);
        // The name is recorded before the decision to stop, so the stopping node is the last one
        // in the list.
        w->names.push_back(node->getName());
        return !(w->stop && w->names.back() == w->stop);
    };
    *result = inModel ? SceneObject::ForEachNodeInModel(visitor, &walk, root)
                      : SceneObject::ForEachNode(visitor, &walk, root);
    return walk.names;
}

// A character with a weapon model hanging in its hand, and a node after it.
struct Character
{
    Character()
    {
        // The tree is character > arm > hand > weapon > grip, with belt as a second child of
        // character. The weapon has the root type, which is what makes it a nested model.
        root = Node("character", kRoot);
        TestNode* hand = Node("hand", kNode, Node("arm", kNode, root.get()));
        Node("grip", kNode, Node("weapon", kRoot, hand));
        Node("belt", kNode, root.get());
    }
    NodePtr root;
};

TEST(SceneObjectWalks, VisitInDepthFirstOrderAndStopAtFalseOrANestedModel)
{
    Character character;
    bool result = false;
    // The plain walk enters the nested weapon like any other node and still reaches belt
    // afterwards.
    EXPECT_EQ(Visit(false, character.root.get(), nullptr, &result),
              (Names{"character", "arm", "hand", "weapon", "grip", "belt"}));
    EXPECT_TRUE(result);
    EXPECT_EQ(Visit(false, character.root.get(), "hand", &result), (Names{"character", "arm", "hand"}));
    // A visitor's false is passed on as the result, so a caller can tell a stopped walk from a
    // complete one.
    EXPECT_FALSE(result);
    // The nested weapon ends the whole walk of the model.
    EXPECT_EQ(Visit(true, character.root.get(), nullptr, &result), (Names{"character", "arm", "hand"}));
    EXPECT_FALSE(result);
}

// The flags of hand are followed through the calls: 0x35 after setting, 0x25 once 0x10 is cleared
// from the root down, and 0x20 once the content type in the low four bits is cleared.
TEST(SceneObjectGameData, BitsOnSubtreesAndOnOneNode)
{
    Character character;
    ISceneNode* arm = &character.root->getChildren().front();
    ISceneNode* hand = &arm->getChildren().front();
    // Covers arm and everything below it, but not the parent, whose flags stay 0.
    SceneObject::SetGameData(arm, 0x30 | 0x5, true);
    EXPECT_EQ(Flags(character.root.get()), 0u);
    EXPECT_EQ(Flags(arm), 0x35u);
    EXPECT_EQ(Flags(hand), 0x35u);
    SceneObject::SetGameData(character.root.get(), 0x10, false);
    EXPECT_EQ(Flags(hand), 0x25u);
    SceneObject::ClearNodeContentTypes(character.root.get());
    EXPECT_EQ(Flags(hand), 0x20u);
    // Unlike SetGameData this touches the one node only: arm goes from 0x20 to 0x220, while hand
    // below it keeps 0x20.
    SceneObject::SetNodeDynamic(arm, true);
    EXPECT_EQ(Flags(arm), 0x220u);
    EXPECT_EQ(Flags(hand), 0x20u);
    SceneObject::SetNodeDynamic(arm, false);
    EXPECT_EQ(Flags(arm), 0x20u);

    SceneObject object;
    object.SetDynamic(true);
    // For a whole object the dynamic mark reads back as exactly kGameDataWind, with no other bit
    // set.
    EXPECT_EQ(object.GetGameData(), SceneObject::kGameDataWind);
}

// The game's reads of a node's game data find its own user data only: a
// node without user data, or with user data of another kind, has none.
TEST(SceneObjectGameData, OnlyTheGamesOwnUserDataIsRead)
{
    // Has a field of the same name with a nonzero value, so that a read which ignored the kind of
    // the user data could show up as 0x35 instead of 0.
    struct OtherData : CustomUserData
    {
        std::uint32_t m_flags = 0x35u;
    };
    const NodePtr game(Node("game"));
    SceneObject::SetGameData(game.get(), 0x30, true);
    const NodePtr bare(new TestNode("bare"));
    const NodePtr other(new TestNode("other"));
    other->setUserData(new OtherData());

    ASSERT_NE(SceneObject::UserData::Of(game.get()), nullptr);
    EXPECT_EQ(SceneObject::UserData::Of(game.get()), game->getUserData());
    EXPECT_EQ(CustomSceneManager::GameDataFlags(game.get()), 0x30u);
    // Both readers have to accept a null node as well, hence the guarded names in the messages.
    for (const ISceneNode* node : {bare.get(), other.get(), static_cast<ISceneNode*>(nullptr)}) {
        EXPECT_EQ(SceneObject::UserData::Of(node), nullptr) << (node ? node->getName() : "null");
        EXPECT_EQ(CustomSceneManager::GameDataFlags(node), 0u) << (node ? node->getName() : "null");
    }
}

// The content type is 1 for something that draws, 2 for a light, 4 for an empty container and 0 as
// soon as a camera decides it. In these rows a container gets the smallest value among its
// children: an empty container (4) beside a light (2) gives 2, and a camera after a light gives 0.
TEST(SceneObjectContentType, ContainersTakeTheirChildrensContent)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint32_t> children;
        std::int32_t expected;
        // Whether the result shows in the low four bits. A 0 cannot, since 0 there also means that
        // no type has been worked out yet.
        bool cached;
    };
    const std::uint32_t camera = zanith::collada::ESNT_DAE_CAMERA;
    const std::uint32_t target = zanith::scene::ESNT_CAMERA_TARGET_TRACKER;
    const Case cases[] = {
        {"nothing below", {}, 4, true},
        {"only cameras", {camera, target}, 0, false},
        {"a light and an empty container", {kLight, kNode}, 2, true},
        {"a camera after a light", {kLight, camera}, 0, false},
        {"a mesh among them", {kNode, kMesh, kLight}, 1, true},
        {"a billboard", {kBillboard}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePtr root(Node("model", kRoot));
        for (std::uint32_t type : c.children)
            Node("child", type, root.get());
        EXPECT_EQ(SceneObject::GetNodeContentType(root.get()), c.expected);
        EXPECT_EQ(Flags(root.get()) & 0xFu, c.cached ? static_cast<std::uint32_t>(c.expected) : 0u);
    }
    // A drawing child answers at once: the light after it is not asked.
    NodePtr root(Node("model", kRoot));
    Node("mesh", kMesh, root.get());
    TestNode* light = Node("light", kLight, root.get());
    EXPECT_EQ(SceneObject::GetNodeContentType(root.get()), 1);
    // The bits of the light are still 0, which shows that the search never came to it.
    EXPECT_EQ(Flags(light) & 0xFu, 0u);
    // A cached value is kept until the types are cleared.
    SceneObject::UserData::Of(root.get())->m_flags = (Flags(root.get()) & ~0xFu) | 4u;
    // The answer is the planted 4 although a mesh hangs below, so code that changes a tree has to
    // clear the types or it will read a stale one.
    EXPECT_EQ(SceneObject::GetNodeContentType(root.get()), 4);
    SceneObject::ClearNodeContentTypes(root.get());
    EXPECT_EQ(SceneObject::GetNodeContentType(root.get()), 1);
    // Asked directly, the light gives its own type, whatever its parent cached.
    EXPECT_EQ(SceneObject::GetNodeContentType(light), 2);
}

// Materials over renderers of a chosen number of techniques of two passes
// each; the technique skipFogOn blends additively (factors one and one, the
// state byte 0x11).
class MaterialSwitches : public ::testing::Test
{
protected:
    MaterialSwitches() { zanith::core::SSharedString::poolHook(true); }
    ~MaterialSwitches() override
    {
        // Members are destroyed only after this body has run, which would be after the pool hook
        // is switched off. They are released by hand first, users before what they use, with the
        // driver last.
        node = nullptr;
        renderers.clear();
        shader = nullptr;
        driver = nullptr;
        zanith::core::SSharedString::poolHook(false);
    }

    // Builds a renderer with the given number of techniques, starts a material on one of them and
    // hangs it on node, where the SceneObject calls find it. There are four technique names, so
    // techniques must not exceed 4. Returns null if the renderer could not be built, in which case
    // node is unchanged.
    boost::intrusive_ptr<zanith::video::CMaterial> Material(std::uint8_t techniques, std::uint8_t technique,
                                                           bool switchable = true, int skipFogOn = -1)
    {
        using zanith::video::detail::renderpass::SRenderState;
        std::vector<materialtest::STechniqueSpec> specs;
        static const char* const names[] = {"t0", "t1", "t2", "t3"};
        for (std::uint8_t t = 0; t < techniques; ++t) {
            SRenderState states;
            // The default of -1 equals no index, so then no technique is additive.
            if (t == skipFogOn) {
                states.set(SRenderState::BlendFactorSrc, 1);
                states.set(SRenderState::BlendFactorDest, 1);
            }
            specs.push_back({names[t], {{shader, {}, false, states}, {shader, {}, false, states}}});
        }
        auto renderer = materialtest::buildRenderer(driver.get(), "switch", {}, specs);
        if (!renderer)
            return nullptr;
        renderers.push_back(renderer);
        auto material = zanith::video::CMaterial::allocate(renderer, "m", technique);
        material->setSwitchableTechniques(switchable);
        node->materials.push_back(material);
        return material;
    }

    // Has to be declared before shader, whose initialiser already uses the driver.
    boost::intrusive_ptr<materialtest::MaterialDriver> driver{new materialtest::MaterialDriver()};
    boost::intrusive_ptr<zanith::video::IShader> shader{new materialtest::FakeShader(1, driver.get(), {}, 0)};
    std::vector<boost::intrusive_ptr<zanith::video::CMaterialRenderer>> renderers;
    boost::intrusive_ptr<gametest::MaterialNode> node{new gametest::MaterialNode("lamp", kMesh)};
};

// The technique number works as two switches: adding 2 turns lighting on and adding 1 turns fog
// on. Lighting on takes technique 1 to 3, and fog off takes 3 to 2. The result is capped at the
// last technique, so with a single technique fog on leaves 0 at 0.
TEST_F(MaterialSwitches, LightingAndFogChooseTheTechnique)
{
    enum Switch
    {
        LightOn,
        LightOff,
        FogOn,
        FogOff
    };
    struct Case
    {
        Switch what;
        std::uint8_t techniques, technique;
        std::uint8_t expected;
        // Index of the additive technique, or -1 for none. In the last row technique 2 is
        // additive, so fog on leaves it at 2 where it would otherwise become 3.
        int skipFogOn;
    };
    const Case cases[] = {
        {LightOn, 4, 0, 2, -1}, {LightOn, 4, 1, 3, -1}, {LightOff, 4, 3, 1, -1}, {LightOff, 4, 2, 0, -1},
        {FogOff, 4, 3, 2, -1},  {FogOff, 4, 1, 0, -1},  {FogOn, 4, 0, 1, -1},    {FogOn, 4, 2, 3, -1},
        // Never more than the technique count minus 1.
        {FogOn, 2, 0, 1, -1},   {FogOn, 1, 0, 0, -1},
        // An additive technique keeps its fog setting.
        {FogOn, 4, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.what) + " t" + std::to_string(c.technique) + " of " +
                     std::to_string(c.techniques));
        // Leaves the node with just the two materials of this row.
        node->materials.clear();
        auto material = Material(c.techniques, c.technique, true, c.skipFogOn);
        // Hangs on the same node as the first material, so the one call below reaches both and
        // must pass over this one.
        auto fixed = Material(c.techniques, c.technique, false);
        switch (c.what) {
        case LightOn: SceneObject::EnableLighting(node.get()); break;
        case LightOff: SceneObject::DisableLighting(node.get()); break;
        case FogOn: SceneObject::EnableFog(node.get(), true); break;
        case FogOff: SceneObject::EnableFog(node.get(), false); break;
        }
        EXPECT_EQ(material->getTechnique(), c.expected);
        EXPECT_EQ(fixed->getTechnique(), c.technique) << "not switchable";
    }
    // A renderer without techniques is left alone (its count less one would
    // wrap round).
    node->materials.clear();
    auto empty = Material(0, 0);
    ASSERT_NE(empty, nullptr);
    SceneObject::EnableFog(node.get(), true);
    EXPECT_EQ(empty->getBaseTechnique(), 0);
}

TEST_F(MaterialSwitches, DepthTestMarksOnlyChangedPasses)
{
    using zanith::video::detail::renderpass::SRenderState;
    auto material = Material(2, 0);
    zanith::video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    // Returns a reference into the renderer, so that the marks reset below are the ones
    // SetDepthTest writes.
    auto pass = [&renderer](std::uint8_t t, std::uint8_t p) -> zanith::video::SRenderPass& {
        return renderer.getTechnique(t)->Passes[p];
    };
    // The test works from whatever the default is: writing the same value back must leave the
    // marks alone, and writing the opposite must set them.
    const std::uint32_t initial = pass(0, 0).RenderStates.get(SRenderState::DepthTestEnable);
    // Any mark left from building the renderer is cleared, so that a 1 seen later can only come
    // from SetDepthTest.
    for (std::uint8_t t = 0; t < 2; ++t)
        for (std::uint8_t p = 0; p < 2; ++p)
            pass(t, p).FirstMark = 0;
    SceneObject::SetDepthTest(node.get(), initial != 0);
    EXPECT_EQ(pass(1, 1).FirstMark, 0) << "unchanged";
    SceneObject::SetDepthTest(node.get(), initial == 0);
    // The switch is made in the renderer's passes, in both techniques and not only in technique 0
    // that the material uses.
    for (std::uint8_t t = 0; t < 2; ++t)
        for (std::uint8_t p = 0; p < 2; ++p) {
            EXPECT_EQ(pass(t, p).RenderStates.get(SRenderState::DepthTestEnable), initial == 0 ? 1u : 0u);
            EXPECT_EQ(pass(t, p).FirstMark, 1);
        }
}

// The first argument of SetHighlighted controls 0x100 and the second 0x1000, while SetMarked sets
// 0x2000. The bits are written to the root and the nodes below it.
TEST(SceneObjectMarks, HighlightAndMarkTheTreeOrTheBatchSegment)
{
    SceneObject object;
    ISceneNode* child = Node("child", kMesh, object.GetRootNode());
    object.SetHighlighted(true, false);
    EXPECT_EQ(Flags(child), 0x100u);
    object.SetHighlighted(true, true);
    EXPECT_EQ(Flags(child), 0x1100u);
    object.SetMarked(true);
    EXPECT_EQ(Flags(child), 0x3100u);
    // Highlighting with both arguments false takes 0x1100 out of 0x3100 and leaves the mark,
    // 0x2000.
    object.SetHighlighted(false, false);
    EXPECT_EQ(Flags(child), 0x2000u);
    object.SetHighlighted(true, true);
    // Removing the mark takes the second highlight bit with it: 0x3100 becomes 0x100, not 0x1100.
    object.SetMarked(false);
    EXPECT_EQ(Flags(object.GetRootNode()), 0x100u);

    // Batched, the batch node's marks of the group's buffer are written
    // instead: segment 1 of the root's group lies in buffer 1.
    ManualBatchSceneNode batch(-1, nullptr, nullptr);
    gametest::FillBatchMesh(*batch.GetBatchMesh(), {{0, 0}, {1, 1}});
    ManualBatchCompileCallback compiled(nullptr, &batch);
    zanith::scene::SSegmentCompileInfo info;
    info.node = object.GetRootNode();
    info.bufferIndex = 1;
    info.segmentId = 1;
    // Reports the root's segment to the batch, which creates the group that SetBatchSegment looks
    // up by node further down. The order matters, since there is no group to find before this.
    compiled.onSegmentCompiled(info);
    batch.onMeshUpdated();
    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    object.SetBatchNode(&batch, scene.get());
    // SetBatchNode also takes over the scene's video driver.
    EXPECT_EQ(object.m_videoDriver, scene->getVideoDriver());
    object.SetBatchSegment();
    ASSERT_NE(object.m_batchSegment, nullptr);
    EXPECT_EQ(object.m_batchSegment, batch.FindGroup(object.GetRootNode()));
    batch.FinishCompile();
    using Marks = std::vector<std::uint8_t>;
    object.SetHighlighted(true, true);
    object.SetMarked(true);
    // The marks are indexed by buffer. Only buffer 1, which holds the object's segment, is marked,
    // and buffer 0 stays 0.
    EXPECT_EQ(batch.GetFirstBufferMarks(), (Marks{0, 1}));
    EXPECT_EQ(batch.GetSecondBufferMarks(), (Marks{0, 1}));
    object.SetHighlighted(false, false);
    EXPECT_EQ(batch.GetFirstBufferMarks(), (Marks{0, 0}));
    // The child still has the flags from before batching, so none of the batched calls touched the
    // tree.
    EXPECT_EQ(Flags(child), 0x100u);
}

TEST(SceneObjectOutline, TheWalkStopsAtANodeThatHasTheColour)
{
    NodePtr root(Node("root"));
    TestNode* a = Node("a", kNode, root.get());
    TestNode* b = Node("b", kNode, a);
    const std::uint8_t rgba[4] = {1, 2, 3, 4};
    const std::uint32_t colour = SceneObject::PackColour(rgba);
    // The first byte goes into the lowest eight bits, so 1, 2, 3, 4 packs to 0x04030201 whatever
    // the byte order of the machine.
    EXPECT_EQ(colour, 0x04030201u);
    // Node a gets the colour beforehand. The walk then takes a as done and does not reach b, so a
    // node below an already coloured one can keep an older colour.
    SceneObject::UserData::Of(a)->m_outlineColour = colour;
    SceneObject::SetOutlineColor(root.get(), colour);
    EXPECT_EQ(SceneObject::UserData::Of(root.get())->m_outlineColour, colour);
    EXPECT_EQ(SceneObject::UserData::Of(b)->m_outlineColour, SceneObject::UserData::kInitialOutlineColour)
        << "below the node that had it";
}

// The tree is model > Hand > unnamed node > muzzle_flash > muzzle_light_old, with weapon > grip
// also below Hand, and wall_old and a_muzzle_b directly below the root.
TEST(SceneObjectFind, PrefixNameAncestorSubstringAndMuzzles)
{
    SceneObject object;
    ISceneNode* root = object.GetRootNode();
    root->setName("model");
    TestNode* hand = Node("Hand", kNode, root);
    TestNode* unnamed = Node("", kNode, hand);
    // Held by a NodePtr because the node is taken out of the tree at the end and still looked at
    // afterwards.
    NodePtr flash(Node("muzzle_flash", kMesh, unnamed));
    TestNode* light = Node("muzzle_light_old", kLight, flash.get());
    TestNode* weapon = Node("weapon", kRoot, hand);
    Node("grip", kNode, weapon);
    TestNode* wall = Node("wall_old", kMesh, root);
    TestNode* notMuzzle = Node("a_muzzle_b", kMesh, root);

    // The prefix search starts with the root itself, unlike FindNode below, which looks at
    // descendants only.
    EXPECT_EQ(object.FindNodeByPrefix("mod"), root);
    // Both muzzle nodes match the prefix; the walk meets the outer one first.
    EXPECT_EQ(object.FindNodeByPrefix("muzzle_"), flash.get());
    EXPECT_EQ(object.FindNodeByPrefix("none"), nullptr);
    EXPECT_EQ(object.FindNode("Hand"), hand);
    EXPECT_EQ(object.FindNode("hand"), nullptr) << "exact names";
    EXPECT_EQ(object.FindNode("model"), nullptr) << "descendants only";
    EXPECT_EQ(object.FindNode("grip"), nullptr) << "not inside a nested model";
    // Started at the nested model itself, the search does find its child.
    EXPECT_EQ(SceneObject::FindChildByName(weapon, "grip")->getName(), std::string("grip"));
    // The search upwards begins with the node given: an unnamed node leads to Hand, whereas a
    // named one is returned as it is.
    EXPECT_EQ(SceneObject::GetNamedAncestor(unnamed), hand);
    EXPECT_EQ(SceneObject::GetNamedAncestor(flash.get()), flash.get());

    std::vector<NodePtr> old;
    SceneObject::CollectNodesNamedOld(old, root);
    // The matches come in walk order, so the one deep below Hand precedes the wall.
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].get(), light);
    EXPECT_EQ(old[1].get(), wall);

    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    scene->HideMuzzleNodes(&object);
    EXPECT_FALSE(flash->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_FALSE(light->getFlags() & zanith::scene::ESNF_VISIBLE) << "the walk goes on below a hidden node";
    // The name has to begin with the muzzle prefix; containing it further on is not enough.
    EXPECT_TRUE(notMuzzle->getFlags() & zanith::scene::ESNF_VISIBLE);
    SceneObject::HideNodesWithSubstring(root, "old");
    EXPECT_FALSE(wall->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_TRUE(hand->getFlags() & zanith::scene::ESNF_VISIBLE);

    object.RemoveNodeByPrefix("muzzle_");
    // The whole branch leaves the tree with flash, as its light hangs below it.
    EXPECT_EQ(flash->getParent(), nullptr);
    EXPECT_TRUE(unnamed->getChildren().empty());
}

TEST(SceneObjectAttach, AttachAndDetachClearTheReceivingOrLeftModel)
{
    NodePtr model(Node("model", kRoot));
    TestNode* hand = Node("hand", kNode, model.get());
    NodePtr loose(Node("loose"));
    // The NodePtr keeps the gun alive once it has been detached and no parent holds it.
    NodePtr gun(Node("gun_mesh", kMesh));
    // Fills the cache with 4, the type of an empty container, so that the attach below has
    // something to clear.
    SceneObject::GetNodeContentType(model.get());
    ASSERT_EQ(Flags(model.get()) & 0xFu, 4u);

    SceneObject::AttachNodeTo(gun.get(), hand);
    EXPECT_EQ(gun->getParent(), hand);
    // The cached type is cleared at the model root above hand, not just at hand. Otherwise the
    // model would go on answering 4 with a mesh inside it.
    EXPECT_EQ(Flags(model.get()) & 0xFu, 0u);
    EXPECT_EQ(SceneObject::GetNodeContentType(model.get()), 1);

    // Under a tree without a model root nothing is cleared.
    TestNode* other = Node("other", kNode, loose.get());
    SceneObject::GetNodeContentType(other);
    SceneObject::AttachNodeTo(Node("x", kMesh), other);
    // The 4 stays although a mesh now hangs below, because the clearing starts from a model root
    // and loose is a plain node.
    EXPECT_EQ(Flags(other) & 0xFu, 4u);

    // With a parent that is not the node's own, the call does nothing: the gun stays where it is
    // and the cached 1 is kept.
    SceneObject::DetachNode(gun.get(), other);
    EXPECT_EQ(gun->getParent(), hand) << "not its parent";
    EXPECT_EQ(Flags(model.get()) & 0xFu, 1u);
    SceneObject::DetachNode(gun.get(), hand);
    EXPECT_EQ(gun->getParent(), nullptr);
    // Detaching clears the model that was left, as the mesh behind its cached 1 is gone.
    EXPECT_EQ(Flags(model.get()) & 0xFu, 0u);
}

// An unnamed plain node is removed and its children move up to its parent. A node with the PIVOT
// ending goes too when its child is an unnamed mesh, but stays when the child has a name or is a
// force or a light. An ambient light is removed and a point light kept.
TEST(SceneObjectPivots, CollapsePivotsRemovesUnnamedAndPivotNodes)
{
    using zanith::core::vector3df;
    NodePtr root(Node("model", kRoot));
    TestNode* unnamed = Node("", kNode, root.get());
    unnamed->setPosition(vector3df(1, 0, 0));
    for (const char* name : {"c1", "c2", "c3"})
        Node(name, kMesh, unnamed)->setPosition(vector3df(0, 1, 0));
    // Two unnamed nodes inside each other: deep has to climb two levels to reach the root.
    TestNode* inner = Node("", kNode, Node("", kNode, root.get()));
    Node("deep", kMesh, inner);
    Node("Bone_spine", kNode, root.get());
    Node("", kNode, Node("Bone_arm", kNode, root.get()));
    // Its child is an unnamed mesh, so the pivot goes. The mesh itself stays despite having no
    // name, and ends up last below the root.
    TestNode* pivot = Node("door_PIVOT", kNode, root.get());
    pivot->setPosition(vector3df(0, 0, 5));
    Node("", kMesh, pivot)->setPosition(vector3df(1, 0, 0));
    // This pivot stays because its child has a name.
    Node("keep", kMesh, Node("named_PIVOT", kNode, root.get()));
    Node("", kForce, Node("force_PIVOT", kNode, root.get()));
    Node("", kLight, Node("light_PIVOT", kNode, root.get()));
    // The number is the light's type: 3 is the ambient one that is removed, and 0 is the point
    // light that stays.
    auto addLight = [&root](const char* name, std::uint16_t kind) {
        zanith::scene::CLightSceneNode* light = new zanith::scene::CLightSceneNode();
        light->setName(name);
        light->getLight()->Type = kind;
        root->addChild(NodePtr(light));
    };
    addLight("ambient", 3);
    addLight("point", 0);

    // The unnamed node, the two nested unnamed ones, the one under Bone_arm,
    // the door pivot and the ambient light.
    EXPECT_EQ(SceneObject::CollapsePivots(root.get()), 6);
    // Only the direct children of the root are listed, so keep, still below named_PIVOT, does not
    // show up.
    Names names;
    for (ISceneNode& child : root->getChildren())
        names.push_back(child.getName());
    // Lifted children join their new parent's children at the end.
    EXPECT_EQ(names, (Names{"Bone_spine", "Bone_arm", "named_PIVOT", "force_PIVOT", "light_PIVOT", "point", "c1",
                            "c2", "c3", "deep", ""}));
    // A lifted child keeps the transformation it had through its parent.
    auto it = root->getChildren().begin();
    // Six children kept their place in front, so index 6 is c1. Its own (0, 1, 0) and the removed
    // parent's (1, 0, 0) add up to (1, 1, 0).
    std::advance(it, 6);
    EXPECT_EQ(it->getRelativeTransformation().getTranslation(), vector3df(1, 1, 0));
    // The mesh from the door pivot: (1, 0, 0) plus the pivot's (0, 0, 5).
    EXPECT_EQ(root->getChildren().back().getRelativeTransformation().getTranslation(), vector3df(1, 0, 5));
    EXPECT_EQ(SceneObject::CollapsePivots(root.get()), 0) << "nothing left to collapse";
}

// Nodes are paired by their place among their siblings, not by name. The source has s1, skip and
// s2 against d1 and d2; as skip is passed over without using up a partner, d2 gets the values of
// s2 and not the (9, 9, 9) of skip.
TEST(SceneObjectTransforms, CopyWalksInParallelAndTheSkippedNodeUsesNoPartner)
{
    using zanith::core::vector3df;
    NodePtr to(Node("to"));
    TestNode* d1 = Node("d1", kNode, to.get());
    TestNode* d11 = Node("d11", kNode, d1);
    TestNode* d2 = Node("d2", kNode, to.get());
    NodePtr from(Node("from"));
    TestNode* s1 = Node("s1", kNode, from.get());
    Node("s11", kNode, s1)->setScale(vector3df(2, 2, 2));
    TestNode* skipped = Node("skip", kNode, from.get());
    skipped->setPosition(vector3df(9, 9, 9));
    TestNode* s2 = Node("s2", kNode, from.get());
    s1->setPosition(vector3df(1, 0, 0));
    s2->setPosition(vector3df(2, 0, 0));
    s2->setRotation(zanith::core::quaternion(0, 0.7071068f, 0, 0.7071068f));
    SceneObject::CopyNodeTransforms(to.get(), from.get(), skipped);
    EXPECT_EQ(d1->getPosition(), vector3df(1, 0, 0));
    EXPECT_EQ(d11->getScale(), vector3df(2, 2, 2));
    EXPECT_EQ(d2->getPosition(), vector3df(2, 0, 0));
    EXPECT_EQ(d2->getRotation(), s2->getRotation());

    // The absolute positions of the ancestors are refreshed from the top.
    TestNode* leaf = Node("leaf", kNode, d11);
    to->setPosition(vector3df(0, 10, 0));
    SceneObject::RefreshAbsolutePositions(leaf);
    // The 10 comes from the top node, moved just before, and the 1 from d1. The scale of d11 adds
    // nothing, since leaf sits at its origin.
    EXPECT_EQ(leaf->getAbsolutePosition(), vector3df(1, 10, 0));
}

TEST(SceneObjectLevels, LevelHelpersWithAndWithoutASelector)
{
    SceneObject object;
    Node("l0_body", kMesh, object.GetRootNode());
    ISceneNode* low = Node("l1_body", kMesh, object.GetRootNode());
    // The helpers work without a selector too: there is no level node and the current level is -1.
    // Switching the skin update without a skinned node has to be harmless as well.
    EXPECT_EQ(object.GetLevelNode(0), nullptr);
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), -1);
    EXPECT_TRUE(object.GetSkinUpdate()) << "no skinned node";
    object.SetSkinUpdate(false);
    // Builds the selector from the child names: the l1_ prefix makes low the node of level 1.
    object.RebuildLevelOfDetail();
    ASSERT_NE(object.m_lodSelector, nullptr);
    EXPECT_EQ(object.GetLevelNode(1), low);
    object.m_lodSelector->SetLevel(1);
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), 1);
    // The world box is the current level's.
    static_cast<TestNode*>(low)->box = zanith::core::aabbox3df(0, 0, 0, 2, 2, 2);
    object.GetRootNode()->setPosition(zanith::core::vector3df(10, 0, 0));
    // The world box uses the absolute position, so it has to be refreshed after the root was
    // moved. The local box from 0 to 2 then lies between 10 and 12 in x.
    SceneObject::RefreshAbsolutePositions(low);
    EXPECT_EQ(object.GetTransformedBoundingBox(), zanith::core::aabbox3df(10, 0, 0, 12, 2, 2));
    object.ResetLevelOfDetail();
    EXPECT_EQ(object.GetCurrentLevelOfDetail(), -1);
    EXPECT_FALSE(low->isTrulyVisible()) << "the level is hidden";

    // Every node of the model is hidden but those the current level needs;
    // a nested model is not entered.
    TestNode* weapon = Node("weapon", kRoot, object.GetRootNode());
    TestNode* grip = Node("grip", kNode, weapon);
    // One shared list and the number of its leading nodes each level needs: level 0 needs the
    // first two, the root and low, and level 1 only the first, the root.
    object.m_levelNodeLists = new SceneObject::LevelNodeLists{{object.GetRootNode(), low}, {2, 1}};
    object.m_lodSelector->SetLevel(1);
    object.HideOtherLevels();
    EXPECT_FALSE(Flags(object.GetRootNode()) & SceneObject::kGameDataHiddenLevel);
    // At level 1 low lies beyond the first entry and the l0_ node is not in the list at all, so
    // both get the hidden bit.
    EXPECT_TRUE(Flags(low) & SceneObject::kGameDataHiddenLevel);
    EXPECT_TRUE(Flags(object.GetLevelNode(0)) & SceneObject::kGameDataHiddenLevel);
    EXPECT_FALSE(Flags(grip) & SceneObject::kGameDataHiddenLevel);
    object.m_lodSelector->SetLevel(0);
    object.HideOtherLevels();
    // At level 0 the first two entries count, so the bit is taken off low again. Each call works
    // out the marks afresh.
    EXPECT_FALSE(Flags(low) & SceneObject::kGameDataHiddenLevel);
    // Level 1 now lies past the end of the counts. It is treated as needing no node, so that even
    // the root is hidden.
    object.m_levelNodeLists->countPerLevel = {2};
    object.m_lodSelector->SetLevel(1);
    object.HideOtherLevels();
    EXPECT_TRUE(Flags(object.GetRootNode()) & SceneObject::kGameDataHiddenLevel) << "a level without a count";

    SceneObject plain;
    // The name has no level prefix, so rebuilding leaves the object without a selector.
    TestNode* body = Node("body", kMesh, plain.GetRootNode());
    plain.RebuildLevelOfDetail();
    EXPECT_EQ(plain.m_lodSelector, nullptr);
    // Without a selector, the box of the only mesh node.
    plain.SetupNodes(0);
    ASSERT_EQ(plain.GetMainNode(), body);
    body->box = zanith::core::aabbox3df(-1, 0, 0, 1, 3, 1);
    SceneObject::RefreshAbsolutePositions(body);
    EXPECT_EQ(plain.GetTransformedBoundingBox(), zanith::core::aabbox3df(-1, 0, 0, 1, 3, 1));
}

// Boxes, the pivot and the emitters of a loaded model.
class LoadedModel : public ::testing::Test
{
protected:
    // The model has a group with two meshes, an empty node moved to x = 10 and a holder with a
    // camera, and beside the group a node Bip01. It has to be mounted before the object is made,
    // because the object loads it by its number, 1.
    LoadedModel()
    {
        using gametest::ModelNode;
        ModelNode group{"group", {{"mesh_a"}, {"mesh_b"}, {"empty"}, {"holder", {{"cam_a"}}}}};
        group.children[2].position[0] = 10;
        models.Add(1, "crate_bsdb", gametest::ModelFile({group, {"Bip01"}}));
        models.Mount();
        object = std::make_unique<SceneObject>(1, 0);
    }
    // The cast is unchecked, so this is only for nodes of a loaded model.
    static void SetBox(ISceneNode* node, const zanith::core::aabbox3df& box)
    {
        static_cast<zanith::collada::CSceneNode*>(node)->setLocalBoundingBox(box);
    }

    gametest::LogFilterScope filters;
    gametest::ModelScope models;
    // Declared last, so that the object is destroyed before the mounted models it came from.
    std::unique_ptr<SceneObject> object;
};

// The result tells the parent what to do with a child: 1 is a drawn box, 0 an empty node that
// counts as a point, and -1 something to leave out.
TEST_F(LoadedModel, BoxesMergeDrawnChildrenTransformedAndEmptyOnesAsPoints)
{
    using zanith::core::aabbox3df;
    using zanith::core::vector3df;
    ISceneNode* group = object->FindNode("group");
    ISceneNode* a = object->FindNode("mesh_a");
    ISceneNode* b = object->FindNode("mesh_b");
    ISceneNode* holder = object->FindNode("holder");
    ASSERT_TRUE(group && a && b && holder);
    SetBox(a, aabbox3df(-1, -1, -1, 1, 1, 1));
    // Half a turn about y: the corners come out swapped and are re-ordered.
    b->setRotation(zanith::core::quaternion(0, 1, 0, 0));
    b->setPosition(vector3df(0, 5, 0));
    // The half turn negates x and z. Together with the shift by 5 in y, the box becomes (-2, 5,
    // -1) to (-1, 6, 0).
    SetBox(b, aabbox3df(1, 0, 0, 2, 1, 1));
    EXPECT_EQ(SceneObject::RecomputeBoundingBoxes(a), 1);
    EXPECT_EQ(SceneObject::RecomputeBoundingBoxes(holder), -1) << "a camera is not merged";
    EXPECT_EQ(holder->getBoundingBox(0), aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(SceneObject::RecomputeBoundingBoxes(object->FindNode("empty")), 0);
    EXPECT_EQ(SceneObject::RecomputeBoundingBoxes(group), 1);
    // The lowest x, -2, and the highest y, 6, come from mesh_b, and the highest x, 10, from the
    // empty node's position. The remaining limits are those of mesh_a.
    EXPECT_EQ(group->getBoundingBox(0), aabbox3df(-2, -1, -1, 10, 6, 1));

    object->RecomputeBoundingBox();
    EXPECT_EQ(object->GetBoundingBox(), aabbox3df(-2, -1, -1, 10, 6, 1));
    // No main node (two meshes): the root's world box.
    EXPECT_EQ(object->GetMainNode(), nullptr);
    EXPECT_EQ(object->GetTransformedBoundingBox(), object->GetRootNode()->getTransformedBoundingBox(0));
}

TEST_F(LoadedModel, ThePivotIsFoundOnceWithoutRegardToCase)
{
    ISceneNode* bip = object->FindNode("Bip01");
    bip->setPosition(zanith::core::vector3df(0, 3, 0));
    // Stores the node together with the flag, the value and the node's position at this moment.
    // The animator tree selector receives the name as the model spells it, not as it was asked
    // for.
    object->SetPivotNode("BIP01", 1, 0.5f);
    EXPECT_EQ(object->m_pivotNode.get(), bip);
    EXPECT_EQ(object->m_pivotFlag, 1);
    EXPECT_EQ(object->m_pivotValue, 0.5f);
    EXPECT_EQ(object->m_pivotPosition, zanith::core::vector3df(0, 3, 0));
    EXPECT_EQ(object->m_animatorTreeSelector.GetNodeNames(), (Names{"Bip01"}));
    object->SetPivotNode("group", 0, 0.0f);
    EXPECT_EQ(object->m_pivotNode.get(), bip) << "once per object";
    // The second call is ignored as a whole: the flag also stays at 1 instead of becoming 0.
    EXPECT_EQ(object->m_pivotFlag, 1);

    SceneObject other(1, 0);
    other.SetPivotNode("nothing", 2, 1.0f);
    // A name that is not found leaves the node null, but the flag and the value are stored all the
    // same.
    EXPECT_EQ(other.m_pivotNode, nullptr);
    EXPECT_EQ(other.m_pivotFlag, 2);
    EXPECT_EQ(other.m_pivotValue, 1.0f);
}

TEST_F(LoadedModel, EmittersAreRegisteredRestartedAndFinished)
{
    auto* root = dynamic_cast<zanith::collada::CRootSceneNode*>(object->GetRootNode());
    ASSERT_NE(root, nullptr);
    // Emitters below the root are what makes this object count as animated; it has none yet.
    EXPECT_FALSE(object->IsNodeAnimated());
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    boost::intrusive_ptr<zanith::collada::CParticleSystemEmitterSceneNode> emitter(
        new zanith::collada::CParticleSystemEmitterSceneNode(database, {}, {}, nullptr));
    emitter->setName("smoke");
    emitter->setParticleSystem(zanith::collada::ps::CParticleSystemManager::getInstance().createParticleSystem());
    // Records each time it is animated with, so that the jump made by FinishRootAnimations can be
    // read back.
    struct Timed : TestNode
    {
        std::vector<std::uint32_t> times;
        void onAnimate(std::uint32_t timeMs) override { times.push_back(timeMs); }
    };
    boost::intrusive_ptr<Timed> timed(new Timed());
    root->addEmitter(emitter);
    root->addEmitter(timed);
    EXPECT_TRUE(object->IsNodeAnimated());
    object->FinishRootAnimations();
    // Finishing is a single step to 60000 ms, not a series of frames.
    EXPECT_EQ(timed->times, std::vector<std::uint32_t>{60000});

    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    object->RegisterEmitters(scene.get());
    // Only the particle emitter is registered; the timed node is in the root's emitter list too
    // but is not one.
    EXPECT_EQ(scene->m_emitterNodes, std::vector<ISceneNode*>{emitter.get()});
    // The restart drops the particles the system held.
    emitter->getParticleSystem()->resizeParticles(5);
    object->RestartEmitters();
    EXPECT_TRUE(emitter->getParticleSystem()->m_Particles.empty());
    object->UnregisterEmitters(scene.get());
    EXPECT_TRUE(scene->m_emitterNodes.empty());
}

// The search runs over the records of the model file, with no scene object involved. The camera is
// reached through group and holder, and a prefix that no record has gives false.
TEST_F(LoadedModel, DatabaseNodePrefixesAreSearchedThroughChildRecords)
{
    const zanith::collada::CColladaDatabase database(SceneObject::LoadModel(1));
    EXPECT_TRUE(SceneObject::DatabaseHasNodePrefix("mesh_", database));
    EXPECT_TRUE(SceneObject::DatabaseHasNodePrefix("cam_", database)) << "three levels down";
    EXPECT_FALSE(SceneObject::DatabaseHasNodePrefix("l1_", database));
}

} // namespace sceneobject_nodes_test
