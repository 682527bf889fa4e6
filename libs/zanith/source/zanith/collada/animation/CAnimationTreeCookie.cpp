#include "zanith/collada/animation/CAnimationTreeCookie.h"

#include "zanith/collada/animation/CAnimationSet.h"

namespace zanith {
namespace collada {

CAnimationTreeCookie::CAnimationTreeCookie(const boost::intrusive_ptr<CAnimationSet>& set)
    : m_set(set), m_weak(new CWeakReference())
{
    m_weak->m_cookie = this;
    if (m_set)
        Targets.assign(m_set->ValueSizes.size(), nullptr);
}

CAnimationTreeCookie::~CAnimationTreeCookie()
{
    m_weak->m_cookie = nullptr;
}

} // namespace collada
} // namespace zanith
