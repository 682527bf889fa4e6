/*
 * Counts time on the root's advance and either raises timer events or calls a stored function.
 * Each advance of a running timer adds to m_elapsed; once the delay is reached the sum is cleared
 * and the player's script version selects tickAS3 or tickInterval. Being in the advance list and
 * running are separate states: start and stop change only the flag, while creation, completion,
 * reset and collection change the list. For the garbage collector, thisAlive passes the mark on to
 * the stored values and clearRefs replaces those left unmarked.
 */
#include "vantle/script/ASTimer.h"

#include "vantle/core/String.h"
#include "vantle/core/hash_functions.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"

#include <cmath>

namespace vantle {

namespace {

// Milliseconds to seconds, as a single-precision product.
float millisecondsToSeconds(double milliseconds)
{
    // The value is narrowed before the multiplication, so the delay has float precision
    // throughout; 250 becomes about 0.25.
    return float(milliseconds) * 0.001f;
}

bool sameNameNoCase(const String& name, const char* text)
{
    const char* a = name.c_str();
    for (; *a && *text; ++a, ++text)
        if (toLowerC(static_cast<unsigned char>(*a)) != toLowerC(static_cast<unsigned char>(*text)))
            return false;
    // Both strings must end together: "delays" against "delay" leaves the loop with 's' facing the
    // zero byte and is not a match.
    return *a == *text;
}

ASTimer* timerThis(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_TIMER) ? static_cast<ASTimer*>(fn.thisPtr) : nullptr;
}

// An object value whose object is not marked in this cycle becomes the
// number 0.
void clearUnmarked(ASValue& value, std::int32_t generation)
{
    ASObject* object = value.toObject();
    if (object && object->getMark() < generation)
        value.setNumber(0);
}

} // namespace

// Does not join the advance list; newOp does that once the object is complete.
ASTimer::ASTimer(Player* player)
    : ASEventDispatcher(player)
{
    m_thisObject.setObject(nullptr);
    m_function.setObject(nullptr);
}

ASTimer::ASTimer(const ASValue& thisObject, const ASValue& function, double delayMs, const FunctionCall& call,
    std::int32_t firstExtra)
    : ASEventDispatcher(call.env ? call.env->getPlayer() : nullptr)
    , m_running(true)
    , m_delay(millisecondsToSeconds(delayMs))
    , m_thisObject(thisObject)
    , m_function(function)
{
    // A negative firstExtra counts as 0. With four call arguments and firstExtra 2, arguments 2
    // and 3 are stored.
    for (std::int32_t i = firstExtra < 0 ? 0 : firstExtra; i < call.nargs; ++i) {
        // Copied before the push: the array may move while it grows.
        ASValue argument = call.arg(i);
        m_arguments.push_back(argument);
    }
    addToRoot();
}

ASTimer::~ASTimer()
{
    m_arguments.clear();
    m_function.dropRefs();
    m_thisObject.dropRefs();
}

bool ASTimer::is(int classId) const
{
    return classId == CLASS_TIMER || ASEventDispatcher::is(classId);
}

bool ASTimer::getMember(const String& name, ASValue* out)
{
    if (sameNameNoCase(name, "currentCount")) {
        out->setNumber(m_currentCount);
        return true;
    }
    if (sameNameNoCase(name, "delay")) {
        // The product in single precision; its integer part, as a number (a
        // script may have stored NaN).
        out->setNumber(std::trunc(double(1000.0f * m_delay)));
        return true;
    }
    if (sameNameNoCase(name, "repeatCount")) {
        out->setNumber(m_repeatCount);
        return true;
    }
    if (sameNameNoCase(name, "running")) {
        out->setBool(m_running);
        return true;
    }
    return ASEventDispatcher::getMember(name, out);
}

bool ASTimer::putMember(const String& name, const ASValue& value)
{
    if (sameNameNoCase(name, "delay")) {
        // Time already counted is kept: if 0.4 seconds have passed, a new delay of 300 makes the
        // next advance tick.
        m_delay = millisecondsToSeconds(value.toNumber());
        return true;
    }
    if (sameNameNoCase(name, "repeatCount")) {
        // May be set below the current count; the >= test in tickAS3 then completes the timer at
        // its next tick.
        m_repeatCount = value.toInt();
        return true;
    }
    return ASEventDispatcher::putMember(name, value);
}

void ASTimer::clearRefs(std::int32_t generation)
{
    // The argument array keeps its length, so a cleared argument is still passed in its place, as
    // 0, and the later ones do not shift.
    ASEventDispatcher::clearRefs(generation);
    clearUnmarked(m_thisObject, generation);
    clearUnmarked(m_function, generation);
    for (ASValue& argument : m_arguments)
        clearUnmarked(argument, generation);
}

void ASTimer::thisAlive()
{
    Player* player = getPlayer();
    // Already marked in this cycle. The early return also ends the recursion when a stored object
    // refers back to this timer.
    if (player && getMark() >= player->getGeneration())
        return;
    // The advance list holds timers weakly: a reference count of 1 is the
    // collector's own.
    if (player && player->isAS3() && getRefCount() == 1 && !hasListener(String("timer"))
        && !hasListener(String("timerComplete"))) {
        removeFromRoot();
        return;
    }
    std::int32_t before = getMark();
    ASEventDispatcher::thisAlive();
    // The base call is what raises the mark; if it left the mark alone, the stored values are not
    // marked either.
    if (getMark() == before)
        return;
    markReached(m_thisObject.toObject());
    markReached(m_function.toObject());
    for (std::int32_t i = 0; i < m_arguments.size(); ++i)
        markReached(m_arguments[i].toObject());
}

void ASTimer::advance(float deltaTime)
{
    if (!m_running)
        return;
    m_elapsed += deltaTime;
    // With a delay of 0.1 and advances of 0.04, the sums 0.04 and 0.08 return here and 0.12 ticks.
    // A delay of 0 ticks on every advance.
    if (m_elapsed < m_delay)
        return;
    ASObject* owner = m_thisObject.toObject();
    // Concerns intervals only, since the version-3 constructor leaves m_thisObject null.
    if (owner && owner->is(CLASS_CHARACTER)) {
        auto* character = static_cast<Character*>(owner);
        // Depth 0: taken out of its parent's display list. Reading the
        // parent drops a dead reference.
        if (character->getDepth() == 0 && (character->getParent() || character->getId() != -1)) {
            // The interval ends without a last call. A depth-0 character with no parent and id -1
            // does not come here, so its interval goes on.
            removeFromRoot();
            return;
        }
    }
    // The rest over the delay is dropped: one tick per advance at most.
    m_elapsed = 0.0f;
    // Script run by the tick may drop the last reference to this timer, and the advance list does
    // not own it; without the hold, tickAS3 could go on reading members of a destroyed object.
    SmartPtr<ASObject> hold(this);
    Player* player = getPlayer();
    if (player && player->isAS3())
        tickAS3();
    else
        tickInterval();
}

void ASTimer::tickAS3()
{
    // Raised before the event, so a listener on the first tick already reads a count of 1.
    ++m_currentCount;
    AS3Engine& engine = getPlayer()->getAS3Engine();
    dispatchEvent(engine.getTimerEvent(String("timer")));
    // Tested after the dispatch, so changes made by a listener count: a reset there puts the count
    // at 0 and prevents completion. With a repeat count of 3, the third tick raises "timer" and
    // then "timerComplete".
    if (m_repeatCount > 0 && m_currentCount >= m_repeatCount) {
        dispatchEvent(engine.getTimerEvent(String("timerComplete")));
        // Only the list entry goes; m_running is not touched, and reset is the call that enters
        // the timer again.
        removeFromRoot();
    }
}

void ASTimer::tickInterval()
{
    std::int32_t count = m_arguments.size();
    ASEnvironment env(getPlayer(), count);
    // Pushed last to first so that the first argument ends on top, where getTopIndex points: for a
    // and b, b goes in first and then a.
    for (std::int32_t i = count - 1; i >= 0; --i)
        env.push(m_arguments[i]);
    // Copies: the call may clear this interval's values.
    ASValue function = m_function;
    ASValue thisValue = m_thisObject;
    call_method(function, &env, thisValue, count, env.getTopIndex(), "timer");
}

void ASTimer::addToRoot()
{
    if (Root* root = getRoot())
        root->getAdvanceListeners().add(this);
}

void ASTimer::removeFromRoot()
{
    if (Root* root = getRoot())
        root->getAdvanceListeners().remove(this);
}

ASObject* ASTimer::newOp(Player* player)
{
    auto* timer = new ASTimer(player);
    // The timer is listed while still stopped; advance returns at once until start sets the flag.
    timer->addToRoot();
    return timer;
}

void ASTimer::init(const FunctionCall& fn)
{
    ASTimer* timer = timerThis(fn);
    if (!timer)
        return;
    // Sets the timing values only, leaving the running flag and the elapsed time alone. With a
    // delay as sole argument the repeat count is 0, which means no limit.
    timer->m_delay = fn.nargs > 0 ? millisecondsToSeconds(fn.arg(0).toNumber()) : 0.0f;
    timer->m_repeatCount = fn.nargs >= 2 ? fn.arg(1).toInt() : 0;
    timer->m_currentCount = 0;
}

void ASTimer::start(const FunctionCall& fn)
{
    if (ASTimer* timer = timerThis(fn))
        timer->m_running = true;
}

void ASTimer::stop(const FunctionCall& fn)
{
    // The elapsed time survives, so a timer with a delay of 1 second stopped after 0.3 needs
    // another 0.7 once started again.
    if (ASTimer* timer = timerThis(fn))
        timer->m_running = false;
}

void ASTimer::reset(const FunctionCall& fn)
{
    ASTimer* timer = timerThis(fn);
    if (!timer)
        return;
    timer->m_running = false;
    timer->m_elapsed = 0.0f;
    timer->m_currentCount = 0;
    // Removing first keeps a timer that is still listed from being entered twice; one that left
    // after its last repeat simply returns.
    timer->removeFromRoot();
    timer->addToRoot();
}

} // namespace vantle
