#pragma once

#include <cstdint>
#include <string>

#include "kolvane/ManagedHandler.h"

namespace kolvane {

class HostCore;

// A handle on a host: where one backend service is. States: 0 not initialised,
// 1 idle, 2 and 3 locating, 4 located, 5 failed.
class Host : public ManagedHandler<HostCore>
{
public:
    using ManagedHandler::ManagedHandler;

    Result GetLastError() const override;
    bool IsInitialized() const;
    bool IsLocating() const;
    bool IsLocated() const;
    bool HasError() const;
    // Starts finding the address; see HostCore::Locate.
    Result Locate();
    // The located address, host[:port]; see HostCore::GetAddress.
    Result GetAddress(std::string& out);
    Result Reset();

    // The core, for the client's own code; null when the id does not resolve.
    HostCore* GetCore() const;
};

} // namespace kolvane
