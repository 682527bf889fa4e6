#pragma once

namespace brum {

// Anything that can run on a thread.
class Runnable
{
public:
    virtual ~Runnable() = default;
    virtual void Run() = 0;
};

} // namespace brum
