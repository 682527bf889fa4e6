#pragma once

#include <string>
#include <vector>

// Device fields of the user agent and the network-adapter queries.
namespace webmoor {

// The platform's device fields; appName and the two versions keep the library's
// defaults, the system and device names are the platform's ("linux").
bool GetDeviceFields(std::string& appName, std::string& appVersion, std::string& osName, std::string& osVersion,
                     std::string& deviceName);

// "<appName>/<appVersion>" (only with an application name), " Webmoor/2.0 ",
// "<osName>/<osVersion>", " (<deviceName>)".
std::string BuildUserAgent(const std::string& appName, const std::string& appVersion, const std::string& osName,
                           const std::string& osVersion, const std::string& deviceName);

struct AdapterEntry
{
    std::string name;
    std::string address; // "%02X:%02X:%02X:%02X:%02X:%02X"
};

// Appends one entry per Ethernet adapter with a 6-byte hardware address; false
// when the interface list cannot be read (true also with no adapters).
bool EnumerateAdapters(std::vector<AdapterEntry>& adapters);
// The address of the first adapter of that name (letter case ignored), or of the
// adapter at that position; false (address untouched) when there is none.
bool GetMacAddress(const std::string& name, std::string& address);
bool GetMacAddress(std::size_t index, std::string& address);

} // namespace webmoor
