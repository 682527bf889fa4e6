#pragma once

// The memory system's life-cycle entry points, called by the application: on
// construction, around the framework's initialisation and at shutdown. The
// program-wide allocator needs no setting up, so they do nothing.
bool MemoryInitialize(int flags);
void MemoryHookBeforeInit();
void MemoryHookAfterInit();
bool MemoryShutdown();
