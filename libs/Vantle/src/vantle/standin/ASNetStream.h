#pragma once

#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

class VideoHandler;

// A net stream as video characters see it: an object of the net-stream kind
// that is advanced once per frame and holds the video handler of its current
// picture. It plays nothing yet; the host functions of NetStream are known
// by identity and do nothing.
class ASNetStream : public ASEventDispatcher
{
public:
    explicit ASNetStream(Player* player);
    ~ASNetStream() override;

    bool is(int classId) const override;
    // Decodes the next picture when one is due and posts the stream's status
    // events.
    void advance(float deltaTime) override;
    // The handler holding the current picture, or null.
    virtual VideoHandler* getVideoHandler();

    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
