#include "zanith/registerEventKind.h"

#include "brum/EventManager.h"

namespace zanith {

std::int32_t registerEventKind(brum::EventManager& events, std::int32_t& holder, const char* name,
                               std::uint32_t size)
{
    const std::int32_t known = events.GetEventTypeFromName(name);
    if (known >= 0) {
        // Written only when it changes: senders on other threads read it.
        if (holder != known)
            holder = known;
        return known;
    }
    // The manager hands a holder that is already set its old number back.
    holder = 0;
    return events.RegisterUserEventType(&holder, name, size);
}

} // namespace zanith
