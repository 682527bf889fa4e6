#pragma once

#include <pthread.h>

namespace tymp {
// The engine clock in seconds. It is monotonic: callers only take differences.
double GetTime();
void SleepMs(int milliseconds);
pthread_t GetCurrentThreadId();
}
