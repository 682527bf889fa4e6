// The player loading a movie into a root, and the root's frame timing,
// drawing bracket, collector schedule and viewport fitting.

#include "support/ActionAssembler.h"
#include "support/DisplayFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"
#include "support/TestClock.h"

#include "vantle/core/random.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/display/ASBitmapData.h"
#include "vantle/script/ASEvent.h"
#include "vantle/display/ASStage.h"
#include "vantle/text/EditTextCharacter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using vantle::ASObject;
using vantle::ASValue;
using vantle::Character;
using vantle::Player;
using vantle::Point;
using vantle::Root;
using vantle::SmartPtr;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::ActionAssembler;
using vantle_test::BitWriter;
using vantle_test::Bytes;
using vantle_test::CallLog;
using vantle_test::MovieSession;
using vantle_test::PushItem;
using Op = ActionAssembler::Code;

namespace {

// The FileAttributes bit that makes makeMovie write the file as version 10.
constexpr std::uint8_t kAS3 = 0x08;

// A movie of width x height pixels at rate (8.8 frames per second) with
// frameCount frames; attributes, when given, go into a FileAttributes tag
// first (version-3 movies are written as version 10, others as 8).
Bytes makeMovie(int width, int height, std::uint16_t rate, std::uint16_t frameCount,
    const std::function<void(BitWriter&)>& body = nullptr, int attributes = -1)
{
    BitWriter out;
    // The header takes sizes in twentieths of a pixel, so 800 pixels are written as 16000. The
    // rate goes through unchanged: 0x1800 is 24.0 frames per second, 0x0080 is 0.5.
    vantle_test::writeMovieHeader(out, width * 20, height * 20, rate, frameCount);
    if (attributes >= 0)
        vantle_test::writeFileAttributes(out, std::uint8_t(attributes));
    if (body)
        body(out);
    // The body's tags come before the first ShowFrame and so belong to frame 0; any further frames
    // are empty.
    for (int i = 0; i < frameCount; ++i)
        vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    // The test for a negative value is needed because -1 has every bit set: without it, a movie
    // with no attributes would pass the kAS3 test and be written as version 10.
    return vantle_test::movieFile(out.bytes(), false, (attributes >= 0 && (attributes & kAS3)) ? 10 : 8);
}

// A one-frame sprite definition of that id, placed at depth.
void writeClipAt(BitWriter& out, std::uint16_t id, std::uint16_t depth, const char* name = nullptr)
{
    // A sprite carries a timeline of its own, so its single ShowFrame and its end tag are written
    // to a separate buffer and then embedded in the definition. The placement uses the same id,
    // which is why the definition has to come first.
    BitWriter nested;
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 1, nested.bytes());
    vantle_test::PlaceRecord place;
    place.depth = depth;
    place.characterId = id;
    place.name = name;
    vantle_test::writePlaceObject2(out, place);
}

// A character that records the time step of each advance and keeps asking
// for the next one.
class StepProbe : public Character
{
public:
    StepProbe(Player* player, Character* parent, std::vector<float>* steps)
        : Character(player, parent, 9)
        , m_steps(steps)
    {
    }
    void advance(float dt) override
    {
        m_steps->push_back(dt);
        setNeedsAdvance(true);
    }

private:
    // Borrowed from the test, which clears it between calls to tell the steps of one advance from
    // those of the next.
    std::vector<float>* m_steps;
};

// The cast is unchecked, so this fits only roots whose movie is a sprite instance. A null root
// movie stays null, which lets callers assert on the result.
SpriteInstance* rootClip(Root* root)
{
    return static_cast<SpriteInstance*>(root->getRootMovie());
}

TEST(RootTest, LoadFileMakesARootWhoseClipRanFrameZero)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 2, [](BitWriter& out) {
        writeClipAt(out, 1, 3, "child");
    }));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(session.player->getRoot(), root.get());
    SpriteInstance* clip = rootClip(root.get());
    ASSERT_NE(clip, nullptr);
    // No advance has been made yet, so finding the child here shows that loading itself carried
    // out the placement in frame 0.
    ASSERT_EQ(clip->getDisplayList().size(), 1);
    EXPECT_STREQ(clip->getDisplayList().getCharacter(0)->getName().c_str(), "child");
    ASValue version;
    ASSERT_TRUE(clip->getMember(String("$version"), &version));
    EXPECT_EQ(vantle_test::text(version), "UNKNOWN");
    EXPECT_EQ(root->getMovieVersion(), 8);
    // A version-2 movie keeps the stage object made with the player.
    ASObject* stage = session.player->getStageObject();
    EXPECT_TRUE(stage->is(vantle::CLASS_STAGE));
    EXPECT_FALSE(stage->is(vantle::CLASS_CHARACTER));
    EXPECT_EQ(root->getDisplayRoot(), clip);

    // A failed load reports in two places: the player's message goes to stderr, while the file
    // opener's message reaches the session's log. Capturing has to start before the load.
    testing::internal::CaptureStderr();
    SmartPtr<Root> missing = session.player->loadFile("absent.swf");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: can't create a movie from 'absent.swf'\n");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(session.lines().back().text, "error: file opener can't open 'absent.swf'\n");
    // The player stays usable, and keeps the root it has.
    EXPECT_EQ(session.player->getRoot(), root.get());
}

TEST(RootTest, WithoutTheLibraryTheDefinitionLivesWithWhatPlaysIt)
{
    MovieSession session;
    // This switch is a global, not a setting of the session's player, so it is put back below
    // before the library half of the test; left off, it would also affect later tests.
    vantle::s_use_cached_movie_def = false;
    // Weak, so that watching the definition does not keep it alive.
    vantle::weak_ptr<vantle::MovieDefImpl> definition;
    {
        SmartPtr<Root> root = session.loadRoot(makeMovie(100, 100, 0x1800, 1));
        ASSERT_NE(root, nullptr);
        definition = root->getDefinition();
        EXPECT_EQ(session.player->getMovieLibrary().size(), 0);
        root->advance(0.1f, false);
    }
    vantle::s_use_cached_movie_def = true;
    // The clip is the collector's until a collection finds it unreached.
    EXPECT_NE(definition.get(), nullptr);
    // Closing the block dropped the root but not its clip, and the clip still holds the
    // definition. Running a whole collection frees the clip, and the definition goes with it.
    session.player->startCollect();
    session.player->collectAll();
    EXPECT_EQ(definition.get(), nullptr);

    // With the library, loading a name twice (any letter case) reads it once.
    SmartPtr<Root> first = session.loadRoot(makeMovie(100, 100, 0x1800, 1), "Menu.swf");
    SmartPtr<Root> second = session.player->loadFile("MENU.SWF");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getDefinition(), second->getDefinition());
    // The two roots share one definition, but each has its own root movie with its own playing
    // state. The later load becomes the player's root.
    EXPECT_NE(first->getRootMovie(), second->getRootMovie());
    EXPECT_EQ(session.player->getRoot(), second.get());
}

TEST(RootTest, VersionThreeMoviesGetAStageThatHoldsTheRootClip)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(400, 300, 0x1800, 1, nullptr, kAS3));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(session.player->isAS3());
    // Fetched after the load because the kind of stage depends on the movie: here it is a sprite
    // instance with a display list, while a version-2 movie leaves a stage that is not even a
    // character.
    ASObject* stage = session.player->getStageObject();
    ASSERT_TRUE(stage->is(vantle::CLASS_STAGE));
    ASSERT_TRUE(stage->is(vantle::CLASS_SPRITE_INSTANCE));
    auto* stageClip = static_cast<vantle::ASStage*>(stage);
    ASSERT_EQ(stageClip->getDisplayList().size(), 1);
    EXPECT_EQ(stageClip->getDisplayList().getCharacter(0), root->getRootMovie());
    // For version 3 the display root is the stage, one level above the root movie; for version 2
    // it is the root movie itself.
    EXPECT_EQ(root->getDisplayRoot(), stageClip);
    // The stage is what advances and draws.
    root->advance(0.1f, false);
    EXPECT_TRUE(root->isStarted());
    EXPECT_TRUE(stageClip->hasAdvancedOnce());
}

TEST(RootTest, ANewPlayerDiscardsTheCalendarsLowByteOfRandomValues)
{
    // Static so that the lambda can read it without a capture.
    static std::uint32_t calendar = 0;
    Player::setCalendarClock([] { return calendar; });
    // Created before any seeding, so that whatever random values its setup draws cannot disturb
    // the sequences compared below.
    MovieSession session;
    // The low bytes are 0, 5, 255 and 0, so a new player must throw away that many values. The
    // last case differs from the first only above the low byte and must behave the same.
    for (std::uint32_t seconds : {0x61000000u, 0x61000005u, 0x610000FFu, 0x61000100u}) {
        calendar = seconds;
        // The expected value is found by hand: seed, discard as many values as the low byte says,
        // and keep the next. Seeding again with 77 replays the same sequence for the player's
        // constructor to consume.
        vantle::seedRandom(77);
        for (std::uint32_t i = 0; i < (seconds & 0xFF); ++i)
            vantle::randomUInt();
        std::uint32_t expected = vantle::randomUInt();
        vantle::seedRandom(77);
        SmartPtr<Player> player(new Player());
        EXPECT_EQ(vantle::randomUInt(), expected) << std::hex << seconds;
    }
    // The clock is set on the class, not on one player, so it is taken out again before other
    // tests create players.
    Player::setCalendarClock(nullptr);
}

TEST(RootTest, ARootOutlivesItsPlayerWithoutRunning)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(100, 100, 0x1800, 1));
    ASSERT_NE(root, nullptr);
    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    // Drops the session's hold on the player while the root is still held. The root must then see
    // a null player instead of a stale pointer, and both calls below must return without starting
    // the movie or drawing.
    session.player = nullptr;
    EXPECT_EQ(root->getPlayer(), nullptr);
    root->advance(1.0f, true);
    root->display();
    EXPECT_FALSE(root->isStarted());
    EXPECT_TRUE(log.empty());
}

TEST(RootTest, StartsWithTheMoviesSizeAndDefaults)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1400, 1));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getViewport(), (Root::Viewport{0, 0, 800, 480}));
    EXPECT_EQ(root->getAdjustedViewport(), (Root::Viewport{0, 0, 800, 480}));
    EXPECT_FLOAT_EQ(root->getPixelScale(), 1.0f);
    EXPECT_FLOAT_EQ(root->getFieldOfView(), 55.0f);
    // 0x1400 is 20.0 in 8.8 fixed point, giving a frame time of 0.05 seconds.
    EXPECT_FLOAT_EQ(root->getFrameTime(), 1.0f / 20.0f);
    // Starting with a full second in the accumulator is what makes the first advance run a frame
    // even for a step of 0: no permitted rate has a frame longer than one second.
    EXPECT_FLOAT_EQ(root->getTimeAccumulator(), 1.0f);
    EXPECT_EQ(root->getCollectBudgetMs(), 10);
    EXPECT_EQ(root->getCollectIntervalMs(), 2000);
    EXPECT_EQ(root->getCollectThreshold(), 256);
    EXPECT_FLOAT_EQ(root->getBackgroundAlpha(), 1.0f);
    EXPECT_EQ(root->getMovieWidth(), 800);
    EXPECT_EQ(root->getMovieHeight(), 480);
    EXPECT_FALSE(root->isStarted());
    root->setBackgroundColor(vantle::RGBA{1, 2, 3, 51});
    // Alpha is reported as a fraction of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(root->getBackgroundAlpha(), 0.2f);
}

TEST(RootTest, FrameRatesOutsideOneToOneTwentyAreRefused)
{
    MovieSession session;
    // The file's own rate follows the same rule: 0 and 0.5 keep 30.
    for (std::uint16_t fileRate : {std::uint16_t(0), std::uint16_t(0x0080)}) {
        // Each rate gets its own file name, because the movie library would otherwise hand back
        // the definition loaded first under that name.
        SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, fileRate, 1), fileRate ? "half.swf" : "zero.swf");
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->getFrameTime(), 1.0f / 30.0f);
    }
    SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, 0x1800, 1));
    struct Case
    {
        float fps;
        float frameTime;
    };
    // The order matters, since a refused rate keeps the one before it: 0.5 and 121 leave the
    // file's 24, and NaN, coming last, leaves 120. The limits 1 and 120 are themselves accepted.
    const Case cases[] = {{0.5f, 1.0f / 24.0f}, {121.0f, 1.0f / 24.0f}, {60.0f, 1.0f / 60.0f}, {1.0f, 1.0f},
        {120.0f, 1.0f / 120.0f}, {NAN, 1.0f / 120.0f}};
    for (const Case& c : cases) {
        root->setFrameRate(c.fps);
        EXPECT_FLOAT_EQ(root->getFrameTime(), c.frameTime) << c.fps;
    }
    EXPECT_FLOAT_EQ(root->getFrameRate(), 120.0f);
}

// The steps the display root's children saw, for each call of advance.
struct StepCase
{
    const char* name;
    bool catchUp;
    // calls[i] is the time given to the i-th advance and steps[i] is what the probe must record
    // during it, so both lists need the same length. An empty inner list means that the call runs
    // no frame.
    std::vector<float> calls;
    std::vector<std::vector<float>> steps;
};

TEST(RootTest, AdvanceTurnsTimeIntoFrames)
{
    // Frames last 0.1 seconds here. In "plain", time short of a frame is carried over: 0.01 after
    // the 0.35 call is not enough, but a further 0.05 completes a frame, and that frame gets the
    // call's own 0.05 as its step. In "catch-up", the first call has 1.0 + 0.01 seconds to spend,
    // enough for ten frames, and stops at eight.
    const StepCase cases[] = {
        // The first call always runs a frame; without catch-up one frame per
        // call with the real step, the rest dropped.
        {"plain", false, {0.01f, 0.35f, 0.01f, 0.05f}, {{0.01f}, {0.35f}, {}, {0.05f}}},
        // With catch-up every whole frame, each one frame long.
        {"catch-up", true, {0.01f, 0.35f, 0.03f}, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f},
                                                    {}}},
        // A long pause runs at most 8 frames and drops the rest.
        {"pause", true, {0.0f, 100.0f, 0.0f}, {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                                                  {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {}}},
    };
    for (const StepCase& c : cases) {
        MovieSession session;
        SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, 0x0A00, 1));
        ASSERT_NE(root, nullptr);
        std::vector<float> steps;
        SmartPtr<StepProbe> probe(new StepProbe(session.player, rootClip(root.get()), &steps));
        // Joins the root clip's children before the first advance, so the probe also sees the
        // frames paid for by the initial second.
        rootClip(root.get())->getDisplayList().addDisplayObject(probe, 5, true, nullptr, nullptr, nullptr, 0, 0);
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            steps.clear();
            root->advance(c.calls[i], c.catchUp);
            // Fatal on a mismatch, because the loop below uses the recorded count to index the
            // expected steps.
            ASSERT_EQ(steps.size(), c.steps[i].size()) << c.name << " call " << i;
            for (std::size_t j = 0; j < steps.size(); ++j)
                EXPECT_FLOAT_EQ(steps[j], c.steps[i][j]) << c.name << " call " << i;
            // Holds after the eight-frame limit too: the unused part of a 100-second pause is not
            // kept as debt, which is why the following call with 0 runs nothing.
            EXPECT_LT(root->getTimeAccumulator(), root->getFrameTime()) << c.name << " call " << i;
        }
    }
}

TEST(RootTest, TheFirstFrameSetsStartupVariablesBeforeTheFramesActions)
{
    MovieSession session;
    // The pairs are separated by commas. "junk" has no equals sign and must not become a member.
    session.player->setStartupVariables(String("a=1,b=hi,_x=5,junk"));
    SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, 0x1800, 1, [](BitWriter& out) {
        ActionAssembler actions;
        // GetVariable replaces the name "a" on the stack with its value, and SetVariable stores
        // that under "seen". So "seen" is \"1\" only if the startup variables were in place before
        // the frame's actions ran.
        actions.push({PushItem::string("seen"), PushItem::string("a")})
            .op(Op::GetVariable)
            .op(Op::SetVariable)
            .end();
        vantle_test::writeTag(out, 12, actions.bytes());
    }));
    ASSERT_NE(root, nullptr);
    SpriteInstance* clip = rootClip(root.get());
    static int loads = 0;
    // The counter is static so that the handler needs no capture; resetting it keeps the test
    // correct when it is repeated in one process.
    loads = 0;
    // Installed after loading and before the first advance, so the load event must still be
    // outstanding once loadRoot has returned.
    clip->setMember(String("onLoad"), vantle_test::nativeValue(session.player, [](const vantle::FunctionCall&) {
        ++loads;
    }));
    root->advance(0.0f, false);
    ASSERT_TRUE(root->isStarted());
    EXPECT_GE(loads, 1);
    const int firstFrameLoads = loads;
    ASValue value;
    ASSERT_TRUE(clip->getMember(String("a"), &value));
    // Startup values arrive as strings, even those that look like numbers.
    EXPECT_TRUE(value.isString());
    EXPECT_EQ(vantle_test::text(value), "1");
    ASSERT_TRUE(clip->getMember(String("b"), &value));
    EXPECT_EQ(vantle_test::text(value), "hi");
    ASSERT_TRUE(clip->getMember(String("seen"), &value));
    EXPECT_EQ(vantle_test::text(value), "1");
    // "_x" went through the standard member: the clip moved, no member.
    EXPECT_FLOAT_EQ(clip->getMatrix().m[0][2], 5.0f);
    EXPECT_FALSE(clip->getMember(String("junk"), &value));

    // Startup variables are set once.
    clip->setMember(String("a"), vantle_test::stringValue(String("changed")));
    root->advance(1.0f, false);
    ASSERT_TRUE(clip->getMember(String("a"), &value));
    EXPECT_EQ(vantle_test::text(value), "changed");
    // The load event belongs to the first frame only.
    EXPECT_EQ(loads, firstFrameLoads);
}

TEST(RootTest, ListenersGetEveryStepFramesOrNot)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, 0x0A00, 1));
    ASSERT_NE(root, nullptr);
    class Listener : public ASObject
    {
    public:
        explicit Listener(Player* player)
            : ASObject(player)
        {
        }
        void advance(float dt) override { steps.push_back(dt); }
        std::vector<float> steps;
    };
    SmartPtr<Listener> listener(new Listener(session.player));
    root->getAdvanceListeners().add(listener.get());
    {
        SmartPtr<Listener> gone(new Listener(session.player));
        root->getAdvanceListeners().add(gone.get());
        // Taking the object out of the player's registry leaves the block's pointer as its last
        // owner, so it dies at the closing brace while still entered as a listener. The count of 1
        // below shows that the list neither keeps it alive nor counts the dead entry.
        session.player->unregisterObject(gone.get());
    }
    // Nothing here listens for "lc", and an advance must still clear the queue.
    root->getLocalConnections().post({String("lc"), String("m"), {}});
    root->advance(0.5f, false);
    root->advance(0.01f, false);
    // Listeners receive the time passed to advance, not a frame length: 0.5 arrives as one step,
    // although it spans five frames.
    EXPECT_EQ(listener->steps, (std::vector<float>{0.5f, 0.01f}));
    EXPECT_EQ(root->getAdvanceListeners().count(), 1);
    EXPECT_EQ(root->getLocalConnections().getPendingCount(), 0);
}

TEST(RootTest, CollectionCyclesWaitForNewObjectsAndMovieTime)
{
    MovieSession session;
    // Uses the test's clock for the player, so real elapsed time has no part in when the cycles
    // run.
    session.player->setClock(vantle_test::TestClock::read);
    SmartPtr<Root> root = session.loadRoot(makeMovie(10, 10, 0x0A00, 1));
    ASSERT_NE(root, nullptr);
    Player* player = session.player.get();
    root->advance(0.1f, false);
    // Each pointer lets go at once, yet the object stays in the player's count until a collection
    // finds that nothing reaches it.
    auto addObjects = [player](int count) {
        for (int i = 0; i < count; ++i)
            SmartPtr<ASObject> loose(new ASObject(player));
    };
    std::int32_t generation = player->getGeneration();
    // Brings the count of new objects to one below the threshold of 256. If 20 were already
    // counted, it adds 235 to reach 255, and the advance must leave the generation alone.
    addObjects(root->getCollectThreshold() - 1 - root->getNewObjectCount());
    root->advance(0.1f, false);
    EXPECT_EQ(player->getGeneration(), generation);

    // Kept: what the global object and the advance listeners hold.
    SmartPtr<ASObject> listened(new ASObject(player));
    root->getAdvanceListeners().add(listened.get());
    SmartPtr<ASObject> global(new ASObject(player));
    player->getGlobal()->setMember(String("kept"), vantle_test::objectValue(global));
    std::int32_t before = player->getObjectCount();
    root->advance(0.1f, false);
    EXPECT_EQ(player->getGeneration(), generation + 1);
    EXPECT_EQ(root->getNewObjectCount(), 0);
    EXPECT_LT(player->getObjectCount(), before);
    // The test's own pointers would keep both objects alive in any case, so survival proves
    // nothing. A mark equal to the current generation shows that the collector reached them in
    // this cycle.
    EXPECT_EQ(listened->getMark(), player->getGeneration());
    EXPECT_EQ(global->getMark(), player->getGeneration());
    EXPECT_EQ(rootClip(root.get())->getMark(), player->getGeneration());

    // Within 2 seconds of movie time no cycle starts, whatever was made.
    addObjects(300);
    // Seven steps of 0.25 make 1.75 seconds, short of the 2000 ms interval; the eighth reaches
    // exactly 2.0. Quarters are exact in binary, so rounding cannot shift the boundary.
    for (int i = 0; i < 7; ++i)
        root->advance(0.25f, false);
    EXPECT_EQ(player->getGeneration(), generation + 1);
    root->advance(0.25f, false);
    EXPECT_EQ(player->getGeneration(), generation + 2);
}

TEST(RootTest, DisplayBracketsTheDrawingAndRendersPendingBitmapsFirst)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 1));
    ASSERT_NE(root, nullptr);
    CallLog log;
    // Never passed to the root: constructing it is enough for the drawing calls to reach the log,
    // so it has to be in scope while display() runs.
    vantle_test::RecordingRenderHandler handler(log);

    class LoggingBitmap : public vantle::ASBitmapData
    {
    public:
        LoggingBitmap(Player* player, CallLog* log)
            : vantle::ASBitmapData(player)
            , m_log(log)
        {
        }
        void renderPendingDraws() override { m_log->push_back("bitmap"); }

    private:
        CallLog* m_log;
    };
    SmartPtr<LoggingBitmap> bitmap(new LoggingBitmap(session.player, &log));
    root->addPendingBitmapDraw(bitmap);
    // Added twice on purpose: the expected log has "bitmap" once, so a bitmap already waiting is
    // not queued again.
    root->addPendingBitmapDraw(bitmap);
    SmartPtr<vantle_test::LoggingCharacter> child(
        new vantle_test::LoggingCharacter(session.player, rootClip(root.get()), &log, "child"));
    rootClip(root.get())->getDisplayList().addDisplayObject(child, 4, true, nullptr, nullptr, nullptr, 0, 0);

    // The scale is the smaller of 1024 / 800 = 1.28 and 600 / 480 = 1.25. The movie is then 1000
    // pixels wide, leaving bars of 12 pixels, or 12 / 1.25 = 9.6 movie units. Hence the horizontal
    // range -9.6 to 809.6 in the log.
    root->setDisplayViewport(0, 0, 1024, 600, Root::SHOW_ALL);
    root->setBackgroundColor(vantle::RGBA{10, 20, 30, 255});
    // Not started: one second of advance first.
    root->display();
    EXPECT_TRUE(root->isStarted());
    // The order is the contract: advance, pending bitmaps, projection and clip, then drawing
    // between "begin" and "end". The bitmaps are finished before "begin", and the render root is
    // cleared last. One "advance child" shows that the second of time is spent as a single frame,
    // without catch-up.
    const CallLog expected = {"advance child", "bitmap", "perspective 55 800 480", "clip -9.6 809.6 0 480", "context null",
        "root", "begin 10,20,30,255 0 0 1024 600 -9.6 809.6 0 480", "draw child", "flush", "end", "context null",
        "root null"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(root->getPendingBitmapDrawCount(), 0);
    EXPECT_FLOAT_EQ(handler.xScale, 1.25f);
    EXPECT_FLOAT_EQ(handler.inverseScale, 0.8f);

    // An invisible root movie draws nothing at all.
    log.clear();
    root->getRootMovie()->setVisible(false);
    root->display();
    EXPECT_TRUE(log.empty());
}

// A 100 x 100 movie of one frame placing one-frame clips, clip i at depth
// i, named "a", "b" and so on, loaded into a root.
class RootDragTest : public ::testing::Test
{
protected:
    // A fatal assertion in a helper returns from the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop before they use a null clip. Asking for more than three
    // clips still gives three, as there are only three names.
    void load(int clips)
    {
        root = session.loadRoot(makeMovie(100, 100, 0x1800, 1, [clips](BitWriter& out) {
            static const char* const kNames[] = {"a", "b", "c"};
            for (int i = 0; i < clips && i < 3; ++i)
                writeClipAt(out, std::uint16_t(i + 1), std::uint16_t(i + 1), kNames[i]);
        }));
        ASSERT_NE(root, nullptr);
        clip = rootClip(root.get());
    }

    // Declared before root and therefore destroyed after it.
    MovieSession session;
    SmartPtr<Root> root;
    // A plain pointer into the loaded movie, set by load(); it does not keep the clip alive.
    SpriteInstance* clip = nullptr;
};

TEST_F(RootDragTest, DragMarksTheChainForAdvance)
{
    ASSERT_NO_FATAL_FAILURE(load(1));
    Character* child = clip->getDisplayList().getCharacter(0);
    // Both flags are cleared first, so finding them set afterwards can only be the work of
    // startDrag, which must mark the parent as well for the advance to reach the child.
    clip->setNeedsAdvance(false);
    child->setNeedsAdvance(false);
    const vantle::Rect bounds{1, 3, 2, 4}; // x 1..3, y 2..4
    root->startDrag(child, true, true, bounds);
    EXPECT_TRUE(child->getNeedsAdvance());
    EXPECT_TRUE(clip->getNeedsAdvance());
    vantle::DragState drag;
    // The root has a single drag state. The clip's getDragState and stopDrag act on that same
    // state, as the root's own getter confirms at the end.
    clip->getDragState(&drag);
    EXPECT_EQ(drag.character, child);
    EXPECT_TRUE(drag.lockCenter);
    EXPECT_TRUE(drag.hasBounds);
    EXPECT_EQ(drag.xMin, 1);
    EXPECT_EQ(drag.yMax, 4);
    clip->stopDrag();
    EXPECT_EQ(root->getDragState().character, nullptr);
}

// Every edit text below the root movie, in nested clips too, is emptied;
// the clips around them stay.
TEST_F(RootDragTest, ClearingTheEditTextsEmptiesThemAtEveryDepth)
{
    ASSERT_NO_FATAL_FAILURE(load(1));
    auto* top = static_cast<vantle::EditTextCharacter*>(clip->createTextField(String("top"), 10, 0, 0, 50, 20));
    SpriteInstance* inner = clip->createEmptyMovieClip(String("inner"), 11);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(inner, nullptr);
    auto* nested = static_cast<vantle::EditTextCharacter*>(inner->createTextField(String("nested"), 1, 0, 0, 50, 20));
    ASSERT_NE(nested, nullptr);
    top->setTextValue(String("score 10"), false);
    nested->setTextValue(String("ammo 30"), false);
    ASSERT_STREQ(top->toString(), "score 10");

    root->clearEditTexts();
    EXPECT_STREQ(top->toString(), "");
    EXPECT_STREQ(nested->toString(), "");
    // The three children are the placed clip "a", the field "top" and the clip "inner".
    EXPECT_EQ(clip->getDisplayList().size(), 3);
}

TEST_F(RootDragTest, DraggedSpritesFollowTheMouseAtEachAdvance)
{
    ASSERT_NO_FATAL_FAILURE(load(2));
    Character* a = clip->getDisplayList().getCharacterAtDepth(1);
    Character* b = clip->getDisplayList().getCharacterAtDepth(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Gets the first frame out of the way, so the advances below deal with dragging alone.
    root->advance(0.1f, false);
    // Reads a character's position from the translation column of its matrix.
    auto at = [](Character* c) { return std::vector<float>{c->getMatrix().m[0][2], c->getMatrix().m[1][2]}; };

    // Locked to the centre and kept inside (0, 0)-(100, 50): a mouse far
    // outside gives the nearest corner.
    const vantle::Rect bounds{0, 100, 0, 50}; // x 0..100, y 0..50
    root->startDrag(a, true, true, bounds);
    // The viewport still has the movie's own size, so screen and movie coordinates are the same. x
    // = 500 is cut to 100 while y = 20 is within range; the next position, (-30, 900), becomes (0,
    // 50).
    root->setMouseState(500, 20, 0);
    root->advance(0.1f, false);
    EXPECT_EQ(at(a), (std::vector<float>{100, 20}));
    root->setMouseState(-30, 900, 0);
    root->advance(0.1f, false);
    EXPECT_EQ(at(a), (std::vector<float>{0, 50}));
    EXPECT_EQ(at(b), (std::vector<float>{0, 0}));

    // Without the lock the grab offset is kept: no jump on the first frame.
    vantle::Matrix moved;
    moved.m[0][2] = 10.0f;
    moved.m[1][2] = 10.0f;
    b->setMatrix(moved);
    // The mouse is placed before the drag begins, 30 units right of and below the clip's origin at
    // (10, 10). Keeping that offset, a move to (45, 38) puts the clip at (15, 8).
    root->setMouseState(40, 40, 0);
    root->startDrag(b, false, false, bounds);
    root->advance(0.1f, false);
    EXPECT_EQ(at(b), (std::vector<float>{10, 10}));
    root->setMouseState(45, 38, 0);
    root->advance(0.1f, false);
    EXPECT_EQ(at(b), (std::vector<float>{15, 8}));
    // The clip dragged before stays where it was left.
    EXPECT_EQ(at(a), (std::vector<float>{0, 50}));
}

TEST_F(RootDragTest, ADraggedClipThatIsRemovedAndFreedEndsTheDrag)
{
    ASSERT_NO_FATAL_FAILURE(load(1));
    root->advance(0.1f, false);
    Character* dragged = clip->getDisplayList().getCharacterAtDepth(1);
    // Watches the clip without keeping it alive. The plain pointer must not be followed once the
    // clip has been removed and collected.
    vantle::weak_ptr<Character> watch(dragged);
    root->startDrag(dragged, true, false, vantle::Rect());
    clip->removeDisplayObject(1, -1);
    // A collection at the next advance frees the removed clip.
    root->setCollectorSchedule(1000, 1, 0);
    root->setMouseState(20, 20, 0);
    root->advance(0.1f, false);
    root->advance(0.1f, false);
    // Fatal, because the check after it means something only when the clip is really gone. That it
    // was freed during the drag also shows that the drag state does not own its character.
    ASSERT_EQ(watch.get(), nullptr);
    EXPECT_EQ(static_cast<Character*>(root->getDragState().character), nullptr);
}

// ------------------------------------------------------------------ viewport

struct FitCase
{
    int mode;
    int align;
    int x, y;
    // The rectangle the movie occupies on the screen, in whole pixels, which may be smaller or
    // larger than the 1024 x 600 viewport.
    Root::Viewport adjusted;
    float pixelScale;
};

TEST(RootViewportTest, ScaleModesFitAnEightHundredByFourEightyMovie)
{
    // SHOW_ALL takes the smaller scale, 1.25, and alignment decides where the 24 spare pixels go:
    // 12 on each side, or all on one. NO_BORDER takes 1.28, so the height is 614.4, stored as 614,
    // and the surplus is split above and below, giving y = -7. EXACT_FIT stretches each axis
    // separately and reports 1.28. NO_SCALE keeps the movie's size at the given position.
    const FitCase cases[] = {
        {Root::SHOW_ALL, 0, 0, 0, {12, 0, 1000, 600}, 1.25f},
        {Root::SHOW_ALL, Root::ALIGN_LEFT, 0, 0, {0, 0, 1000, 600}, 1.25f},
        {Root::SHOW_ALL, Root::ALIGN_RIGHT, 0, 0, {24, 0, 1000, 600}, 1.25f},
        {Root::NO_BORDER, Root::ALIGN_LEFT, 0, 0, {0, -7, 1024, 614}, 1.28f},
        {Root::NO_SCALE, 0, 5, 6, {5, 6, 800, 480}, 1.0f},
        {Root::EXACT_FIT, 0, 0, 0, {0, 0, 1024, 600}, 1.28f},
    };
    for (const FitCase& c : cases) {
        MovieSession session;
        SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 1));
        ASSERT_NE(root, nullptr);
        // Has to come before the viewport call, since setting the alignment does not move the
        // picture by itself.
        root->setAlign(c.align);
        root->setDisplayViewport(c.x, c.y, 1024, 600, c.mode);
        EXPECT_EQ(root->getAdjustedViewport(), c.adjusted) << c.mode << "/" << c.align;
        EXPECT_FLOAT_EQ(root->getPixelScale(), c.pixelScale) << c.mode << "/" << c.align;
        // The screen's adjusted corners are the frame's corners.
        Point corner{float(c.adjusted.x), float(c.adjusted.y)};
        // The conversions work from the rounded rectangle, not from the exact scale. For
        // NO_BORDER, screen y = -7 maps to 0, and movie y = 480 maps to -7 + 614 = 607.
        root->screenToMovie(&corner);
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
        Point back{800.0f, 480.0f};
        root->movieToScreen(&back);
        EXPECT_NEAR(back.x, float(c.adjusted.x + c.adjusted.width), 1e-3f);
        EXPECT_NEAR(back.y, float(c.adjusted.y + c.adjusted.height), 1e-3f);
    }
}

TEST(RootViewportTest, AlignmentAppliesAtTheNextViewportAndRepeatsAreIgnored)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 1));
    ASSERT_NE(root, nullptr);
    root->setDisplayViewport(0, 0, 1024, 600, Root::SHOW_ALL);
    root->setAlign(Root::ALIGN_RIGHT);
    EXPECT_EQ(root->getAdjustedViewport(), (Root::Viewport{12, 0, 1000, 600}));
    // The same rectangle again is ignored, new mode included.
    root->setDisplayViewport(0, 0, 1024, 600, Root::EXACT_FIT);
    EXPECT_EQ(root->getScaleMode(), Root::SHOW_ALL);
    // Unlike setDisplayViewport, this call recomputes the fit for an unchanged rectangle, so the
    // alignment set earlier takes effect and x moves from 12 to 24.
    root->setScaleMode(0, 0, 1024, 600, Root::SHOW_ALL);
    EXPECT_EQ(root->getAdjustedViewport(), (Root::Viewport{24, 0, 1000, 600}));

    // Letterbox bars: the frame's corners spread over the whole viewport.
    Point left{0.0f, 0.0f};
    Point right{800.0f, 480.0f};
    // With right alignment the whole 24-pixel bar is on the left, which is 24 / 1.25 = 19.2 movie
    // units. The right, top and bottom edges have no bar and keep their values.
    root->expandToViewport(&left);
    root->expandToViewport(&right);
    EXPECT_FLOAT_EQ(left.x, -19.2f);
    EXPECT_FLOAT_EQ(right.x, 800.0f);
    EXPECT_FLOAT_EQ(right.y, 480.0f);
    // The movie's aspect ratio divided by the viewport's: (800 / 480) / (1024 / 600) = 0.9765625.
    // Equal shapes give 1.
    EXPECT_FLOAT_EQ(root->getAspectFactor(1024, 600), 0.9765625f);
    EXPECT_FLOAT_EQ(root->getAspectFactor(800, 480), 1.0f);
}

TEST(RootViewportTest, VersionTwoScriptsSeeTheViewportAndTheStage)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 1));
    ASSERT_NE(root, nullptr);
    root->setDisplayViewport(0, 0, 1024, 600, Root::SHOW_ALL);
    ASValue viewport;
    ASSERT_TRUE(session.player->getGlobal()->getMember(String("Viewport"), &viewport));
    ASObject* published = viewport.toObject();
    ASSERT_NE(published, nullptr);
    auto member = [published](const char* name) {
        ASValue value;
        published->getMember(-1, String(name), &value);
        return value.toNumber();
    };
    // The published edges are in movie units and include the bars: 12 pixels at scale 1.25 are 9.6
    // units on each side.
    EXPECT_FLOAT_EQ(member("xMin"), -9.6);
    EXPECT_FLOAT_EQ(member("yMin"), 0.0);
    EXPECT_FLOAT_EQ(member("xMax"), 809.6);
    EXPECT_FLOAT_EQ(member("yMax"), 480.0);

    ASObject* stage = session.player->getStageObject();
    ASValue value;
    // "_width" and "_height" report the movie's size, not that of the 1024 x 600 viewport. "width"
    // without the underscore is a separate member with its own value.
    ASSERT_TRUE(stage->getMember(-1, String("_width"), &value));
    EXPECT_EQ(value.toNumber(), 800);
    ASSERT_TRUE(stage->getMember(-1, String("_height"), &value));
    EXPECT_EQ(value.toNumber(), 480);
    ASSERT_TRUE(stage->getMember(String("width"), &value));
    EXPECT_EQ(value.toNumber(), 1);
}

TEST(RootViewportTest, VersionThreeStagesGetOneResizeEventPerChange)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(400, 300, 0x1800, 1, nullptr, kAS3));
    ASSERT_NE(root, nullptr);
    static int resizes = 0;
    resizes = 0;
    SmartPtr<vantle::ASCppFunction> listener(new vantle::ASCppFunction(session.player, [](const vantle::FunctionCall&) {
        ++resizes;
    }));
    auto* stage = static_cast<vantle::ASStage*>(session.player->getStageObject());
    stage->addListener(String("resize"), listener.get(), false, 0, false);
    root->setDisplayViewport(0, 0, 640, 480, Root::SHOW_ALL);
    // The same rectangle again counts as no change, so it must not send a second event.
    root->setDisplayViewport(0, 0, 640, 480, Root::SHOW_ALL);
    EXPECT_EQ(resizes, 1);
    // No "Viewport" object for version-3 scripts.
    ASValue viewport;
    EXPECT_FALSE(session.player->getGlobal()->getMember(String("Viewport"), &viewport));
}

TEST(RootViewportTest, PerspectiveAndDegenerateFrames)
{
    MovieSession session;
    SmartPtr<Root> root = session.loadRoot(makeMovie(800, 480, 0x1800, 1));
    ASSERT_NE(root, nullptr);
    // The distance equals the movie's width over the tangent of half the field of view: 800 /
    // tan(27.5 degrees) is about 1536.8.
    EXPECT_NEAR(root->getPerspectiveDistance(), 1536.8f, 0.1f);
    Point same = root->projectPoint(100.0f, 50.0f, 0.0f);
    EXPECT_EQ(same, (Point{100.0f, 50.0f}));
    // Points shrink towards the centre of the frame, (400, 240), by distance / (distance + z). At
    // z equal to the distance the factor is one half, so the corner (0, 0) lands on (200, 120).
    Point far = root->projectPoint(0.0f, 0.0f, root->getPerspectiveDistance());
    EXPECT_FLOAT_EQ(far.x, 200.0f);
    EXPECT_FLOAT_EQ(far.y, 120.0f);
    // A point at the eye stays where it is; fields of view outside (0, 180)
    // change nothing.
    Point eye = root->projectPoint(10.0f, 20.0f, -root->getPerspectiveDistance());
    EXPECT_EQ(eye, (Point{10.0f, 20.0f}));
    for (float fov : {0.0f, 180.0f, -5.0f, NAN}) {
        root->setFieldOfView(fov);
        EXPECT_FLOAT_EQ(root->getFieldOfView(), 55.0f) << fov;
    }

    // A frame rectangle of zeros counts as 1 x 1: every mode fits it.
    SmartPtr<Root> empty = session.loadRoot(makeMovie(0, 0, 0x1800, 1), "empty.swf");
    ASSERT_NE(empty, nullptr);
    for (int mode : {Root::EXACT_FIT, Root::NO_BORDER, Root::SHOW_ALL, Root::NO_SCALE}) {
        // Adding the mode to the width makes each rectangle different from the last; a repeated
        // one would be ignored together with its new mode.
        empty->setDisplayViewport(0, 0, 1024 + mode, 600, mode);
        EXPECT_TRUE(std::isfinite(empty->getPixelScale())) << mode;
    }
    // A viewport without any area must not put infinities or NaN into the coordinate conversions.
    empty->setDisplayViewport(0, 0, 0, 0, Root::SHOW_ALL);
    Point p{5.0f, 5.0f};
    empty->screenToMovie(&p);
    empty->expandToViewport(&p);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    empty->display();
    // Even with nothing to fit, display() has to run through to its last step and clear the render
    // root.
    EXPECT_EQ(log.back(), "root null");
}

} // namespace
