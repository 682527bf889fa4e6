#pragma once

#include <cstdint>

namespace vantle {

// Lists one action-script 2 action through the log: its name, then its
// payload by the action's argument format. size is what the caller holds
// from action on; nothing past it, nor past the action's own payload, is
// read.
void logDisasm(const std::uint8_t* action, std::int32_t size);

} // namespace vantle
