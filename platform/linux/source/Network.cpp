/*
 * Answers whether the machine has a usable network interface and hands web addresses to the
 * desktop through SDL. The two functions share no state.
 */
#include "platform/Network.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace brum::platform {

bool IsNetworkAvailable()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool available = false;
    for (const ifaddrs* entry = list; entry != nullptr && !available; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (entry->ifa_addr == nullptr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        // An interface can be up but not running, for instance with its cable unplugged. Loopback
        // would otherwise count on an offline machine.
        available = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                    (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return available;
}

bool OpenUrl(const char* url)
{
    if (url == nullptr || (std::strncmp(url, "https://", 8) != 0 && std::strncmp(url, "http://", 7) != 0))
        return false;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    return SDL_OpenURL(url) == 0;
#else
    return false;
#endif
}

} // namespace brum::platform
