#pragma once

#include "brum/ScopedLock.h"
#include "brum/SpinLock.h"

namespace brum {

// Holds a spin lock for the lifetime of the guard.
using SpinLockGuard = ScopedLock<SpinLock>;

} // namespace brum
