#pragma once

#include "vantle/script/ASEvent.h"

namespace vantle {

// "TimerEvent": "timer" and "timerComplete" of a timer. No fields of its
// own; its constructor reads no arguments.
class ASTimerEvent : public ASEvent
{
public:
    explicit ASTimerEvent(Player* player);

    bool is(int classId) const override;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
};

} // namespace vantle
