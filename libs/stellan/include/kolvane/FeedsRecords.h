#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"

namespace kolvane {
namespace feeds {

// The news feed's path segments nest: a segment is sent only after the one
// before it (a later one alone is refused). Unset members send nothing.
struct GameNewsOptions
{
    Optional<std::uint32_t> segment1;
    Optional<std::uint32_t> segment2;
    Optional<std::uint32_t> segment3;
    Optional<std::uint32_t> offset;
    Optional<std::uint32_t> limit;
    Optional<std::string> lang;
    Optional<std::string> qpi;
};

struct GamePromosOptions
{
    Optional<std::string> lang;
    Optional<std::uint32_t> limit;
};

} // namespace feeds

namespace alert {

struct GetAlertsOptions
{
    // The id of the last event the caller received, sent as "Last-Event-ID".
    Optional<std::string> last_event_id;
    // Progress ticks without data after which the stream ends (0: never);
    // unset keeps the web library's default.
    Optional<std::uint32_t> progress_limit;
};

} // namespace alert
} // namespace kolvane
