#include "zanith/collada/animation/SHandledTracksScope.h"

#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"

namespace zanith {
namespace collada {

SHandledTracksScope::SHandledTracksScope(const boost::intrusive_ptr<CAnimationTreeCookie>& cookie)
    : m_cookie(cookie.get()), m_savedSelection(cookie ? cookie->TrackSelection : 0), m_filter(cookie.get()),
      m_cookieReference(cookie)
{
    // The filter lives in this object: the extra reference keeps a cookie that
    // installs it from ever deleting it.
    m_filter.grab();
    if (!m_cookie)
        return;
    m_cookie->TrackSelection = CAnimationTreeCookie::ETS_HANDLED;
    m_filter.enableAll();
    m_previousFilter = m_cookie->Filter;
    if (m_cookie->TrackHandlers && m_cookie->TrackHandlers->filter)
        m_filter.copyMask(*m_cookie->TrackHandlers->filter);
    if (m_previousFilter)
        m_filter.intersect(*m_previousFilter);
    if (m_filter.isEmpty())
        return;
    if (m_cookie->Filter.get() != &m_filter)
        m_cookie->Filter = &m_filter;
    m_cookie->TargetsDirty = 1;
    m_installed = 1;
}

SHandledTracksScope::~SHandledTracksScope()
{
    if (m_cookie) {
        if (m_installed && m_cookie->Filter != m_previousFilter) {
            m_cookie->Filter = m_previousFilter;
            m_cookie->TargetsDirty = 1;
        }
        m_cookie->TrackSelection = m_savedSelection;
    }
    m_previousFilter.reset();
    m_cookieReference.reset();
    // The reference taken at construction is never dropped: the filter ends
    // with the scope, as a member.
}

} // namespace collada
} // namespace zanith
