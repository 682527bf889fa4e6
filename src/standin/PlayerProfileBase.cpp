/*
 * Logs and sets valid unconditionally, which lets RemoveCredits and GetTotalCreditsEarned take
 * effect.
 */
#include "standin/PlayerProfileBase.h"

#include "resources/AKLogger.h"

void PlayerProfileBase::ValidateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "ValidateProfile");
    valid = true;
}
