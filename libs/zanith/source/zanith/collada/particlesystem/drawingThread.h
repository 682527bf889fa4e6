#pragma once

#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <cassert>

namespace zanith {
namespace collada {
namespace ps {

// The thread that draws: the main thread when the framework runs, any thread
// without it.
inline bool isDrawingThread() { return !brum::ThreadRegistry::GetInstance() || brum::IsMainThread(); }

// The shared index buffers and the batches have no lock: registration, baking
// and drawing must all run on the thread that draws.
inline void assertDrawingThread() { assert(isDrawingThread() && "particle drawing state used off the drawing thread"); }

} // namespace ps
} // namespace collada
} // namespace zanith
