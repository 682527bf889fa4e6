/*
 * Fills a buffer from the kernel's random source, asking again until it is full or a call fails.
 */
#include "platform/SystemRandom.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/random.h>

namespace brum::platform {

// On false the buffer may be partly written; size 0 succeeds without a call.
bool FillRandom(void* out, std::size_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "error: the system's random source failed: %s\n", std::strerror(errno));
            return false;
        }
        // A call may give fewer bytes than asked; the next continues after them.
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace brum::platform
