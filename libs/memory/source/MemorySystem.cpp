/*
 * Reports success from both bool calls whatever the flags, keeping no state.
 */
#include "Memory/MemorySystem.h"

bool MemoryInitialize(int)
{
    return true;
}

void MemoryHookBeforeInit() {}

void MemoryHookAfterInit() {}

bool MemoryShutdown()
{
    return true;
}
