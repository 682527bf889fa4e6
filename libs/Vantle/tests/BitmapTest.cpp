// BitmapData: creation, the queue of draws and the drawing pass the root runs
// before a frame; Bitmap: its rectangle, hit test, drawing and member.
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/ASBitmap.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vantle::ASBitmap;
using vantle::ASBitmapData;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Matrix;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;

// A display object that logs each draw with what it is drawn under: whether
// it has a parent and the x translation of its world matrix.
class PassProbe : public vantle::Character
{
public:
    PassProbe(vantle::Player* player, vantle::Character* parent, vantle_test::CallLog* log, const char* label)
        : vantle::Character(player, parent, 0)
        , m_log(log)
        , m_label(label)
    {
    }
    // The entry is put together while drawing, so it shows the parent and the world matrix as the
    // pass has set them for that moment, not as they are before or after.
    void display() override
    {
        m_log->push_back("draw " + m_label + (getParent() ? " parented" : " alone") + " x="
            + vantle_test::RecordingRenderHandler::number(getWorldMatrix().m[0][2]));
        // Element 1 is the right edge. Without a render handler clipSeen keeps its last value,
        // which is -1 until the first draw that has one.
        if (vantle::s_render_handler)
            clipSeen = vantle::s_render_handler->clipRect[1];
        // Queues from inside the running pass, which is the case where the list being carried out
        // could grow under it.
        if (queueAgainInto)
            queueAgainInto->queueDraw(this);
    }

    // Set: each draw queues this object again into that bitmap data.
    ASBitmapData* queueAgainInto = nullptr;
    // The right edge of the renderer's clip rectangle at the last draw.
    float clipSeen = -1.0f;

private:
    // Not owned: the log has to outlive the probe. The label, in contrast, is copied.
    vantle_test::CallLog* m_log;
    std::string m_label;
};

// A 64 x 32 pixel stage with one empty frame. The header takes twips, 20 to a pixel, hence 1280 x
// 640. With nothing on the stage, the probe draws in the log come from bitmap draws.
vantle_test::Bytes bitmapStageMovie()
{
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 64 * 20, 32 * 20, 0x1800, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 10);
}

// Sets the two translation cells and leaves the others as a default Matrix has them.
Matrix bitmapTestTranslation(float x, float y)
{
    Matrix m;
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

// Calls the native methods directly with script values instead of running a script. Queued draws
// are carried out by the root, so a movie is loaded even though the tests never use its content.
class BitmapDataTest : public ::testing::Test
{
protected:
    // The movie is loaded in the body, after the handler has been built, so the recording handler
    // is already there when the root comes up.
    BitmapDataTest()
        : handler(log)
        , env(session.player.get())
    {
        root = session.loadRoot(bitmapStageMovie());
    }

    // Creates the object by its script class name but does not run its constructor; the helpers
    // below call init themselves.
    SmartPtr<ASObject> make(const char* className)
    {
        return SmartPtr<ASObject>(
            session.player->getAS3Engine().createObject(String("flash.display"), String(className)));
    }
    // Passes the arguments on as they are, so a case can leave some out or give impossible sizes.
    // The class check covers the static cast that follows.
    SmartPtr<ASBitmapData> makeData(const std::vector<ASValue>& args)
    {
        SmartPtr<ASObject> made = make("BitmapData");
        EXPECT_TRUE(made && made->is(vantle::CLASS_BITMAP_DATA));
        vantle_test::callNative(env, ASBitmapData::init, made.get(), args);
        return SmartPtr<ASBitmapData>(static_cast<ASBitmapData*>(made.get()));
    }
    // Null data is allowed and gives a Bitmap that shows nothing.
    SmartPtr<ASBitmap> makeBitmap(ASBitmapData* data)
    {
        SmartPtr<ASObject> made = make("Bitmap");
        EXPECT_TRUE(made && made->is(vantle::CLASS_BITMAP));
        vantle_test::callNative(env, ASBitmap::init, made.get(), {objectValue(data)});
        return SmartPtr<ASBitmap>(static_cast<ASBitmap*>(made.get()));
    }
    // Gives the source as the one argument and returns what the script caller would see.
    ASValue draw(ASBitmapData* data, const ASValue& source)
    {
        return vantle_test::callNative(env, ASBitmapData::draw, data, {source});
    }
    // Counts level 1 lines since the session began. The total keeps growing, so a test compares it
    // before and after a step.
    int errorCount() const
    {
        int count = 0;
        for (const auto& line : session.host.lines)
            count += line.level == 1;
        return count;
    }
    // The log of one root display, up to the end of the bitmap pass (all of
    // it when there was none).
    vantle_test::CallLog displayPass()
    {
        // Starts from an empty log, so entries of an earlier frame cannot be mistaken for this
        // one.
        log.clear();
        root->display();
        vantle_test::CallLog pass;
        for (const std::string& entry : log) {
            pass.push_back(entry);
            // The switch back to the screen closes the bitmap pass; the entries after it belong to
            // the frame itself and are left out.
            if (entry == "target screen")
                return pass;
        }
        // No switch to the screen was logged, so no bitmap pass ran and the answer is empty. Tests
        // use this to show that a frame had nothing to carry out.
        return {};
    }

    // The order matters in both directions: handler is built from log and env from the player, and
    // on the way out both are gone before the session is.
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler;
    vantle::ASEnvironment env;
};

// Each side has to lie from 1 to 4096. Outside that range the object still exists and reports the
// size it was asked for, but it has no bitmap and one error is logged.
TEST_F(BitmapDataTest, OnlyASizeFromOneToTheLargestSideMakesARenderTarget)
{
    struct Case
    {
        const char* name;
        std::vector<ASValue> args;
        int width;
        int height;
        bool made;
    };
    // Arguments that are left out count as 0, so a single 10 gives 10 x 0 and is refused for its
    // height. The limits are tried on both sides: 4096 passes and 4097 does not.
    const Case cases[] = {
        {"64 x 32", {numberValue(64), numberValue(32)}, 64, 32, true},
        {"transparency and fill ignored", {numberValue(8), numberValue(8), vantle_test::boolValue(false),
            numberValue(0xFF0000)}, 8, 8, true},
        {"largest side", {numberValue(4096), numberValue(1)}, 4096, 1, true},
        {"zero width", {numberValue(0), numberValue(10)}, 0, 10, false},
        {"negative height", {numberValue(10), numberValue(-5)}, 10, -5, false},
        {"too wide", {numberValue(100000), numberValue(1)}, 100000, 1, false},
        {"one past the largest side", {numberValue(1), numberValue(4097)}, 1, 4097, false},
        {"one argument", {numberValue(10)}, 10, 0, false},
        {"no argument", {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.bitmaps.clear();
        const int errorsBefore = errorCount();
        SmartPtr<ASBitmapData> data = makeData(c.args);
        EXPECT_EQ(data->getWidth(), c.width);
        EXPECT_EQ(data->getHeight(), c.height);
        // Three signs have to agree: the bitmap info, the creation seen by the handler and the
        // error count.
        EXPECT_EQ(data->getBitmapInfo() != nullptr, c.made);
        EXPECT_EQ(handler.bitmaps, c.made ? std::vector<std::string>{"BitmapData"} : std::vector<std::string>{});
        EXPECT_EQ(errorCount() - errorsBefore, c.made ? 0 : 1);
        if (c.made)
            continue;
        // Without a bitmap, drawing queues nothing and no pixel is read.
        SmartPtr<PassProbe> probe(new PassProbe(session.player, nullptr, &log, "probe"));
        // The probe is a valid source, so the empty queue can be blamed on the missing bitmap
        // alone.
        draw(data.get(), objectValue(probe.get()));
        EXPECT_EQ(data->getPendingDrawCount(), 0);
        EXPECT_EQ(root->getPendingBitmapDrawCount(), 0);
        EXPECT_EQ(vantle_test::callNative(env, ASBitmapData::getPixel, data.get(), {}).toNumber(), 0.0);
    }
}

// The 8 x 4 size differs from the 64 x 32 stage on both sides, so an answer taken from the movie
// would show.
TEST_F(BitmapDataTest, WidthAndHeightAreTheBitmapsOwnNotTheMovies)
{
    SmartPtr<ASBitmapData> data = makeData({numberValue(8), numberValue(4)});
    ASValue value;
    ASSERT_TRUE(data->getStandardMember(vantle::M_WIDTH, &value));
    EXPECT_EQ(value.toNumber(), 8.0);
    ASSERT_TRUE(data->getStandardMember(vantle::M_HEIGHT, &value));
    EXPECT_EQ(value.toNumber(), 4.0);
}

// Follows two objects through one pass: white, which sits in a parent's display list, and red,
// which has no parent but transforms of its own. For its draw each is taken out of its
// surroundings, and afterwards it has to be as it was.
TEST_F(BitmapDataTest, ThePassDrawsEachQueuedObjectAloneAndGivesItsTransformsBack)
{
    SmartPtr<ASBitmapData> data = makeData({numberValue(64), numberValue(32)});
    SmartPtr<vantle_test::TestClip> holder(new vantle_test::TestClip(session.player));
    SmartPtr<PassProbe> white(new PassProbe(session.player, holder.get(), &log, "white"));
    holder->getDisplayList().addDisplayObject(white, 1, true, nullptr, nullptr, nullptr, 0, 0);
    // Red has no parent and a matrix and colour transform of its own.
    SmartPtr<PassProbe> red(new PassProbe(session.player, nullptr, &log, "red"));
    red->setMatrix(bitmapTestTranslation(100, 0));
    vantle::CxForm half;
    // A value unlike the default, so the check after the pass can tell a restored transform from a
    // reset one.
    half.m[3][0] = 0.5f;
    red->setCxForm(half);
    // White starts out pointing at the shared identity matrix. The checks after the pass show it
    // pointing at a matrix of its own, and this makes sure that is a change.
    ASSERT_EQ(white->getMatrixPointer(), &Matrix::identity);

    EXPECT_TRUE(draw(data.get(), objectValue(white.get())).isUndefined());
    draw(data.get(), objectValue(red.get()));
    draw(data.get(), numberValue(3));
    draw(data.get(), objectValue(data.get()));
    // Four calls, two entries: the number and the BitmapData are no display objects and are
    // ignored without an error.
    EXPECT_EQ(data->getPendingDrawCount(), 2);
    // The root counts the bitmap datas that have draws waiting, not the draws, so two draws into
    // one data make 1.
    EXPECT_EQ(root->getPendingBitmapDrawCount(), 1);

    // Cleared first, so that the dirty flag found after the pass must have been set by the pass.
    holder->clearBoundsDirty();
    // The test player has no context.
    const vantle_test::CallLog expected = {"flush", "target 64x32", "context null", "root",
        "begin 255,255,255,255 0 0 64 32 0 64 0 32", "draw white alone x=0", "draw red alone x=0", "end",
        "context null", "root null", "flush", "target screen"};
    // Red appears at x=0 although its matrix says 100, because its own matrix is not applied while
    // it is drawn into the bitmap. The target, the root and the context are put back after the
    // last draw, before the frame goes on.
    EXPECT_EQ(displayPass(), expected);

    // Back in place, each with copies of its own transforms, the parent
    // chain marked changed.
    EXPECT_EQ(white->getParent(), holder.get());
    // Losing its parent for the draw did not cost white its place in the holder's list.
    EXPECT_EQ(holder->getDisplayList().getCharacter(0), white.get());
    ASSERT_NE(white->findExtras(), nullptr);
    EXPECT_EQ(white->getMatrixPointer(), &white->findExtras()->matrix);
    EXPECT_EQ(white->getCxFormPointer(), &white->findExtras()->cxForm);
    EXPECT_EQ(white->getMatrix().m[0][2], 0.0f);
    EXPECT_TRUE(holder->isBoundsDirty());
    EXPECT_EQ(red->getParent(), nullptr);
    EXPECT_EQ(red->getMatrix().m[0][2], 100.0f);
    EXPECT_EQ(red->getCxForm().m[3][0], 0.5f);
    // The world matrix worked out during the pass held x=0. It has to be marked stale, or the next
    // frame would draw red there; recomputed, it gives 100 again.
    EXPECT_TRUE(red->isWorldMatrixDirty());
    EXPECT_EQ(red->getWorldMatrix().m[0][2], 100.0f);

    // Carried out once: the next frame draws nothing into the bitmap.
    EXPECT_EQ(data->getPendingDrawCount(), 0);
    EXPECT_EQ(root->getPendingBitmapDrawCount(), 0);
    // With nothing queued the target is not switched at all.
    EXPECT_TRUE(displayPass().empty());
}

TEST_F(BitmapDataTest, ThePassClipsToTheBitmapNotTheStage)
{
    // Wider than the 64-pixel stage: the pass clips to the bitmap's 200.
    SmartPtr<ASBitmapData> data = makeData({numberValue(200), numberValue(20)});
    SmartPtr<PassProbe> probe(new PassProbe(session.player, nullptr, &log, "probe"));
    draw(data.get(), objectValue(probe.get()));
    displayPass();
    // The stage would have given 64 as the right edge.
    EXPECT_EQ(probe->clipSeen, 200.0f);
    // The pass removed the clip it had pushed, leaving the one that was there before.
    EXPECT_EQ(handler.getClipStack().size(), 1u);
}

// A queued draw does not keep its object alive. The pass still prepares the target and goes
// through its steps, with no draw between begin and end.
TEST_F(BitmapDataTest, AnObjectThatDiesBeforeThePassIsSkipped)
{
    SmartPtr<ASBitmapData> data = makeData({numberValue(16), numberValue(16)});
    SmartPtr<PassProbe> gone(new PassProbe(session.player, nullptr, &log, "gone"));
    draw(data.get(), objectValue(gone.get()));
    // The player is told to forget the probe before the last pointer held here is dropped.
    session.player->unregisterObject(gone.get());
    gone = nullptr;
    const vantle_test::CallLog expected = {"flush", "target 16x16", "context null", "root",
        "begin 255,255,255,255 0 0 16 16 0 16 0 16", "end", "context null", "root null", "flush", "target screen"};
    EXPECT_EQ(displayPass(), expected);
    // The entry of the dead object is used up like any other and does not wait for another frame.
    EXPECT_EQ(data->getPendingDrawCount(), 0);
    // No video driver: nothing was captured, so every pixel reads 0.
    EXPECT_EQ(data->getImage(), nullptr);
    EXPECT_EQ(vantle_test::callNative(env, ASBitmapData::getPixel, data.get(), {numberValue(0), numberValue(0)})
                  .toNumber(),
        0.0);
}

// If the pass took up what is queued while it runs, a probe that queues itself would never let it
// finish.
TEST_F(BitmapDataTest, AnObjectQueuedDuringThePassWaitsForTheNextFrame)
{
    SmartPtr<ASBitmapData> data = makeData({numberValue(8), numberValue(8)});
    SmartPtr<PassProbe> probe(new PassProbe(session.player, nullptr, &log, "probe"));
    probe->queueAgainInto = data.get();
    draw(data.get(), objectValue(probe.get()));
    // Ten entries frame a pass and the one draw makes eleven; a second draw in the same pass would
    // give twelve.
    ASSERT_EQ(displayPass().size(), 11u);
    EXPECT_EQ(data->getPendingDrawCount(), 1);
    EXPECT_EQ(root->getPendingBitmapDrawCount(), 1);
    // Switched off before the second frame, so that the queue can run empty.
    probe->queueAgainInto = nullptr;
    const vantle_test::CallLog again = displayPass();
    EXPECT_EQ(std::count(again.begin(), again.end(), "draw probe alone x=0"), 1);
    EXPECT_EQ(root->getPendingBitmapDrawCount(), 0);
}

// Bounds follow the size of the data even where no bitmap could be made, as with the width of -4.
TEST_F(BitmapDataTest, ABitmapCoversItsDataFromTheOriginAndIsHitInsideIt)
{
    struct Case
    {
        int width;
        int height;
        vantle::Rect bounds; // xMin, xMax, yMin, yMax
    };
    // A negative width extends to the left of the origin: -4 gives xMin -4 and xMax 0, so the
    // minimum stays below the maximum.
    const Case cases[] = {
        {100, 50, {0, 100, 0, 50}},
        {-4, 6, {-4, 0, 0, 6}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SmartPtr<ASBitmapData> data = makeData({numberValue(c.width), numberValue(c.height)});
        SmartPtr<ASBitmap> bitmap = makeBitmap(data.get());
        const vantle::Rect& b = bitmap->getOwnBounds();
        EXPECT_EQ(b.xMin, c.bounds.xMin);
        EXPECT_EQ(b.xMax, c.bounds.xMax);
        EXPECT_EQ(b.yMin, c.bounds.yMin);
        EXPECT_EQ(b.yMax, c.bounds.yMax);
    }

    SmartPtr<ASBitmap> bitmap = makeBitmap(makeData({numberValue(100), numberValue(50)}).get());
    EXPECT_TRUE(bitmap->containsPoint(99, 49));
    // The right and bottom edges belong to the rectangle, so 100, 50 is a hit and 101 is not.
    EXPECT_TRUE(bitmap->containsPoint(100, 50));
    EXPECT_FALSE(bitmap->containsPoint(101, 0));
    EXPECT_FALSE(bitmap->containsPoint(-1, 0));
    // The point is in the parent's space: the bitmap's own matrix moves it.
    bitmap->setMatrix(bitmapTestTranslation(10, 0));
    // Taking off the translation of 10 turns 109 into 99, which is inside, and the 5 below into
    // -5, which is not.
    EXPECT_TRUE(bitmap->containsPoint(109, 49));
    EXPECT_FALSE(bitmap->containsPoint(5, 0));
    vantle::Rect parentBounds;
    // The same rectangle in the parent's space: 0 and 100 each moved by 10.
    bitmap->getLocalBounds(&parentBounds);
    EXPECT_EQ(parentBounds.xMin, 10.0f);
    EXPECT_EQ(parentBounds.xMax, 110.0f);

    // Without bitmap data only the origin is covered.
    SmartPtr<ASBitmap> empty = makeBitmap(nullptr);
    EXPECT_EQ(empty->getBitmapData(), nullptr);
    EXPECT_FALSE(empty->containsPoint(1, 0));
}

TEST_F(BitmapDataTest, ABitmapDrawsOneTexturedQuadWithItsWorldTransforms)
{
    SmartPtr<ASBitmapData> data = makeData({numberValue(100), numberValue(50)});
    SmartPtr<ASBitmap> bitmap = makeBitmap(data.get());
    bitmap->setMatrix(bitmapTestTranslation(7, 3));
    // Leaves a bitmap matrix from some earlier draw on the handler. The quad must not pick it up,
    // which the zero translation in the recorded draw confirms.
    handler.currentBitmapMatrix = bitmapTestTranslation(1, 1);
    bitmap->display();
    ASSERT_EQ(handler.draws.size(), 1u);
    const vantle_test::RecordedDraw& d = handler.draws[0];
    EXPECT_EQ(d.bitmap, data->getBitmapInfo());
    EXPECT_EQ(d.bitmapMatrix.m[0][2], 0.0f);
    EXPECT_EQ(d.matrix.m[0][2], 7.0f);
    EXPECT_EQ(d.matrix.m[1][2], 3.0f);
    // The corners stay in the bitmap's own space; the move by 7, 3 travels in the matrix and is
    // not added to them.
    EXPECT_EQ(d.vertices, (std::vector<float>{0, 0, 100, 0, 0, 50, 100, 50}));
    EXPECT_EQ(d.indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(d.bounds.xMax, 100.0f);
    EXPECT_EQ(d.bounds.yMax, 50.0f);

    // Hidden or without data: nothing.
    bitmap->setVisible(false);
    bitmap->display();
    bitmap->setVisible(true);
    makeBitmap(nullptr)->display();
    // Still the first draw alone: neither the hidden bitmap nor the one without data added to it.
    EXPECT_EQ(handler.draws.size(), 1u);
}

TEST_F(BitmapDataTest, WritingBitmapDataTakesOnlyBitmapDataAndResizes)
{
    SmartPtr<ASBitmap> bitmap = makeBitmap(nullptr);
    SmartPtr<ASBitmapData> data = makeData({numberValue(20), numberValue(10)});
    ASValue value;
    ASSERT_TRUE(bitmap->getStandardMember(vantle::M_BITMAP_DATA, &value));
    // Missing data reads as an object value holding null, not as undefined.
    EXPECT_TRUE(value.isObject());
    EXPECT_EQ(value.toObject(), nullptr);

    EXPECT_TRUE(bitmap->setStandardMember(vantle::M_BITMAP_DATA, objectValue(data.get())));
    ASSERT_TRUE(bitmap->getStandardMember(vantle::M_BITMAP_DATA, &value));
    EXPECT_EQ(value.toObject(), data.get());
    // Assigning data also resizes the bitmap, with no separate step.
    EXPECT_EQ(bitmap->getOwnBounds().xMax, 20.0f);
    EXPECT_EQ(bitmap->getOwnBounds().yMax, 10.0f);

    // Anything else clears it.
    EXPECT_TRUE(bitmap->setStandardMember(vantle::M_BITMAP_DATA, objectValue(bitmap.get())));
    // The value written was an object of the wrong class. The write still counts as handled, but
    // it removes the data and the rectangle shrinks to nothing.
    EXPECT_EQ(bitmap->getBitmapData(), nullptr);
    EXPECT_EQ(bitmap->getOwnBounds().xMax, 0.0f);
}

} // namespace
