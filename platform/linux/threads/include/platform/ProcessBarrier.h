#pragma once

// A memory barrier that every running thread of the process passes at once,
// for locks whose frequent side goes without a fence of its own and whose rare
// side pays for both (Linux's expedited private membarrier).
namespace platform {
// Whether ProcessBarrier works in this process. The first call registers the
// process for it; the answer stays the same for the process's life.
bool ProcessBarrierAvailable();

// Returns once every thread of the process has passed a full memory barrier: a
// running thread is interrupted for it, one not running passed one when it was
// switched out. Only after ProcessBarrierAvailable answered true.
void ProcessBarrier();
}
