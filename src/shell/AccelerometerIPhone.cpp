/*
 * Negates each component before the base stores it and widens the range.
 */
#include "shell/AccelerometerIPhone.h"

AccelerometerIPhone::~AccelerometerIPhone() = default;

void AccelerometerIPhone::OnSample(float x, float y, float z) { AccelerometerBase::OnSample(-x, -y, -z); }
