#include "vantle/script/RunBudget.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"

namespace vantle {

namespace {
std::int32_t s_limit = limits::kRunSteps;
}

RunBudget::RunBudget()
{
    if (s_depth++ == 0) {
        s_left = s_limit;
        s_reported = false;
    }
}

RunBudget::~RunBudget()
{
    --s_depth;
}

bool RunBudget::exhausted()
{
    if (!s_reported) {
        s_reported = true;
        logError("error: script aborted: too many actions\n");
    }
    return false;
}

void RunBudget::setLimit(std::int32_t steps)
{
    s_limit = steps > 0 ? steps : limits::kRunSteps;
}

} // namespace vantle
