#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/SceneObject.h"
#include "render/DelayedSceneNode.h"
#include "render/RemappableBoneSceneNode.h"
#include "render/RenderFactoryFixture.h"
#include "support/ConsoleCapture.h"
#include "zanith/collada/CRootSceneNode.h"

namespace delayedscenenode_test {

using rendertest::NodeSpec;
using rendertest::SceneFile;
using zanith::scene::ISceneNode;

// Two models with shared node ids: the soldier's body and hat carry meshes
// and its bones scope ids; the other skin has the body and the first bone
// with scope ids of its own, and no hat.
class DelayedSceneNodeTest : public rendertest::RenderFactoryTest
{
protected:
    DelayedSceneNodeTest()
    {
        NodeSpec body{"body", "n_body", "", 3, {{"body_part", "n_part"}}};
        NodeSpec group{"group", "g", "", 0,
                       {body, {"Bip01", "n_bip", "Bip01"}, {"Bip01 Spine", "n_spine", "Spine"}}};
        Add(1, "soldier_bsdb", SceneFile({group, {"hat", "n_hat", "", 3}}));
        NodeSpec otherBody{"body_b", "n_body", "", 3, {{"b_part", "n_part_b"}}};
        Add(2, "soldier_b_bsdb", SceneFile({otherBody, {"Bip01", "n_bip", "Bip01_b"}}));
        // Stored under the file names the index knows them by, as the game's content is.
        models.resources.SetPath(1, "data/models/soldier.bsdb");
        models.resources.SetPath(2, "data/models/soldier_b.bsdb");
        Mount();
        root = Build();
    }

    // The soldier in delayed mode.
    boost::intrusive_ptr<zanith::collada::CRootSceneNode> Build()
    {
        factory.EnableDelayedNodes();
        boost::intrusive_ptr<zanith::collada::CRootSceneNode> built = Open(1).constructScene(nullptr, 0);
        factory.DisableDelayedNodes();
        return built;
    }
    static ISceneNode* Find(ISceneNode* node, const std::string& name)
    {
        if (!node || name == node->getName())
            return node;
        for (ISceneNode& child : node->getChildren())
            if (ISceneNode* found = Find(&child, name))
                return found;
        return nullptr;
    }
    DelayedSceneNode* Delayed(const char* name)
    {
        return dynamic_cast<DelayedSceneNode*>(Find(root.get(), std::string(name) + "(DelayedSceneNode)"));
    }
    static std::vector<std::string> ChildNames(const ISceneNode* node)
    {
        std::vector<std::string> names;
        for (const ISceneNode& child : node->getChildren())
            names.push_back(child.getName());
        return names;
    }

    boost::intrusive_ptr<zanith::collada::CRootSceneNode> root;
};

// The placeholder: renamed, set up for the game, at the origin, visible,
// with no id or scope id of its own but its record and file kept.
TEST_F(DelayedSceneNodeTest, PlaceholdersStandForTheirMeshNodes)
{
    ASSERT_TRUE(root);
    DelayedSceneNode* body = Delayed("body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->getChildren().empty());
    EXPECT_STREQ(body->getUID(), "");
    EXPECT_STREQ(body->getScopeID(), "");
    EXPECT_STREQ(body->GetDelayedRecord().string(0), "n_body");
    EXPECT_EQ(body->GetResourceIndex(), 1);
    EXPECT_EQ(body->getPosition(), zanith::core::vector3df(0, 0, 0));
    EXPECT_EQ(body->getScale(), zanith::core::vector3df(1, 1, 1));
    const zanith::core::quaternion rotation = body->getRotation();
    EXPECT_EQ(rotation.W, 1.0f);
    EXPECT_TRUE(body->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_NE(SceneObject::UserData::Of(body), nullptr);
    EXPECT_NE(dynamic_cast<RemappableBoneSceneNode*>(Find(root.get(), "Bip01")), nullptr);

    // Only a placeholder is delayed: an art node that merely carries the
    // text in its name is an ordinary node.
    EXPECT_TRUE(DelayedSceneNode::IsDelayedSceneNode(body));
    zanith::collada::CSceneNode impostor(Open(1), zanith::res::SRecord());
    impostor.setName("crate(DelayedSceneNode)");
    EXPECT_FALSE(DelayedSceneNode::IsDelayedSceneNode(&impostor));
    EXPECT_FALSE(DelayedSceneNode::IsDelayedSceneNode(Find(root.get(), "group")));
    EXPECT_FALSE(DelayedSceneNode::IsDelayedSceneNode(nullptr));
}

// Linking builds the own record (for -1 and for the node's own index) or
// the node of the same id in another model, once; unlinking removes it.
TEST_F(DelayedSceneNodeTest, LoadLinksOneNodeAndUnloadRemovesIt)
{
    DelayedSceneNode* body = Delayed("body");
    ASSERT_NE(body, nullptr);
    body->Unload();
    EXPECT_TRUE(body->getChildren().empty());
    for (const std::int32_t own : {-1, 1}) {
        SCOPED_TRACE(own);
        body->Load(own);
        ASSERT_EQ(ChildNames(body), std::vector<std::string>{"body"});
        EXPECT_EQ(ChildNames(&body->getChildren().front()), std::vector<std::string>{"body_part"});
        body->Load(2);
        EXPECT_EQ(ChildNames(body), std::vector<std::string>{"body"});
        body->Unload();
        EXPECT_TRUE(body->getChildren().empty());
    }
    body->Load(2);
    ASSERT_EQ(ChildNames(body), std::vector<std::string>{"body_b"});
    EXPECT_EQ(ChildNames(&body->getChildren().front()), std::vector<std::string>{"b_part"});
    body->Unload();

    DelayedSceneNode* hat = Delayed("hat");
    ASSERT_NE(hat, nullptr);
    gametest::ConsoleCapture console;
    hat->Load(2);
    EXPECT_TRUE(hat->getChildren().empty());
    EXPECT_NE(console.Take().find("WARNING: Node hat of scene soldier_bsdb is NOT in scene soldier_b_bsdb"),
              std::string::npos);
}

// The walks load and unload every placeholder of the tree, but do not enter
// a scene attached inside it.
TEST_F(DelayedSceneNodeTest, WalksStayOutOfNestedScenes)
{
    DelayedSceneNode* body = Delayed("body");
    DelayedSceneNode* hat = Delayed("hat");
    const boost::intrusive_ptr<zanith::collada::CRootSceneNode> nested = Build();
    Find(root.get(), "group")->addChild(nested);
    DelayedSceneNode* nestedBody = dynamic_cast<DelayedSceneNode*>(Find(nested.get(), "body(DelayedSceneNode)"));
    ASSERT_TRUE(body && hat && nestedBody);

    DelayedSceneNode::LoadAll(root.get(), -1);
    EXPECT_EQ(body->getChildren().size(), 1u);
    EXPECT_EQ(hat->getChildren().size(), 1u);
    EXPECT_TRUE(nestedBody->getChildren().empty());

    nestedBody->Load(-1);
    DelayedSceneNode::UnloadAll(root.get());
    EXPECT_TRUE(body->getChildren().empty());
    EXPECT_TRUE(hat->getChildren().empty());
    EXPECT_EQ(nestedBody->getChildren().size(), 1u);
}

// Bones take the other model's scope ids where it has their ids, keep
// their own elsewhere, and all get their own back on reset.
TEST_F(DelayedSceneNodeTest, BonesRemapFromAnotherDatabaseAndReset)
{
    const boost::intrusive_ptr<zanith::collada::CRootSceneNode> nested = Build();
    root->addChild(nested);
    ISceneNode* bip = Find(root.get(), "Bip01");
    ISceneNode* spine = Find(root.get(), "Bip01 Spine");
    ISceneNode* nestedBip = Find(nested.get(), "Bip01");
    ASSERT_TRUE(bip && spine && nestedBip);
    EXPECT_TRUE(RemappableBoneSceneNode::IsRemappable(bip));

    RemappableBoneSceneNode::RemapAll(root.get(), Open(2));
    EXPECT_STREQ(bip->getScopeID(), "Bip01_b");
    EXPECT_STREQ(spine->getScopeID(), "Spine");
    EXPECT_STREQ(nestedBip->getScopeID(), "Bip01");
    RemappableBoneSceneNode::ResetAll(root.get());
    EXPECT_STREQ(bip->getScopeID(), "Bip01");
    EXPECT_STREQ(spine->getScopeID(), "Spine");

    RemappableBoneSceneNode::RemapFromResource(root.get(), 2);
    EXPECT_STREQ(bip->getScopeID(), "Bip01_b");
    RemappableBoneSceneNode::ResetAll(root.get());
    EXPECT_STREQ(bip->getScopeID(), "Bip01");
    // A resource that does not load finds nothing: every bone keeps its id.
    RemappableBoneSceneNode::RemapFromResource(root.get(), 99);
    EXPECT_STREQ(bip->getScopeID(), "Bip01");
}

} // namespace delayedscenenode_test
