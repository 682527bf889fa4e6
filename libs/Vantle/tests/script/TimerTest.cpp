/*
 * Drives script timers and setInterval timers by advancing the root's listener list by hand, so no
 * real time passes. Each advance lets the listed timers add up the elapsed time; a due tick sends
 * an event to listeners or calls the interval's function, and both write to the shared log
 * s_heard, which the tests read and empty through heard(). Membership of that list is what lets a
 * timer run, so many checks count its entries. The later tests run collection cycles, in which
 * marking has to come between startCollect and collectAll.
 */
#include "support/RecordingFunction.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace timer_test {

using vantle::ASObject;
using vantle::ASTimer;
using vantle::ASValue;
using vantle::FunctionCall;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

// Everything the listeners and interval functions of a test heard, in order.
std::vector<std::string> s_heard;

// A listener function that records the type of each event it gets.
class EventRecorder : public vantle::ASCppFunction
{
public:
    // No native function is given, because call is overridden and does the work itself.
    explicit EventRecorder(vantle::Player* player)
        : vantle::ASCppFunction(player, nullptr)
    {
    }
    // The object is cast to an event without a check, so this recorder must be registered only
    // where events are sent. An argument that is no object is logged as "?".
    void call(const FunctionCall& fn) override
    {
        auto* event = static_cast<vantle::ASEvent*>(fn.arg(0).toObject());
        s_heard.push_back(event ? event->m_type.c_str() : "?");
    }
};

// Takes the lines out of the log, so each call returns only what was heard since the one before.
// Call it once per check and keep the result if it is needed twice.
std::vector<std::string> heard()
{
    return vantle_test::takeLines(s_heard);
}

class VantleTimer : public ::testing::Test
{
protected:
    // The log is global and outlives a test, so it is emptied before each one.
    VantleTimer() { s_heard.clear(); }

    // A script's new Timer(args...) in a version-3 player; the advance list
    // and the collector's list hold it.
    ASTimer* newTimer(std::vector<ASValue> args)
    {
        // The player is switched to version 3 before the engine makes the object. The factory's
        // timer has default values; init then applies the arguments, as the constructor call of a
        // script does.
        player->setAS3(true);
        ASObject* made = player->getAS3Engine().createObject(String("flash.utils"), String("Timer"));
        EXPECT_TRUE(made && made->is(vantle::CLASS_TIMER));
        auto* timer = static_cast<ASTimer*>(made);
        vantle_test::callNative(env, ASTimer::init, timer, args);
        return timer;
    }
    void listen(ASTimer* timer, const char* type, bool useCapture = false)
    {
        timer->addListener(String(type), new EventRecorder(player), useCapture, 0, false);
    }
    void call(vantle::NativeFunction method, ASTimer* timer) { vantle_test::callNative(env, method, timer, {}); }
    // setInterval's timer: the call's arguments, the extra ones from
    // firstExtra on.
    SmartPtr<ASTimer> newInterval(const ASValue& self, ASObject* function, double ms, std::vector<ASValue> args,
        int firstExtra)
    {
        // The arguments are pushed last to first, so the first lies on top of the stack and
        // firstArgBottomIndex, the top index, points at it.
        for (std::size_t i = args.size(); i-- > 0;)
            env.push(args[i]);
        FunctionCall fn;
        fn.env = &env;
        fn.nargs = int(args.size());
        fn.firstArgBottomIndex = env.getTopIndex();
        SmartPtr<ASTimer> timer(new ASTimer(self, objectValue(function), ms, fn, firstExtra));
        // The stack is cleared right after the timer is made, so the timer must have copied the
        // extra arguments in its constructor.
        env.drop(fn.nargs);
        return timer;
    }
    // An interval function that logs its calls under who.
    ASObject* recorder(const char* who, vantle_test::RecordingFunction::Action action = nullptr)
    {
        return new vantle_test::RecordingFunction(player, s_heard, who, std::move(action));
    }
    void advance(float dt) { root->getAdvanceListeners().advance(dt); }
    // A collection cycle marked from the roots that a root advance marks.
    void collect()
    {
        // startCollect opens a new generation, the three calls after it mark what is reachable in
        // it, and collectAll frees the rest. An object marked before startCollect would count as
        // unmarked.
        player->startCollect();
        root->getAdvanceListeners().markAlive();
        ASObject::markReached(player->getGlobal());
        player->getAS3Engine().markRoots();
        player->collectAll();
    }
    int listed() { return root->getAdvanceListeners().count(); }
    ASValue member(ASObject* object, const char* name)
    {
        ASValue value;
        object->getMember(-1, String(name), &value);
        return value;
    }

    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<vantle::Root> root{new vantle::Root(player, nullptr)};
    vantle::ASEnvironment env{player};
};

TEST_F(VantleTimer, ATimerTicksAtMostOncePerAdvanceAndDropsTheRest)
{
    // At 30 ms a frame, a delay of 100 is reached in frame 4, with 120. The 20 left over are
    // dropped, so the next tick is in frame 8; keeping them would give 20 + 90 = 110 in frame 7. A
    // delay of 10 fits three times into 33 ms but still ticks once, and a delay of 0 ticks in each
    // frame.
    const struct
    {
        double delayMs;
        float frame;
        std::vector<int> ticks;
    } cases[] = {
        {100, 0.030f, {4, 8}},
        {10, 0.033f, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 0.001f, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        ASTimer* timer = newTimer({numberValue(c.delayMs)});
        listen(timer, "timer");
        // Nothing counts while stopped.
        advance(1.0f);
        EXPECT_TRUE(heard().empty());
        call(ASTimer::start, timer);
        std::vector<int> ticks;
        for (int i = 1; i <= 8; ++i) {
            advance(c.frame);
            if (!heard().empty())
                ticks.push_back(i);
        }
        EXPECT_EQ(ticks, c.ticks) << c.delayMs;
        EXPECT_EQ(member(timer, "currentCount").toNumber(), double(c.ticks.size()));
        // The timer stays in the advance list after its case, so it is stopped to keep its ticks
        // out of the next case's log.
        call(ASTimer::stop, timer);
    }
}

TEST_F(VantleTimer, ARepeatCountCompletesInTheTickThatReachesIt)
{
    ASTimer* timer = newTimer({numberValue(100), numberValue(3)});
    listen(timer, "timer");
    listen(timer, "timerComplete");
    call(ASTimer::start, timer);
    std::vector<std::string> log;
    for (int i = 0; i < 6; ++i) {
        advance(0.1f);
        for (const std::string& type : heard())
            log.push_back(std::to_string(i) + " " + type);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"0 timer", "1 timer", "2 timer", "2 timerComplete"}));
    // The third tick sends both events and takes the timer out of the list, but running stays
    // true. A script therefore cannot tell from running alone that the timer has finished.
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(member(timer, "running").toBool());
    EXPECT_EQ(member(timer, "currentCount").toNumber(), 3);

    // Out of the list, start alone does nothing; reset puts it back, stopped.
    call(ASTimer::start, timer);
    advance(0.1f);
    EXPECT_TRUE(heard().empty());
    call(ASTimer::reset, timer);
    EXPECT_FALSE(member(timer, "running").toBool());
    advance(0.1f);
    EXPECT_TRUE(heard().empty());
    call(ASTimer::start, timer);
    advance(0.1f);
    EXPECT_EQ(heard(), std::vector<std::string>{"timer"});
    // The count starts over after reset: this is tick 1 of 3, not a fourth.
    EXPECT_EQ(member(timer, "currentCount").toNumber(), 1);
}

TEST_F(VantleTimer, ConstructorArgumentsAndMembersByName)
{
    // No argument: the factory's delay 0; one argument: no repeat limit.
    ASTimer* bare = newTimer({});
    EXPECT_EQ(bare->getDelay(), 0.0f);
    ASTimer* single = newTimer({numberValue(100)});
    EXPECT_EQ(single->getRepeatCount(), 0);
    ASTimer* timer = newTimer({numberValue(100), numberValue(5)});
    // The delay is kept in seconds as a float. The expected value repeats the same multiplication,
    // because the comparison is exact and 0.1f need not be the same number.
    EXPECT_EQ(timer->getDelay(), 100.0f * 0.001f);
    EXPECT_EQ(timer->getRepeatCount(), 5);
    EXPECT_FALSE(timer->isRunning());

    timer->setMember(String("DELAY"), numberValue(250));
    EXPECT_EQ(timer->getDelay(), 250.0f * 0.001f);
    EXPECT_EQ(member(timer, "delay").toNumber(), 250);
    timer->setMember(String("repeatcount"), numberValue(2.9));
    EXPECT_EQ(member(timer, "RepeatCount").toNumber(), 2);
    // Writes of these two are ordinary members that reads do not see.
    timer->setMember(String("currentCount"), numberValue(7));
    timer->setMember(String("running"), vantle_test::boolValue(true));
    EXPECT_EQ(member(timer, "currentCount").toNumber(), 0);
    EXPECT_FALSE(member(timer, "running").toBool());
    // Only "currentCount" and "running" were stored as members; the writes to delay and repeat
    // count went into the timer itself.
    EXPECT_EQ(timer->getMemberCount(), 2);

    // Stop keeps the time counted so far.
    listen(timer, "timer");
    call(ASTimer::start, timer);
    // 0.2 s is short of the 0.25 s delay. The second that passes while stopped does not count, and
    // 0.2 + 0.06 then reaches the delay. Had stop cleared the time, 0.06 would not tick.
    advance(0.2f);
    call(ASTimer::stop, timer);
    advance(1.0f);
    EXPECT_TRUE(heard().empty());
    call(ASTimer::start, timer);
    advance(0.06f);
    EXPECT_EQ(heard(), std::vector<std::string>{"timer"});
}

TEST_F(VantleTimer, AnIntervalCallsItsFunctionWithTheStoredArgumentsAndNeverCompletes)
{
    SmartPtr<ASObject> owner(new ASObject(player));
    // setInterval(owner, "method", 100, "a", "b"): extra arguments from 3.
    SmartPtr<ASTimer> interval = newInterval(objectValue(owner.get()), recorder("f"), 100,
        {objectValue(owner.get()), stringValue("method"), numberValue(100), stringValue("a"), stringValue("b")}, 3);
    // Unlike a script's Timer, an interval runs and is listed as soon as it is made, without a
    // call to start.
    EXPECT_TRUE(interval->isRunning());
    EXPECT_EQ(interval->getDelay(), 100.0f * 0.001f);
    EXPECT_EQ(interval->getThisObject().toObject(), owner.get());
    EXPECT_EQ(listed(), 1);
    for (int i = 0; i < 5; ++i)
        advance(0.1f);
    // The first three arguments, owner, "method" and 100, are not passed on; "a" and "b" follow in
    // their order on each call.
    EXPECT_EQ(heard(), std::vector<std::string>(5, "f timer a b"));
    // An interval does not count its ticks, so no repeat limit can end it.
    EXPECT_EQ(interval->getCurrentCount(), 0);
    EXPECT_EQ(listed(), 1);
}

TEST_F(VantleTimer, AnIntervalOfAClipTakenOutOfTheDisplayListStopsWithoutCalling)
{
    SmartPtr<vantle::Character> parent(new vantle::Character(player));
    vantle::DisplayList list;
    // A clip outside a display list stops its interval if it has a parent or an id other than -1,
    // as either is taken as a sign that it was placed once. A clip with neither keeps its
    // interval, and so does one that is in a list.
    const struct
    {
        const char* what;
        bool parented;
        int id;
        int depth;
        bool keeps;
    } cases[] = {
        {"removed, parent alive", true, -1, 0, false},
        {"removed, id 5", false, 5, 0, false},
        {"no parent, id -1", false, -1, 0, true},
        {"in a display list", true, 5, 3, true},
    };
    for (const auto& c : cases) {
        SmartPtr<vantle::Character> clip(new vantle::Character(player, c.parented ? parent.get() : nullptr, c.id));
        if (c.depth)
            list.addDisplayObject(clip.get(), c.depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
        SmartPtr<ASTimer> interval =
            newInterval(objectValue(clip.get()), recorder("f"), 10, {}, 0);
        // The rule is looked at only when a tick is due.
        advance(0.004f);
        // 4 of the 10 ms have passed, so even an interval that is going to stop is still listed.
        // The next advance brings the time to 14 ms, and the clip is looked at then.
        EXPECT_EQ(listed(), 1) << c.what;
        advance(0.01f);
        EXPECT_EQ(heard().size(), c.keeps ? 1u : 0u) << c.what;
        EXPECT_EQ(listed(), c.keeps ? 1 : 0) << c.what;
        // Intervals that were kept must leave the list here, or they would add to the count and
        // the log of the next case.
        interval->removeFromRoot();
        list.clear();
    }
}

TEST_F(VantleTimer, ACallbackMayClearOrFreeTimersDuringTheAdvance)
{
    // Both pointers are declared before the callbacks that capture them by reference, as each
    // callback reads them only when it runs, after both have been set.
    SmartPtr<ASTimer> first;
    SmartPtr<ASTimer> second;
    // The first clears itself and the second: both were in this walk's
    // snapshot, so the second still ticks now, and neither ticks again.
    first = newInterval(ASValue(), recorder("A", [&](const FunctionCall&) {
        first->removeFromRoot();
        second->removeFromRoot();
    }), 10, {}, 0);
    second = newInterval(ASValue(), recorder("B"), 10, {}, 0);
    advance(0.02f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"A timer", "B timer"}));
    advance(0.02f);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(listed(), 0);

    // The first frees the second: the walk skips it. (A new entry takes the
    // last empty slot: the second is made first to come second.)
    second = newInterval(ASValue(), recorder("B"), 10, {}, 0);
    first = newInterval(ASValue(), recorder("A", [&](const FunctionCall&) {
        // The collector's list holds the object as well, so it has to be taken out there first;
        // only then does clearing the pointer free the timer in the middle of the walk.
        player->unregisterObject(second.get());
        second = nullptr;
    }), 10, {}, 0);
    advance(0.02f);
    EXPECT_EQ(heard(), std::vector<std::string>{"A timer"});
    EXPECT_EQ(listed(), 1);
}

TEST_F(VantleTimer, AnUnheardUnreferencedTimerStopsAtTheNextCollection)
{
    // Running alone does not keep a timer, and neither does a listener for the capture phase. A
    // plain listener for either of the two timer events does.
    const struct
    {
        const char* listener;
        bool capture;
        bool survives;
    } cases[] = {
        {nullptr, false, false},
        {"timer", true, false},
        {"timer", false, true},
        {"timerComplete", false, true},
    };
    for (const auto& c : cases) {
        // The weak pointer does not keep the timer alive, so it turns null when the collector
        // frees it.
        vantle::weak_ptr<ASTimer> timer(newTimer({numberValue(10)}));
        if (c.listener)
            listen(timer.get(), c.listener, c.capture);
        call(ASTimer::start, timer.get());
        collect();
        EXPECT_EQ(timer.get() != nullptr, c.survives) << (c.listener ? c.listener : "none") << c.capture;
        EXPECT_EQ(listed(), c.survives ? 1 : 0);
        advance(0.02f);
        // The timer listened to for "timerComplete" survives too but logs nothing, because without
        // a repeat limit it never completes.
        EXPECT_EQ(heard().size(), c.survives && std::string(c.listener) == "timer" ? 1u : 0u);
        if (ASTimer* left = timer.get())
            left->removeFromRoot();
    }
}

TEST_F(VantleTimer, AnIntervalMarksWhatItCallsAndClearsWhatWasNotMarked)
{
    // Held by nothing but the interval: marked through the advance list.
    vantle::weak_ptr<ASObject> argument(new ASObject(player));
    // Weak pointers are used so that the test itself keeps none of the three alive; if the
    // interval failed to mark one, it would read null after collect().
    vantle::weak_ptr<ASObject> function(recorder("f"));
    vantle::weak_ptr<ASObject> self(new ASObject(player));
    // The interval, too, is held by the collector's list alone.
    newInterval(objectValue(self.get()), function.get(), 10, {objectValue(argument.get())}, 0);
    collect();
    ASSERT_TRUE(argument.get() && function.get() && self.get());
    // The test kept no pointer to the interval, so it is fetched from the list, where it is the
    // first entry.
    auto* interval = static_cast<ASTimer*>(root->getAdvanceListeners().at(0));
    ASSERT_TRUE(interval);

    // A cycle in which none of them is marked: each becomes the number 0.
    player->startCollect();
    // Nothing is marked since the new generation began, so the interval has to let go of all three
    // references, or they would point to objects about to be freed.
    interval->clearRefs(player->getGeneration());
    EXPECT_TRUE(interval->getThisObject().isNumber() && interval->getThisObject().toNumber() == 0);
    EXPECT_TRUE(interval->getFunction().isNumber());
    EXPECT_TRUE(interval->getArguments()[0].isNumber());
    player->collectAll();
}

} // namespace timer_test
