// The statistics service's operation.
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/StatsRequests.h"

namespace kolvane {

Result Stats::OnlineUserCount()
{
    return RunOperation<stats::OnlineUserCount>(*this, [](stats::OnlineUserCount&) {});
}

} // namespace kolvane
