/*
 * Logs, then marks the device's profile valid without inspecting its data.
 */
#include "standin/PlayerProfileLocal.h"

#include "resources/AKLogger.h"

void PlayerProfileLocal::ValidateProfile()
{
    AKLogger::Log(12, 2, "ValidateProfile");
    valid = true;
}
