#pragma once

#include <cstdint>
#include <string>

#include "kolvane/StagedHandler.h"

namespace kolvane {

class HostCore;

// A handle on a host: where one backend service is. States: 0 not initialised,
// 1 idle, 2 and 3 locating, 4 located, 5 failed.
class Host : public StagedHandler<HostCore>
{
public:
    using StagedHandler::StagedHandler;

    bool IsLocating() const { return IsBusy(); }
    bool IsLocated() const { return IsInStage(base::Staged::kDone); }
    // Starts finding the address; see HostCore::Locate.
    Result Locate();
    // The located address, host[:port]; see HostCore::GetAddress.
    Result GetAddress(std::string& out);
    Result Reset();

    // The core, for the client's own code; null when the id does not resolve.
    HostCore* GetCore() const;
};

} // namespace kolvane
