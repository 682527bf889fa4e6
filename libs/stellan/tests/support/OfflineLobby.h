#pragma once

// A lobby whose room searches launch nothing, for tests, fuzz targets and
// benchmarks without a network: each search stays pending until the caller
// hands over the matchmaker's answer (LobbyCore::ApplySearchAnswer), or the
// update ends it as a request that never answered.

#include <cstddef>

#include "kolvane/LobbyCore.h"

namespace kolvanetest {

class OfflineLobby : public kolvane::LobbyCore
{
public:
    std::size_t launches = 0;

protected:
    kolvane::Result LaunchSearch(const kolvane::RoomFilter&) override
    {
        ++launches;
        return kolvane::kSuccess;
    }
};

} // namespace kolvanetest
