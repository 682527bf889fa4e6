#include "standin/PlayerProfileBase.h"

#include "resources/AKLogger.h"

void PlayerProfileBase::ValidateProfile()
{
    AKLogger::Log(12, 2, "ValidateProfile");
    valid = true;
}
