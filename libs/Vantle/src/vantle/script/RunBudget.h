#pragma once

#include <cstdint>

namespace vantle {

// The steps that scripts may take from one top-level entry (a frame's
// actions, an event, a host call): every action counts, nested runs draw on
// the budget of the entry that started them. Once it is spent, every run
// still open ends at its next step, with one log line for the entry.
class RunBudget
{
public:
    // Opens a run; the outermost one starts a fresh budget.
    RunBudget();
    ~RunBudget();
    RunBudget(const RunBudget&) = delete;
    RunBudget& operator=(const RunBudget&) = delete;

    // Counts one step; false once the budget is spent.
    static bool step()
    {
        if (s_left > 0) {
            --s_left;
            return true;
        }
        return exhausted();
    }
    static bool isSpent() { return s_left <= 0; }
    // The steps left, for a loop that counts its steps in a local and gives
    // the rest back (setStepsLeft) before it runs any other code or returns.
    static std::int32_t stepsLeft() { return s_left; }
    static void setStepsLeft(std::int32_t steps) { s_left = steps; }
    // Counts the copying of a text of that many bytes: a step for each
    // kStringBytesPerStep, so a script that copies long texts in a loop
    // ends within the budget's time; false once the budget is spent.
    static bool chargeBytes(std::int64_t bytes);

    // A script limit was hit: every run still open ends at its next step, as
    // with a spent budget, without the budget's own log line. Outside any
    // run there is nothing to end.
    static void abort();
    // Logs "error: script aborted: out of script memory" and aborts.
    static void abortOutOfMemory();

    // The budget of later top-level entries (fuzzing runs a smaller one);
    // 0 or less restores the standard budget.
    static void setLimit(std::int32_t steps);

private:
    static bool exhausted();

    // Scripts run on the one thread that advances the movies.
    static inline std::int32_t s_left = 0;
    static inline std::int32_t s_depth = 0;
    static inline bool s_reported = false;
};

} // namespace vantle
