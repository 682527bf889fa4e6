#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "NetConnection": there only so that scripts can follow the usual pattern
// of local video playback (connect to null, hand it to a NetStream); it
// never opens anything.
class ASNetConnection : public ASObject
{
public:
    explicit ASNetConnection(Player* player);
    ~ASNetConnection() override;

    bool is(int classId) const override;

    // new NetConnection() in a version-2 movie.
    static void ctor(const FunctionCall& fn);
    static ASObject* newOp(Player* player);
    // Gives the instance its "connect".
    static void init(const FunctionCall& fn);
    // True only for exactly one argument, the null object.
    static void connect(const FunctionCall& fn);
};

} // namespace vantle
