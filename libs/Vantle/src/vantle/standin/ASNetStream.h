#pragma once

#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// A net stream as far as videos hold one: an object of the net-stream kind.
// It plays nothing yet; the host functions of NetStream are known by
// identity and do nothing.
class ASNetStream : public ASEventDispatcher
{
public:
    explicit ASNetStream(Player* player);
    ~ASNetStream() override;

    bool is(int classId) const override;

    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
