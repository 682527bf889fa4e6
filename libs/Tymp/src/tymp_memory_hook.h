#pragma once

#include <cstddef>

namespace tymp {
// Lets tests watch or refuse the audio library's allocations by tag. The hook
// answers a block from CustomAlloc (TympFree hands every block to CustomFree) or
// null to refuse; null uninstalls it.
using AllocHook = void* (*)(std::size_t size, const char* tag);
void SetAllocHook(AllocHook hook);
}
