#pragma once

#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/core/ProcessBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

class CAnimationTreeCookie;

// Held on the stack while an animator evaluates the handled tracks of a cookie
// that has track handlers: the cookie walks its handled tracks, restricted by
// its own filter and the handlers' filter. When the restriction leaves no
// track the cookie's filter is left alone (the scope is inactive) but the
// selection still switches. Closing puts back the filter (also a null one)
// and the selection as they were.
class SHandledTracksScope
{
public:
    using ScratchFilter = detail::CAnimationFilter<core::SProcessBufferAllocator<std::uint32_t>>;

    explicit SHandledTracksScope(const boost::intrusive_ptr<CAnimationTreeCookie>& cookie);
    ~SHandledTracksScope();
    SHandledTracksScope(const SHandledTracksScope&) = delete;
    SHandledTracksScope& operator=(const SHandledTracksScope&) = delete;

    bool isActive() const { return m_installed != 0; }

private:
    boost::intrusive_ptr<CAnimationFilterBase> m_previousFilter;
    CAnimationTreeCookie* m_cookie;
    std::uint32_t m_savedSelection;
    ScratchFilter m_filter;
    boost::intrusive_ptr<CAnimationTreeCookie> m_cookieReference;
    std::uint8_t m_installed = 0;
};

} // namespace collada
} // namespace zanith
