#pragma once

#include "zanith/collada/animation/CAnimationFilterBase.h"

#include <memory>
#include <vector>

namespace zanith {
namespace collada {
namespace detail {

// A filter that owns its mask, allocated once at construction for the track
// count of its cookie.
template <class Allocator = std::allocator<std::uint32_t>>
class CAnimationFilter : public CAnimationFilterBase
{
public:
    explicit CAnimationFilter(const CAnimationTreeCookie* cookie) : CAnimationFilterBase(cookie) { allocate(); }
    CAnimationFilter(const CAnimationFilter& other) : CAnimationFilterBase(other)
    {
        allocate();
        copyMask(other);
    }

private:
    void allocate()
    {
        m_storage.assign(getMaskSize() / 4, 0u);
        m_mask = m_storage.data();
        m_maskWords = static_cast<std::uint32_t>(m_storage.size());
    }

    std::vector<std::uint32_t, Allocator> m_storage;
};

} // namespace detail
} // namespace collada
} // namespace zanith
