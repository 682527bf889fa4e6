/*
 * Drives the touch tracker through its public entries and checks the state it keeps per finger.
 * Touch calls only queue events; Update applies them, then queries by finger id read the result,
 * so a test has to call Update before it looks. Time is whatever number Update is given, which
 * lets the tests place releases and smoothing on exact milliseconds. Positions also depend on
 * state outside the tracker: the application's screen and viewport sizes, the menu host's current
 * movie and the cutscene flag of the HUD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brum/CoreEvent.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/TouchScreenBase.h"
#include "hud/Hud.h"
#include "shell/iFPS.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"

namespace {

using zanith::core::vector2df;

// The base tracker with its trace texts and per-update calls recorded.
class RecordingTouchScreen : public TouchScreenBase
{
public:
    std::vector<std::string> traces;
    // Goes up once for each Update call, however many events that call applies.
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
    void Trace(const char* text) override { traces.push_back(text); }
};

// An 800 x 600 screen drawn through a viewport of the same size.
class TouchScreenTest : public ::testing::Test
{
protected:
    // With screen and viewport equal the rescaling factor is 1, so the tests can expect the same
    // coordinates they send. The tracker is not handed m_app, yet the sizes set here reach it.
    TouchScreenTest()
    {
        m_app.SetScreenSize(800, 600);
        m_app.SetViewport(zanith::core::recti(0, 0, 800, 600));
    }
    // The flag is static and outlives the fixture; left true by one test it would turn rescaling
    // on in the next one that restricts it.
    ~TouchScreenTest() override { Hud::s_playerInCutscene = false; }

    iFPS m_app{nullptr};
    RecordingTouchScreen m_touch;
};

// The event stores its type in 16 bits and its coordinates as signed 16-bit values, so a negative
// position such as -20 arrives unchanged.
brum::TouchEvent TouchEventOf(std::int32_t type, std::int32_t id, std::int16_t x, std::int16_t y)
{
    brum::TouchEvent event;
    event.type = static_cast<std::uint16_t>(type);
    event.touchId = id;
    event.position.x = x;
    event.position.y = y;
    return event;
}

TEST_F(TouchScreenTest, EventEntryTakesTheThreeTouchKindsOnly)
{
    // A refused kind returns false and must leave the queue empty, which the count after the loop
    // confirms.
    for (std::int32_t type : {brum::IET_MOUSE_BTN_DOWN, brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED,
                              brum::FIRST_USER_EVENT_TYPE})
        EXPECT_FALSE(m_touch.OnEvent(TouchEventOf(type, 1, 5, 5))) << type;
    EXPECT_EQ(m_touch.GetQueuedCount(), 0);
    EXPECT_TRUE(m_touch.OnEvent(TouchEventOf(brum::IET_TOUCHPAD_BEGAN, 7, 10, -20)));
    m_touch.Update(100);
    ASSERT_NE(m_touch.GetTouchPosition(7), nullptr);
    EXPECT_EQ(*m_touch.GetTouchPosition(7), vector2df(10.0f, -20.0f));
    EXPECT_TRUE(m_touch.OnEvent(TouchEventOf(brum::IET_TOUCHPAD_MOVED, 7, 40, 10)));
    EXPECT_TRUE(m_touch.OnEvent(TouchEventOf(brum::IET_TOUCHPAD_ENDED, 7, 40, 10)));
    // The finger was already down since the update at 100, so its move and its end are both
    // applied in this one update; an end waits only when its began is applied in the same update.
    m_touch.Update(116);
    EXPECT_FALSE(m_touch.GetTouch(7)->down);
    EXPECT_EQ(m_touch.traces, (std::vector<std::string>{"Finger pressure detected", "Finger movement detected",
                                                        "Finger removal detected"}));
    m_touch.OnTouchInterrupted(vector2df(0, 0), 7);
    // The interruption is traced as it is queued, since no Update has run since the call.
    EXPECT_EQ(m_touch.traces.back(), "INTERRUPTED");
    EXPECT_EQ(m_touch.updates, 2);
}

TEST_F(TouchScreenTest, QueueHoldsTwoHundredFiftySixEvents)
{
    // None of these ids has begun, so the moves fill the queue without creating a finger. That
    // makes the later count of 0 prove that the refused began for 999 was lost and not kept for
    // later.
    for (int i = 0; i < TouchScreenBase::kQueueSize; ++i)
        EXPECT_TRUE(m_touch.OnTouchMoved(vector2df(1, 1), i)) << i;
    EXPECT_FALSE(m_touch.OnTouchBegan(vector2df(1, 1), 999));
    EXPECT_EQ(m_touch.GetQueuedCount(), TouchScreenBase::kQueueSize);
    m_touch.Update(16);
    // Moves of fingers that are not tracked are dropped; so was the began.
    EXPECT_EQ(m_touch.GetQueuedCount(), 0);
    EXPECT_EQ(m_touch.GetTouchCount(), 0u);

    m_touch.OnTouchBegan(vector2df(1, 1), 1);
    m_touch.OnTouchBegan(vector2df(2, 2), 2);
    // Clearing has to empty the queue too; otherwise the two waiting begans would bring fingers 1
    // and 2 to life in the next update.
    m_touch.ClearTouches();
    EXPECT_EQ(m_touch.GetQueuedCount(), 0);
    m_touch.Update(32);
    EXPECT_EQ(m_touch.GetTouchCount(), 0u);
}

// A finger that touches and lifts between two updates is down in the first
// and up in the next; released, it stays readable for 300 ms of update time.
TEST_F(TouchScreenTest, QuickTapIsSeenDownForOneUpdateAndKeptAfterRelease)
{
    m_touch.OnTouchBegan(vector2df(100, 100), 4);
    m_touch.OnTouchEnded(vector2df(120, 100), 4);
    m_touch.OnTouchBegan(vector2df(300, 300), 5);
    m_touch.Update(1000);
    ASSERT_NE(m_touch.GetTouch(4), nullptr);
    EXPECT_TRUE(m_touch.GetTouch(4)->down);
    EXPECT_TRUE(m_touch.GetTouch(4)->firstFinger);
    // The second began waits behind the ended.
    EXPECT_EQ(m_touch.GetTouch(5), nullptr);
    m_touch.Update(1016);
    const TouchScreenBase::Touch* touch = m_touch.GetTouch(4);
    EXPECT_FALSE(touch->down);
    EXPECT_EQ(touch->position, vector2df(120, 100));
    EXPECT_EQ(touch->lastEventTime, 1016u);
    // A released finger answers null for its position and zero for its delta, although its record
    // still holds the last place. Callers that need that place have to go through GetTouch.
    EXPECT_EQ(m_touch.GetTouchPosition(4), nullptr);
    EXPECT_EQ(m_touch.GetTouchDelta(4), vector2df(0, 0));
    // The ended applied first: the began behind it waits once more.
    EXPECT_EQ(m_touch.GetTouch(5), nullptr);

    // Exactly 300 ms after the release at 1016 the record is still there. It goes on holding index
    // 0, which is why finger 5 gets index 1.
    m_touch.Update(1316);
    EXPECT_NE(m_touch.GetTouch(4), nullptr);
    ASSERT_NE(m_touch.GetTouch(5), nullptr);
    EXPECT_FALSE(m_touch.GetTouch(5)->firstFinger);
    EXPECT_EQ(m_touch.GetTouch(5)->index, 1);
    // A began for a kept id reuses its record.
    m_touch.GetTouch(4)->marks[0] = 9;
    m_touch.OnTouchBegan(vector2df(50, 60), 4);
    // The release is 301 ms old by now, past the keeping time, but the began applied in this
    // update leaves finger 4 tracked.
    m_touch.Update(1317);
    EXPECT_TRUE(m_touch.GetTouch(4)->down);
    EXPECT_EQ(m_touch.GetTouch(4)->index, 0);
    EXPECT_EQ(m_touch.GetTouch(4)->marks[0], 0);
    EXPECT_EQ(*m_touch.GetTouchPosition(4), vector2df(50, 60));
    m_touch.OnTouchEnded(vector2df(50, 60), 4);
    m_touch.Update(1400);
    // Released at 1400, the finger is kept at 1700 (300 ms) and gone at 1701 (301 ms). The one
    // touch left is finger 5, which was never lifted.
    m_touch.Update(1700);
    EXPECT_NE(m_touch.GetTouch(4), nullptr);
    m_touch.Update(1701);
    EXPECT_EQ(m_touch.GetTouch(4), nullptr);
    EXPECT_EQ(m_touch.GetTouchCount(), 1u);
}

TEST_F(TouchScreenTest, MovesAreSmoothedOverSeventyFiveMilliseconds)
{
    m_touch.OnTouchBegan(vector2df(0, 0), 1);
    m_touch.Update(100);
    m_touch.OnTouchMoved(vector2df(90, 30), 1);
    // Each update covers elapsed / time left of the remaining way: 25 / 75 of (90, 30) is (30,
    // 10), leaving 50 ms. At 150 it is 25 / 50 of the remaining (60, 20), which adds another (30,
    // 10).
    m_touch.Update(125);
    // A third of the way with a delta of 25 ms.
    EXPECT_EQ(*m_touch.GetTouchPosition(1), vector2df(30, 10));
    EXPECT_EQ(m_touch.GetTouchDelta(1), vector2df(30, 10));
    EXPECT_EQ(m_touch.GetTouch(1)->smoothingLeft, 50);
    // A move to the target under way does not restart the smoothing.
    m_touch.OnTouchMoved(vector2df(90, 30), 1);
    m_touch.Update(150);
    EXPECT_EQ(m_touch.GetTouch(1)->smoothingLeft, 25);
    EXPECT_EQ(*m_touch.GetTouchPosition(1), vector2df(60, 20));
    // The 100 ms passed exceed the 25 left, so the finger stops at the target instead of
    // overshooting, and the time left ends at 0 and not below.
    m_touch.Update(250);
    EXPECT_EQ(*m_touch.GetTouchPosition(1), vector2df(90, 30));
    EXPECT_EQ(m_touch.GetTouch(1)->smoothingLeft, 0);
    // Nor does a move to the present position.
    m_touch.OnTouchMoved(vector2df(90, 30), 1);
    m_touch.Update(260);
    EXPECT_EQ(m_touch.GetTouch(1)->smoothingLeft, 0);
    // The move changed nothing on screen but still counts as the finger's latest event.
    EXPECT_EQ(m_touch.GetTouch(1)->lastEventTime, 260u);
    m_touch.OnTouchMoved(vector2df(0, 30), 1);
    // A second update at the same time has no elapsed milliseconds: the new smoothing is set to
    // its full 75 and the position does not move yet.
    m_touch.Update(260);
    EXPECT_EQ(m_touch.GetTouch(1)->smoothingLeft, 75);
    EXPECT_EQ(*m_touch.GetTouchPosition(1), vector2df(90, 30));
}

TEST_F(TouchScreenTest, FingersTakeTheSmallestFreeIndex)
{
    for (std::int32_t id = 10; id < 16; ++id)
        m_touch.OnTouchBegan(vector2df(0, 0), id);
    m_touch.Update(0);
    for (std::int32_t id = 10; id < 16; ++id)
        EXPECT_EQ(m_touch.GetTouch(id)->index, id - 10) << id;
    m_touch.OnTouchInterrupted(vector2df(5, 5), 12);
    m_touch.Update(10);
    EXPECT_FALSE(m_touch.GetTouch(12)->down);
    // The coordinates passed with the interruption, (5, 5), are not used; the finger is put off
    // the screen at (-100, -100), with its former place kept as previous.
    EXPECT_EQ(m_touch.GetTouch(12)->position, vector2df(-100, -100));
    EXPECT_EQ(m_touch.GetTouch(12)->previous, vector2df(0, 0));
    // 390 ms after the interruption the record is dropped and index 2 becomes free, so the next
    // new finger, id 3, takes it ahead of 6.
    m_touch.Update(400);
    EXPECT_EQ(m_touch.GetTouch(12), nullptr);
    m_touch.OnTouchBegan(vector2df(0, 0), 3);
    m_touch.Update(410);
    EXPECT_EQ(m_touch.GetTouch(3)->index, 2);
    // Ascending ids.
    std::vector<std::int32_t> ids;
    for (auto it = m_touch.GetFirstTouch(); it != m_touch.GetTouchesEnd(); ++it)
        ids.push_back(it->first);
    // The order follows the ids and not the indices: finger 3 comes first although its index is 2.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 10, 11, 13, 14, 15}));
}

TEST_F(TouchScreenTest, PositionsAreMirroredAndRescaledToTheScreen)
{
    m_touch.SetRotated(true);
    m_touch.OnTouchBegan(vector2df(100, 50), 1);
    m_touch.SetRotated(false);
    m_app.SetViewport(zanith::core::recti(0, 0, 400, 300));
    m_touch.OnTouchBegan(vector2df(100, 50), 2);
    m_touch.Update(0);
    // Mirrored when queued, rescaled when applied.
    EXPECT_EQ(*m_touch.GetTouchPosition(1), vector2df(1400, 1100));
    EXPECT_EQ(*m_touch.GetTouchPosition(2), vector2df(200, 100));

    // Restricted: only over a current movie whose root holds something, or
    // in a cutscene.
    m_app.SetRescaleRestricted(true);
    constexpr std::int32_t kEmpty = 4;
    constexpr std::int32_t kFilled = 5;
    gametest::HeldMenuMovie empty(gametest::MenuTestMovieSpec{});
    gametest::HeldMenuMovie filled(gametest::MenuTestMovieSpec{{}, {"box"}, {}});
    MenuManager menus;
    empty.HandTo(menus, kEmpty);
    filled.HandTo(menus, kFilled);
    empty.fx.update(0, 0);
    filled.fx.update(0, 0);
    // The table below rests on these counts: one movie with an empty root, one with a single clip.
    ASSERT_EQ(0, menus.m_movies[kEmpty].RootContentCount());
    ASSERT_EQ(1, menus.m_movies[kFilled].RootContentCount());
    const struct
    {
        std::int32_t movie;
        bool cutscene;
        vector2df at;
    } cases[] = {
        {kEmpty, false, vector2df(100, 50)},
        {kFilled, false, vector2df(200, 100)},
        {kEmpty, true, vector2df(200, 100)},
    };
    for (const auto& c : cases) {
        menus.m_currentMovie = c.movie;
        Hud::s_playerInCutscene = c.cutscene;
        m_touch.OnTouchBegan(vector2df(100, 50), 2);
        // Finger 2 is still down from before; a new began places it at once without smoothing, so
        // the cases can share the time 10.
        m_touch.Update(10);
        EXPECT_EQ(*m_touch.GetTouchPosition(2), c.at) << c.movie << c.cutscene;
    }
    // No current movie; and a viewport without size leaves positions as
    // they came instead of dividing by zero.
    Hud::s_playerInCutscene = false;
    // No movie was handed over under 9, so the restriction applies and the position stays
    // unscaled.
    menus.m_currentMovie = 9;
    m_touch.OnTouchBegan(vector2df(100, 50), 2);
    m_touch.Update(20);
    EXPECT_EQ(*m_touch.GetTouchPosition(2), vector2df(100, 50));
    m_app.SetRescaleRestricted(false);
    m_app.SetViewport(zanith::core::recti(0, 0, 0, 0));
    m_touch.OnTouchBegan(vector2df(100, 50), 2);
    m_touch.Update(30);
    EXPECT_EQ(*m_touch.GetTouchPosition(2), vector2df(100, 50));
}

TEST_F(TouchScreenTest, AndroidVariantIgnoresInterruptionsAndCountsNothing)
{
    TouchScreenAndroid touch;
    EXPECT_EQ(touch.GetCounterA(false), 0u);
    EXPECT_EQ(touch.GetCounterB(true), 0u);
    EXPECT_EQ(touch.GetCounterB(false), 0u);
    touch.OnTouchBegan(vector2df(10, 10), 1);
    touch.Update(0);
    // Here the interruption returns false and queues nothing, so after the next update the finger
    // is still down at (10, 10), where the base tracker would have released it and moved it off
    // the screen.
    EXPECT_FALSE(touch.OnTouchInterrupted(vector2df(0, 0), 1));
    EXPECT_EQ(touch.GetQueuedCount(), 0);
    touch.Update(16);
    EXPECT_TRUE(touch.GetTouch(1)->down);
    EXPECT_EQ(*touch.GetTouchPosition(1), vector2df(10, 10));
}

} // namespace
