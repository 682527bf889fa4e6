#pragma once

#include <cstdint>

#include "webmoor/NonCopyable.h"

namespace webmoor {

// A reference-counted object reached through handles. Releasing the last
// reference never deletes it: its owner asks IsDeletable in an update pass.
class Managed : public NonCopyable
{
public:
    virtual bool IsDeletable() = 0;
    virtual std::int32_t AddRef() { return ++m_referenceCount; }
    virtual std::int32_t Release()
    {
        if (m_referenceCount > 0)
            --m_referenceCount;
        return m_referenceCount;
    }

protected:
    std::int32_t m_referenceCount = 0;
};

} // namespace webmoor
