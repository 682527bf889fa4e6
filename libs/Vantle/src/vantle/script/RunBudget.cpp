/*
 * Holds the step budget shared by nested script runs. The outermost run refills it; step and
 * chargeBytes draw on it, and abort empties it so that open runs stop.
 */
#include "vantle/script/RunBudget.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"

namespace vantle {

namespace {
std::int32_t s_budgetLimit = limits::kRunSteps;
}

RunBudget::RunBudget()
{
    if (s_depth++ == 0) {
        s_left = s_budgetLimit;
        s_reported = false;
    }
}

RunBudget::~RunBudget()
{
    --s_depth;
}

bool RunBudget::exhausted()
{
    // Later steps of the same entry fail silently.
    if (!s_reported) {
        s_reported = true;
        logError("error: script aborted: too many actions\n");
    }
    return false;
}

bool RunBudget::chargeBytes(std::int64_t bytes)
{
    // Rounds down, so a text shorter than kStringBytesPerStep costs nothing.
    const std::int64_t steps = bytes / limits::kStringBytesPerStep;
    // Outside any run (a host call's own work) there is no budget to draw on.
    if (steps <= 0 || s_depth == 0)
        return true;
    // A charge equal to the steps left also spends the budget.
    if (s_left <= steps) {
        s_left = 0;
        return exhausted();
    }
    s_left -= std::int32_t(steps);
    return true;
}

void RunBudget::abort()
{
    if (s_depth == 0)
        return;
    s_left = 0;
    // Counts as reported, which keeps exhausted() from logging a second reason.
    s_reported = true;
}

void RunBudget::abortOutOfMemory()
{
    logError("error: script aborted: out of script memory\n");
    abort();
}

void RunBudget::setLimit(std::int32_t steps)
{
    s_budgetLimit = steps > 0 ? steps : limits::kRunSteps;
}

} // namespace vantle
