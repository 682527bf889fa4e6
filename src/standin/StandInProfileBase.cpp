/*
 * Marks the profile valid without inspecting its data, after logging.
 */
#include "standin/StandInProfileBase.h"

#include "resources/AKLogger.h"

void StandInProfileBase::ValidateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "ValidateProfile");
    valid = true;
}
