#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASObject;
class Player;

// The script class Video of flash.media: a video character made by a
// script, sized by its constructor, showing the net stream attached to it.
class ASVideo
{
public:
    // A video of no definition and no parent.
    static ASObject* newOp(Player* player);
    // (width = 320, height = 240), each kept to its low 16 bits.
    static void init(const FunctionCall& fn);
    // A NetStream is shown from now on; anything else detaches the stream.
    static void attachNetStream(const FunctionCall& fn);
};

} // namespace vantle
