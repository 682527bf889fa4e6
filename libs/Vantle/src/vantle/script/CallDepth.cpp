/*
 * Keeps one count of open script calls; each guard object adds a level while it lives, and a
 * refused one logs and spends the running entry's step budget.
 */
#include "vantle/script/CallDepth.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/script/RunBudget.h"

namespace vantle {

namespace {
// Script work runs on the one thread that advances the movies.
std::int32_t s_depth = 0;
std::int32_t s_limit = limits::kCallDepth;
}

CallDepth::CallDepth()
    : m_entered(s_depth < s_limit)
{
    if (m_entered) {
        ++s_depth;
    } else {
        logError("error: script aborted: call depth %d exceeded\n", int(s_limit));
        RunBudget::abort();
    }
}

CallDepth::~CallDepth()
{
    // A refused guard added no level, so it takes none away.
    if (m_entered)
        --s_depth;
}

void CallDepth::setLimit(std::int32_t depth)
{
    s_limit = depth > 0 ? depth : limits::kCallDepth;
}

std::int32_t CallDepth::current()
{
    return s_depth;
}

} // namespace vantle
