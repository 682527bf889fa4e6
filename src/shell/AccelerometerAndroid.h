#pragma once

#include "shell/AccelerometerBase.h"

// The accelerometer the application creates: the base's behaviour, with a
// mode flag that stays clear.
class AccelerometerAndroid : public AccelerometerBase
{
public:
    ~AccelerometerAndroid() override;
    bool GetMode() const { return m_mode; }

private:
    bool m_mode = false;
};
