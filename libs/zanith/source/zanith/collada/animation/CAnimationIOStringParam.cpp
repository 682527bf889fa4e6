/*
 * Delivers a changed text to the listeners through copies, so a listener that sets the parameter
 * leaves its own argument intact.
 */
#include "zanith/collada/animation/CAnimationIOStringParam.h"

namespace zanith {
namespace collada {

void CAnimationIOStringParam::notify()
{
    if (!isChanged())
        return;
    for (const Listener& listener : m_listeners)
        if (listener) {
            const std::string copy = m_value;
            listener(copy);
        }
    setChanged(false);
}

} // namespace collada
} // namespace zanith
