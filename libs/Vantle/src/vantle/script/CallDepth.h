#pragma once

#include <cstdint>

namespace vantle {

// Counts nested script calls of both script versions on the movie thread,
// one level per call. A call that would pass the limit is refused with one
// log line and aborts the run it was made in; the caller then leaves its
// result undefined, and a script's call action pushes none.
class CallDepth
{
public:
    CallDepth();
    ~CallDepth();
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

    bool entered() const { return m_entered; }
    static std::int32_t current();
    // The depth limit of later calls (fuzzing runs a smaller one); 0 or less
    // restores the standard limit.
    static void setLimit(std::int32_t depth);

private:
    bool m_entered;
};

} // namespace vantle
