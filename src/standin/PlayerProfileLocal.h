#pragma once

#include "standin/CallLog.h"
#include "webmoor/Json.h"

// Stand-in for the player profile kept on the device: its content is one JSON
// object that serialises as it was given (tests set it); validation logs
// "ValidateProfile" and marks it valid; the time-stamp refresh is recorded.
class PlayerProfileLocal
{
public:
    void Serialize(webmoor::Json::Value& out) const { out = data; }
    void Deserialize(const webmoor::Json::Value& value, int)
    {
        CallLog::Record("PlayerProfileLocal::Deserialize");
        data = value;
    }
    void ValidateProfile();
    void RefreshTimeStamps() { CallLog::Record("PlayerProfileLocal::RefreshTimeStamps"); }

    webmoor::Json::Value data{webmoor::Json::objectValue};
    bool valid = false;
};
