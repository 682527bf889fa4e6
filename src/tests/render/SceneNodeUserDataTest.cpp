// The game's node user data: its count, its initial fields, and the node
// set-up with the scene-node id counter.

#include "render/SetupSceneNode.h"

#include <gtest/gtest.h>

#include "CountedUserData.h"
#include "level/SceneObject.h"
#include "render/CustomUserData.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::scene::ISceneNode;

// Remembers what the culling virtual was told.
class CullingNode : public zanith::scene::CEmptySceneNode
{
public:
    CullingNode() : CEmptySceneNode(-1) {}
    void setAutomaticCulling(std::uint32_t part, std::uint32_t mode) override
    {
        ++calls;
        lastMode = mode;
        CEmptySceneNode::setAutomaticCulling(part, mode);
    }
    int calls = 0;
    std::uint32_t lastMode = 99;
};

using rendertest::CountedData;

TEST(CustomUserData, StartsAtZeroAndTheLastDropDeletes)
{
    int deleted = 0;
    auto* data = new CountedData(deleted);
    EXPECT_EQ(data->GetReferenceCount(), 0);
    data->grab();
    data->grab();
    data->drop();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(data->GetReferenceCount(), 1);
    data->drop();
    EXPECT_EQ(deleted, 1);

    // A node holds its data with one reference and lets it go with itself.
    deleted = 0;
    {
        ISceneNode::Ptr node(new CullingNode);
        node->setUserData(new CountedData(deleted));
        EXPECT_EQ(static_cast<CustomUserData*>(node->getUserData())->GetReferenceCount(), 1);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(SetupSceneNode, GivesIdsFromTheCounterAndKeepsThemOnARepeat)
{
    ResetSceneNodeIds();
    ISceneNode::Ptr first(new CullingNode);
    ISceneNode::Ptr second(new CullingNode);
    SetupSceneNode(first.get());
    SetupSceneNode(second.get());
    const SceneObject::UserData* data = SceneObject::UserData::Of(first.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_id, 0u);
    EXPECT_EQ(data->m_flags, 0u);
    EXPECT_EQ(data->m_outlineColour, 0xFFFF00FFu) << "255, 0, 255, 255 with red lowest";
    EXPECT_EQ(data->m_outlineExtra, 0u);
    EXPECT_EQ(data->GetReferenceCount(), 1) << "the node's own reference only";
    EXPECT_EQ(SceneObject::UserData::Of(second.get())->m_id, 1u);
    EXPECT_EQ(GetNextSceneNodeId(), 2u);

    SetupSceneNode(first.get());
    EXPECT_EQ(SceneObject::UserData::Of(first.get()), data) << "the same data";
    EXPECT_EQ(data->m_id, 0u);
    EXPECT_EQ(GetNextSceneNodeId(), 2u) << "a repeat does not advance the counter";

    ResetSceneNodeIds();
    ISceneNode::Ptr third(new CullingNode);
    SetupSceneNode(third.get());
    EXPECT_EQ(SceneObject::UserData::Of(third.get())->m_id, 0u);
    SetupSceneNode(nullptr);
    EXPECT_EQ(GetNextSceneNodeId(), 1u);
}

TEST(SetupSceneNode, SwitchesCullingAndTheSkipFlagOffEveryTime)
{
    CullingNode node;
    node.grab();
    for (int round = 1; round <= 2; ++round) {
        node.setFlagBits(zanith::scene::ESNF_SKIP_WHILE_HIDDEN | zanith::scene::EAC_FRUSTUM_BOX);
        SetupSceneNode(&node);
        EXPECT_EQ(node.getFlags() & zanith::scene::ESNF_SKIP_WHILE_HIDDEN, 0u) << "round " << round;
        EXPECT_EQ(node.getFlags() & zanith::scene::ESNF_CULLING_MASK, 0u) << "round " << round;
        EXPECT_EQ(node.calls, round) << "through the virtual as well";
        EXPECT_EQ(node.lastMode, 0u);
    }
    node.setUserData(nullptr);
}

} // namespace
