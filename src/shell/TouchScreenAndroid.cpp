/*
 * Supplies two counters that can be cleared as they are read, and refuses an interrupted touch
 * where the base class would put it in the queue.
 */
#include "shell/TouchScreenAndroid.h"

namespace {

std::uint32_t Read(std::uint32_t& counter, bool clear)
{
    const std::uint32_t value = counter;
    if (clear)
        counter = 0;
    return value;
}

} // namespace

std::uint32_t TouchScreenAndroid::GetCounterA(bool clear) { return Read(m_counterA, clear); }

std::uint32_t TouchScreenAndroid::GetCounterB(bool clear) { return Read(m_counterB, clear); }

bool TouchScreenAndroid::OnTouchInterrupted(const zanith::core::vector2df&, std::int32_t) { return false; }

void TouchScreenAndroid::OnUpdate() {}
