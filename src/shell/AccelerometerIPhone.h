#pragma once

#include "shell/AccelerometerBase.h"

// The phone variant: its axes point the other way, so every component of a
// sample is negated.
class AccelerometerIPhone : public AccelerometerBase
{
public:
    ~AccelerometerIPhone() override;
    void OnSample(float x, float y, float z) override;
};
