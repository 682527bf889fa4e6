#include "vantle/script/CallDepth.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"

namespace vantle {

namespace {
// Script work runs on the one thread that advances the movies.
std::int32_t s_depth = 0;
}

CallDepth::CallDepth()
    : m_entered(s_depth < limits::kCallDepth)
{
    if (m_entered)
        ++s_depth;
    else
        logError("error: script aborted: call depth %d exceeded\n", int(limits::kCallDepth));
}

CallDepth::~CallDepth()
{
    if (m_entered)
        --s_depth;
}

std::int32_t CallDepth::current()
{
    return s_depth;
}

} // namespace vantle
