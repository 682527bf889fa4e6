#include "webmoor/Device.h"

#include "webmoor/internal/webmoor_ifaddrs.h"

#include <atomic>
#include <cstdio>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <strings.h>
#include <sys/socket.h>

namespace webmoor {

namespace {

std::atomic<GetInterfacesFunction> g_getInterfaces{&getifaddrs};
std::atomic<FreeInterfacesFunction> g_freeInterfaces{&freeifaddrs};

} // namespace

void SetInterfaceListForTesting(GetInterfacesFunction get, FreeInterfacesFunction release)
{
    g_getInterfaces.store(get ? get : &getifaddrs);
    g_freeInterfaces.store(release ? release : &freeifaddrs);
}

bool GetDeviceFields(std::string& appName, std::string& appVersion, std::string& osName, std::string& osVersion,
                     std::string& deviceName)
{
    appName = "AndroidApp";
    appVersion = "0.0";
    osName = "linux";
    osVersion = "0.0";
    deviceName = "linux";
    return true;
}

std::string BuildUserAgent(const std::string& appName, const std::string& appVersion, const std::string& osName,
                           const std::string& osVersion, const std::string& deviceName)
{
    std::string agent;
    if (!appName.empty())
        agent = appName + "/" + appVersion;
    agent += " Webmoor/2.0 ";
    agent += osName + "/" + osVersion;
    agent += " (" + deviceName + ")";
    return agent;
}

bool EnumerateAdapters(std::vector<AdapterEntry>& adapters)
{
    ifaddrs* list = nullptr;
    if (g_getInterfaces.load()(&list) != 0)
        return false;
    std::size_t collected = 0;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Linux reports hardware addresses as packet addresses.
        const sockaddr* address = entry->ifa_addr;
        if (!address || address->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(address);
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        AdapterEntry adapter;
        char text[32];
        if (entry->ifa_name && entry->ifa_name[0]) {
            adapter.name = entry->ifa_name;
        } else {
            std::snprintf(text, sizeof text, "Adapter %lu", static_cast<unsigned long>(collected));
            adapter.name = text;
        }
        const unsigned char* a = link->sll_addr;
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        adapter.address = text;
        adapters.push_back(adapter);
        ++collected;
    }
    g_freeInterfaces.load()(list);
    return true;
}

bool GetMacAddress(const std::string& name, std::string& address)
{
    std::vector<AdapterEntry> adapters;
    if (!EnumerateAdapters(adapters))
        return false;
    for (const AdapterEntry& adapter : adapters) {
        if (strcasecmp(adapter.name.c_str(), name.c_str()) == 0) {
            address = adapter.address;
            return true;
        }
    }
    return false;
}

bool GetMacAddress(std::size_t index, std::string& address)
{
    std::vector<AdapterEntry> adapters;
    if (!EnumerateAdapters(adapters) || index >= adapters.size())
        return false;
    address = adapters[index].address;
    return true;
}

} // namespace webmoor
