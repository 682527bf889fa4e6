/*
 * Prints a failure's reason and flushes at once, so that a later crash cannot lose the line.
 */
#include "shell/BITrackingManager.h"

#include <cstdio>

void BITrackingManager::Shutdown() {}

std::int32_t BITrackingManager::TrackFailure(std::int32_t reason)
{
    std::printf("FAIL Reason: %d\n", reason);
    std::fflush(stdout);
    return 0;
}
