#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/script/ASEvent.h"

#include <vector>

namespace vantle_test {

// Stands in for the host layer's capture-aware dispatch of input events until
// that lands: the capture pass from the topmost ancestor with a capture
// listener down to the target, then the dispatch at the target, which
// bubbles.
inline void dispatchWithCapture(vantle::ASEvent* event, vantle::Character* target)
{
    vantle::SmartPtr<vantle::ASEvent> held(event);
    event->m_phase = 0;
    event->m_target = target;
    std::vector<vantle::SmartPtr<vantle::Character>> chain;
    for (vantle::Character* at = target; at; at = at->getParent())
        if (at->hasCaptureListener(event->m_type))
            chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!event->m_bubbles || event->m_stopImmediate)
            break;
        (*it)->dispatchEvent(event);
    }
    if (!event->m_bubbles)
        return;
    event->m_phase = 1;
    target->dispatchEvent(event);
}

} // namespace vantle_test
