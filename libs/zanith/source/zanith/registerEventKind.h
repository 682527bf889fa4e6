#pragma once

#include <cstdint>

namespace brum {
class EventManager;
}

namespace zanith {

// The kind the engine's event `name` has in this event manager, registered
// there with `size` when the manager does not know it yet; `holder` keeps the
// answer for the engine's senders. Kinds are numbered per manager: a number
// kept from another manager (an earlier application of the same process)
// names another kind here, or none, so it is never taken on trust.
std::int32_t registerEventKind(brum::EventManager& events, std::int32_t& holder, const char* name,
                               std::uint32_t size);

} // namespace zanith
