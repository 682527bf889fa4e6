#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {
namespace collada {

class CAnimationSet;

// The binding of an animation set to the targets of one animator: the set and
// one target per track. Filters and track weights reach it through its weak
// reference, which goes empty when the cookie is destroyed. This holds only what
// they read; the animators complete it.
class CAnimationTreeCookie : public IReferenceCounted
{
public:
    class CWeakReference : public IReferenceCounted
    {
    public:
        CAnimationTreeCookie* get() const { return m_cookie; }

    private:
        friend class CAnimationTreeCookie;
        CAnimationTreeCookie* m_cookie = nullptr;
    };

    explicit CAnimationTreeCookie(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CAnimationTreeCookie() override;

    const boost::intrusive_ptr<CWeakReference>& getWeakReference() const { return m_weak; }
    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const { return m_set; }
    // The target of each track, compared for equality only.
    std::vector<const void*> Targets;

private:
    boost::intrusive_ptr<CAnimationSet> m_set;
    boost::intrusive_ptr<CWeakReference> m_weak;
};

} // namespace collada
} // namespace zanith
