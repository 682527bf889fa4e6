/*
 * Defines only the destructor; sample handling comes from the base class.
 */
#include "shell/AccelerometerAndroid.h"

AccelerometerAndroid::~AccelerometerAndroid() = default;
