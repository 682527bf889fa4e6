/*
 * Checks that a stage's script members act on the player's current root and on the focus held by
 * its host. Each test gets a fresh fixture that builds a session, a stage and a root, then
 * installs the root in the player. Members are written and read by numeric id, and the effect is
 * checked on the root, the host or the display list. The focus test also attaches a host of its
 * own, which it has to detach before it ends.
 */
#include "support/ScriptFixtures.h"

#include "vantle/display/ASStage.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ASStage;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::ScriptSession;
using vantle_test::numberValue;
using vantle_test::stringValue;

namespace {

// A display object that logs the focus it gets and loses.
class FocusTaker : public vantle::Character
{
public:
    FocusTaker(vantle::Player* player, std::vector<std::string>* log, const char* name)
        : vantle::Character(player, nullptr, 0)
        , m_log(log)
    {
        setName(String(name));
    }
    void onFocus() override { m_log->push_back(std::string(getName().c_str()) + " focus"); }
    void onKillFocus() override { m_log->push_back(std::string(getName().c_str()) + " killfocus"); }

private:
    // Borrowed, not owned: the vector must outlive each object that writes to it.
    std::vector<std::string>* m_log;
};

// A stage under a root of 400 x 300 shown in a 1024 x 768 viewport.
struct VantleStage : ::testing::Test
{
    VantleStage()
        : stage(new ASStage(session.player))
        , root(new vantle::Root(session.player, nullptr))
    {
        root->setMovieSize(400, 300);
        root->setDisplayViewport(0, 0, 1024, 768, 2);
        // The stage is never handed the root directly. It reaches it through the player, so
        // without this call the alignment and size checks would have no root to act on.
        session.player->setRoot(root);
    }

    ASValue read(int member)
    {
        ASValue out;
        // A failed read is recorded with the member's id but does not stop the test; the caller
        // then gets the default value.
        EXPECT_TRUE(stage->getStandardMember(member, &out)) << member;
        return out;
    }

    // Declared first because the stage and the root are built from its player; members are
    // destroyed in reverse order, so the session also goes last.
    ScriptSession session;
    SmartPtr<ASStage> stage;
    SmartPtr<vantle::Root> root;
};

} // namespace

TEST_F(VantleStage, AlignTextSetsTheRootsFlags)
{
    const struct
    {
        // Letters add up in either order: T is 2 and L is 16, so both TL and LT give 18. B and T
        // do not combine: TB gives 1, not 3. Lower case and other characters count for nothing,
        // and the number 18 is not taken as flags.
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
        // No row expects 99, so a row expecting 0 passes only if the write really replaced the
        // flags.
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
        // Width and height stay at the movie's size in each mode; in mode 3 they are still 400 x
        // 300 while the stage size reads 1024 x 768.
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
    // A null movie changes nothing: the second one is still in the list below.
    ASStage::addRootMovie(stage, nullptr);
    ASSERT_EQ(stage->getDisplayList().size(), 1);
    vantle::Character* movie = stage->getDisplayList().getCharacter(0);
    EXPECT_EQ(movie, second.get());
    EXPECT_STREQ(movie->getName().c_str(), "root1");
    EXPECT_EQ(movie->getDepth(), 1);
    EXPECT_EQ(movie->getParent(), stage.get());
    // The replaced movie is unlinked from the stage; the smart pointer keeps it alive so that its
    // parent can still be read.
    EXPECT_EQ(first->getParent(), nullptr);

    // A stage made by the class manager is a clip of one empty frame.
    SmartPtr<vantle::ASObject> made(session.player->getAS3Engine().createObject(String("flash.display"), String("Stage")));
    // Stops the test here, since the cast below is valid only for a stage.
    ASSERT_TRUE(made && made->is(vantle::CLASS_STAGE));
    auto* fresh = static_cast<ASStage*>(made.get());
    EXPECT_STREQ(fresh->getName().c_str(), "stage");
    EXPECT_EQ(fresh->getFrameCount(), 1);
    EXPECT_EQ(fresh->getDisplayList().size(), 0);
}

TEST_F(VantleStage, FocusIsTheFocusOfTheFirstController)
{
    vantle::RenderFX host;
    host.setPlayer(session.player);
    session.player->setRenderFX(&host);
    // Declared before the two focus takers, so it is destroyed after them.
    std::vector<std::string> log;
    SmartPtr<FocusTaker> a(new FocusTaker(session.player, &log, "a"));
    SmartPtr<FocusTaker> b(new FocusTaker(session.player, &log, "b"));

    EXPECT_EQ(read(vantle::M_FOCUS).toObject(), nullptr);
    EXPECT_TRUE(stage->setStandardMember(vantle::M_FOCUS, vantle_test::objectValue(a)));
    EXPECT_EQ(host.getFocus(0), a.get());
    EXPECT_EQ(read(vantle::M_FOCUS).toObject(), a.get());
    stage->setStandardMember(vantle::M_FOCUS, vantle_test::objectValue(b));
    EXPECT_EQ(read(vantle::M_FOCUS).toObject(), b.get());
    // Anything but a display object takes the focus away.
    stage->setStandardMember(vantle::M_FOCUS, numberValue(5));
    EXPECT_EQ(read(vantle::M_FOCUS).toObject(), nullptr);
    // The old holder is told before the new one, and reading the focus logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a focus", "a killfocus", "b focus", "b killfocus"}));
    for (int controller = 1; controller < vantle::RenderFX::kControllers; ++controller)
        EXPECT_EQ(host.getFocus(controller), nullptr);

    // The host is a local that dies with this body, while the player lives on in the fixture and
    // must not keep a pointer to it.
    session.player->setRenderFX(nullptr);
}

TEST_F(VantleStage, StageAlignHoldsItsEightLettersAsHiddenConstants)
{
    vantle::ASClass* align = session.player->getAS3Engine().findClass(String("flash.display"), String("StageAlign"), true);
    ASSERT_NE(align, nullptr);
    const struct
    {
        const char* name;
        const char* letters;
        int flags;
    } constants[] = {{"BOTTOM", "B", 1}, {"BOTTOM_LEFT", "BL", 17}, {"BOTTOM_RIGHT", "BR", 33}, {"LEFT", "L", 16},
        {"RIGHT", "R", 32}, {"TOP", "T", 2}, {"TOP_LEFT", "TL", 18}, {"TOP_RIGHT", "TR", 34}};
    for (const auto& c : constants) {
        ASValue value;
        ASSERT_TRUE(align->getMember(String(c.name), &value)) << c.name;
        EXPECT_STREQ(value.toCStr(), c.letters) << c.name;
        // Each constant, written as the stage's alignment, means what it says.
        EXPECT_TRUE(stage->setStandardMember(vantle::M_ALIGN, value));
        // The flags are the sum of the letters, for example BL is 1 + 16 = 17.
        EXPECT_EQ(root->getAlignFlags(), c.flags) << c.name;
    }
    // With a null output the call only answers whether the member exists.
    EXPECT_EQ(align->getMember(String("CENTER"), nullptr), false);
    vantle::array<ASValue> keys;
    align->enumerateKeys(keys);
    // The constants were all found by name above, yet enumeration lists none of them.
    EXPECT_EQ(keys.size(), 0);
}
