#include "support/ScriptFixtures.h"

#include "vantle/display/ASStage.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <string>

using vantle::ASStage;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;
using vantle_test::numberValue;
using vantle_test::stringValue;

namespace {

// A stage under a root of 400 x 300 shown in a 1024 x 768 viewport.
struct VantleStage : ::testing::Test
{
    VantleStage()
        : stage(new ASStage(session.player))
        , root(new vantle::Root(session.player, nullptr))
    {
        root->setMovieSize(400, 300);
        root->setDisplayViewport(0, 0, 1024, 768, 2);
        session.player->setRoot(root);
    }

    ASValue read(int member)
    {
        ASValue out;
        EXPECT_TRUE(stage->getStandardMember(member, &out)) << member;
        return out;
    }

    ScriptSession session;
    SmartPtr<ASStage> stage;
    SmartPtr<vantle::Root> root;
};

} // namespace

TEST_F(VantleStage, AlignTextSetsTheRootsFlags)
{
    const struct
    {
        ASValue value;
        int flags;
    } cases[] = {
        {stringValue(String("TL")), 18},
        {stringValue(String("BR")), 33},
        {stringValue(String("")), 0},
        {stringValue(String("LT")), 18},
        {stringValue(String("TB")), 1},
        {stringValue(String("lr")), 0},
        {stringValue(String("xRx")), 32},
        {numberValue(18), 0},
    };
    for (const auto& c : cases) {
        root->setAlign(99);
        EXPECT_TRUE(stage->setStandardMember(vantle::M_ALIGN, c.value));
        EXPECT_EQ(root->getAlignFlags(), c.flags) << c.value.toCStr();
    }
}

TEST_F(VantleStage, SizesAndScaleModeFollowTheRoot)
{
    const struct
    {
        int mode;
        const char* name;
        int stageWidth;
        int stageHeight;
    } cases[] = {
        {0, "EXACT_FIT", 400, 300},
        {1, "NO_BORDER", 400, 300},
        {2, "SHOW_ALL", 400, 300},
        // Without scaling the stage is the viewport.
        {3, "NO_SCALE", 1024, 768},
    };
    for (const auto& c : cases) {
        root->setScaleMode(0, 0, 1024, 768, c.mode);
        EXPECT_STREQ(read(vantle::M_SCALE_MODE).toCStr(), c.name);
        EXPECT_EQ(read(vantle::M_STAGE_WIDTH).toNumber(), c.stageWidth) << c.mode;
        EXPECT_EQ(read(vantle::M_STAGE_HEIGHT).toNumber(), c.stageHeight) << c.mode;
        EXPECT_EQ(read(vantle::M_WIDTH).toNumber(), 400);
        EXPECT_EQ(read(vantle::M_HEIGHT).toNumber(), 300);
    }
}

TEST_F(VantleStage, TheRootMovieIsRoot1AtDepthOne)
{
    EXPECT_STREQ(stage->getName().c_str(), "stage");
    SmartPtr<vantle::SpriteInstance> first(new vantle::SpriteInstance(session.player, nullptr, nullptr, nullptr, 0));
    SmartPtr<vantle::SpriteInstance> second(new vantle::SpriteInstance(session.player, nullptr, nullptr, nullptr, 0));
    ASStage::addRootMovie(stage, first);
    ASStage::addRootMovie(stage, second);
    ASStage::addRootMovie(stage, nullptr);
    ASSERT_EQ(stage->getDisplayList().size(), 1);
    vantle::Character* movie = stage->getDisplayList().getCharacter(0);
    EXPECT_EQ(movie, second.get());
    EXPECT_STREQ(movie->getName().c_str(), "root1");
    EXPECT_EQ(movie->getDepth(), 1);
    EXPECT_EQ(movie->getParent(), stage.get());
    EXPECT_EQ(first->getParent(), nullptr);
}
