#pragma once

#include "shell/GyroscopeBase.h"

// The gyroscope kind the application makes on this platform; its readings
// come from the game controllers' sensors as motion events.
class GyroscopeAndroid : public GyroscopeBase
{
public:
    GyroscopeAndroid() = default;
    ~GyroscopeAndroid() override;
};
