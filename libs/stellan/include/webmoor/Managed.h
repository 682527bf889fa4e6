#pragma once

#include <atomic>
#include <cstdint>

#include "webmoor/NonCopyable.h"

namespace webmoor {

// A reference-counted object reached through handles. Releasing the last
// reference never deletes it: its owner asks IsDeletable in an update pass.
// The count is atomic because handles are copied and dropped on the game's
// threads as well as on the library's.
class Managed : public NonCopyable
{
public:
    virtual bool IsDeletable() = 0;
    virtual std::int32_t AddRef() { return ++m_referenceCount; }
    // Never below 0: a count already at 0 (or below) is left as it is.
    virtual std::int32_t Release()
    {
        std::int32_t count = m_referenceCount.load();
        while (count > 0 && !m_referenceCount.compare_exchange_weak(count, count - 1)) {
        }
        return count > 0 ? count - 1 : count;
    }

protected:
    std::atomic<std::int32_t> m_referenceCount{0};
};

} // namespace webmoor
