#pragma once

#include <pthread.h>

namespace webmoor {

// Test seam over the creation of library threads; nullptr restores pthread_create.
using ThreadCreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
void SetThreadCreateForTesting(ThreadCreateFunction create);

} // namespace webmoor
