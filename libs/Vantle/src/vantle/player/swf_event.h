#pragma once

#include "vantle/core/array.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/EventId.h"

namespace vantle {

class Player;
class Stream;

// One clip event of a placement: the event and its handler function.
struct swf_event
{
    EventId event;
    ASValue handler;

    // Reads the clip events of a placement (after its other fields) into
    // events: 16-bit event flags before movie version 6, 32-bit from 6. A
    // record whose actions do not match its length ends the list; the
    // events read before it stay.
    static void read(Player* player, Stream* in, int version, array<swf_event*>* events);
};

} // namespace vantle
