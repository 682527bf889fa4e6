#include "zanith/collada/animation/CAnimationTrackHandlers.h"

#include "zanith/collada/animation/CAnimationTreeCookie.h"

namespace zanith {
namespace collada {

CAnimationTrackHandlers::CAnimationTrackHandlers(const CAnimationTreeCookie* cookie)
    : treeCookie(cookie ? cookie->getWeakReference() : nullptr), filter(new Filter(cookie))
{
    const std::uint32_t n = cookie ? cookie->getTrackCount() : 0;
    handlingTypes.assign(n, 0);
    handlers.assign(n, nullptr);
}

} // namespace collada
} // namespace zanith
