#pragma once

#include "vantle/core/array.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// One native class for two script features: the version-3 "Timer" (an
// event dispatcher raising "timer" every delay and "timerComplete" after its
// repeat count) and the version-2 interval of setInterval (a function called
// every delay with stored arguments). Both tick in their root's advance
// list, which holds them weakly; at most one tick happens per advance.
class ASTimer : public ASEventDispatcher
{
public:
    // A stopped version-3 timer with delay 0 and no repeat limit.
    explicit ASTimer(Player* player);
    // A running interval of the call's player: thisObject's function called
    // every delayMs milliseconds with the call's arguments from firstExtra
    // on, in order.
    ASTimer(const ASValue& thisObject, const ASValue& function, double delayMs, const FunctionCall& call,
        std::int32_t firstExtra);
    ~ASTimer() override;

    bool is(int classId) const override;
    // "currentCount", "delay", "repeatCount" and "running", in any letter
    // case; written, "currentCount" and "running" become ordinary members
    // that reads do not see.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    bool putMember(const String& name, const ASValue& value) override;
    void clearRefs(std::int32_t generation) override;
    // A version-3 timer that nothing but the collector's list refers to and
    // nobody hears ("timer", "timerComplete"; capture listeners do not
    // count) leaves its advance list and marks nothing.
    void thisAlive() override;
    void advance(float deltaTime) override;

    // Out of the root's advance list (nothing when the root is gone).
    void removeFromRoot();

    bool isRunning() const { return m_running; }
    float getDelay() const { return m_delay; }
    std::int32_t getRepeatCount() const { return m_repeatCount; }
    std::int32_t getCurrentCount() const { return m_currentCount; }
    const ASValue& getThisObject() const { return m_thisObject; }
    const ASValue& getFunction() const { return m_function; }
    const array<ASValue>& getArguments() const { return m_arguments; }

    static ASObject* newOp(Player* player);
    // Timer(delay, repeatCount): the delay in milliseconds (0 when absent);
    // the repeat count only when both are given.
    static void init(const FunctionCall& fn);
    static void start(const FunctionCall& fn);
    static void stop(const FunctionCall& fn);
    // Stopped, count 0, and back in the advance list.
    static void reset(const FunctionCall& fn);

private:
    void addToRoot();
    void tickAS3();
    void tickInterval();

    bool m_running = false;
    // Seconds.
    float m_delay = 0.0f;
    // 0 or less: no limit.
    std::int32_t m_repeatCount = 0;
    std::int32_t m_currentCount = 0;
    ASValue m_thisObject;
    ASValue m_function;
    // Seconds since the last tick.
    float m_elapsed = 0.0f;
    array<ASValue> m_arguments;
};

} // namespace vantle
