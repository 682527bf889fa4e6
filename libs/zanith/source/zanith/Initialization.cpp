/*
 * Counts engine starts against ends, so that only the first start and the last end do real work.
 * Hooks collected beforehand run in order at that start and in reverse at that end, and in both
 * cases they see InitializationCount at 0.
 */
#include "zanith/Initialization.h"

#include "brum/TaskThread.h"
#include "brum/ThreadRegistry.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/thread/this_thread.h"

#include <vector>

namespace zanith {

std::uint32_t InitializationCount = 0;

namespace {

std::vector<InitializationHook>& hooks()
{
    // Built on first use, so hooks registered from static initialisers in other source files find
    // the list ready, whatever order those initialisers run in.
    static std::vector<InitializationHook> list;
    return list;
}

} // namespace

std::uint32_t registerInitializationHook(InitializationHook hook)
{
    std::vector<InitializationHook>& list = hooks();
    list.push_back(hook);
    return std::uint32_t(list.size());
}

bool initialize()
{
    if (InitializationCount == 0) {
        thread::this_thread::init(nullptr);
        // Every framework thread started from now on gets a context of its own.
        if (brum::ThreadRegistry* registry = brum::ThreadRegistry::GetInstance())
            registry->RegisterCallbacks(&thread::this_thread::init, &thread::this_thread::uninit, nullptr);
        brum::TaskThreadImpl::s_ScratchHeapSetup = [](std::uint32_t size) { core::resizeProcessBufferHeap(size); };
        for (InitializationHook hook : hooks())
            hook(true);
    }
    // The count rises only here, after the hooks; nested starts just add to it.
    return ++InitializationCount == 1;
}

bool uninitialize()
{
    if (InitializationCount == 0)
        return false;
    if (--InitializationCount != 0)
        return false;
    const std::vector<InitializationHook>& list = hooks();
    for (auto hook = list.rbegin(); hook != list.rend(); ++hook)
        (*hook)(false);
    return true;
}

} // namespace zanith
