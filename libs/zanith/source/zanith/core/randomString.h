#pragma once

#include <cstdint>
#include <string>

namespace zanith::core {

// length characters drawn with rand() % 62 from
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz". rand()
// is process-wide and not thread-safe: callers draw on one thread.
std::string randomString(std::uint32_t length);

} // namespace zanith::core
