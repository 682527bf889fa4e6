#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the gyroscope wrapper: its update (an empty operation in the
// real wrapper) is recorded.
class GyroscopeAndroid
{
public:
    virtual ~GyroscopeAndroid() = default;
    void Update(std::uint64_t time) { CallLog::Record("GyroscopeAndroid::Update " + std::to_string(time)); }
};
