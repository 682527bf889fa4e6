#include "zanith/Initialization.h"

#include <vector>

namespace zanith {

namespace thread {
namespace this_thread {
void init(void* userData);
void uninit(void* userData);
} // namespace this_thread
} // namespace thread

std::uint32_t InitializationCount = 0;

namespace {

std::vector<InitializationHook>& hooks()
{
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
        // PENDING thread context
        for (InitializationHook hook : hooks())
            hook(true);
    }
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
