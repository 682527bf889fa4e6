/*
 * Defines the destructor out of line; the behaviour is GyroscopeBase's.
 */
#include "shell/GyroscopeAndroid.h"

GyroscopeAndroid::~GyroscopeAndroid() = default;
