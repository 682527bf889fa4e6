#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

// Sampled track values that animators hand to each other: some samples of
// every track of one targets cookie, whose value sizes and offsets give the
// layout. The buffer holds the cookie.
class IBlendingBuffer
{
public:
    explicit IBlendingBuffer(const boost::intrusive_ptr<CAnimationTreeCookie>& targets) : m_targets(targets) {}
    virtual ~IBlendingBuffer() = default;
    IBlendingBuffer(const IBlendingBuffer&) = delete;
    IBlendingBuffer& operator=(const IBlendingBuffer&) = delete;

    const boost::intrusive_ptr<CAnimationTreeCookie>& getTargets() const { return m_targets; }
    // Sample s of track t, or null outside the tracks and samples.
    virtual std::uint8_t* getSample(std::uint32_t track, std::uint32_t sample) const = 0;
    virtual std::uint32_t getSampleCount() const = 0;

protected:
    boost::intrusive_ptr<CAnimationTreeCookie> m_targets;
};

} // namespace collada
} // namespace zanith
