#pragma once

#include <ifaddrs.h>

namespace webmoor {

// Test seam over the interface list of the adapter queries; nullptr arguments
// restore getifaddrs and freeifaddrs.
using GetInterfacesFunction = int (*)(ifaddrs** list);
using FreeInterfacesFunction = void (*)(ifaddrs* list);
void SetInterfaceListForTesting(GetInterfacesFunction get, FreeInterfacesFunction release);

} // namespace webmoor
