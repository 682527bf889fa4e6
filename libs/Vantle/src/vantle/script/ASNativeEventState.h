#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASValue.h"

namespace vantle {

class CharacterHandle;
class RenderFX;

// What a host event listener receives, for the length of one call: a
// listener that wants to keep the target copies its handle.
struct ASNativeEventState
{
    // The event's type, with its cached hash.
    String type;
    const CharacterHandle* target = nullptr;
    const CharacterHandle* currentTarget = nullptr;
    // The event object.
    ASValue event;
    RenderFX* fx = nullptr;
    void* userData = nullptr;

    // On an event object: clears its propagate flag; the second form also
    // sets its stop-immediately flag. Nothing for anything else.
    void stopPropagation() const;
    void stopImmediatePropagation() const;
};

using NativeEventHandler = void (*)(const ASNativeEventState& state);

} // namespace vantle
