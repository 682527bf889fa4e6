#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>

namespace brum {
class EventManager;
}

namespace zanith {

// An engine log message offered to the framework's event receivers before it is
// printed; a receiver that consumes it keeps it off the console. Sent at once on
// the thread that logs: the text is valid only during the send.
struct CLogEvent : brum::CoreEvent
{
    // The event kind; 0 until the kind is registered under "zanith::CLogEvent".
    static std::int32_t EVENT;
    // The kind in this event manager, registered there on first use.
    static std::int32_t Register(brum::EventManager& events);

    const char* text = nullptr;
    std::int32_t level = 0;
};

} // namespace zanith
