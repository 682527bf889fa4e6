#pragma once

#include "vantle/script/ASEvent.h"

namespace vantle {

// "NetStatusEvent": the status of a video stream. No fields of its own; its
// constructor reads no arguments.
class ASNetStatusEvent : public ASEvent
{
public:
    explicit ASNetStatusEvent(Player* player);

    bool is(int classId) const override;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
};

} // namespace vantle
