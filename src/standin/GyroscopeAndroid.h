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
    // Motion readings: recorded, answering what tests set.
    bool OnMotion(float x, float y, float z)
    {
        CallLog::Record("GyroscopeAndroid::OnMotion " + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(z));
        return motionResult;
    }

    bool motionResult = false;

    // The current angles (set by tests) taken as the reference orientation
    // of gyroscope aiming (recorded).
    void TakeReferenceAngles()
    {
        CallLog::Record("GyroscopeAndroid::TakeReferenceAngles");
        for (int i = 0; i < 3; ++i)
            reference[i] = angles[i];
    }
    float angles[3] = {};
    float reference[3] = {};
};
