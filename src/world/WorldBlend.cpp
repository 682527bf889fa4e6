/*
 * Moves one value linearly to a target over a time in milliseconds, and sets the level and rate of
 * a separate flash.
 */
#include <algorithm>

#include "world/World.h"

namespace {

constexpr float kFlashRate = 0.8f;

} // namespace

float World::GetBlendValue() const
{
    if (m_blendDuration < 1)
        return m_blendTo;
    // The share is held to 0..1: 250 ms into a 1000 ms blend from 0 to 2 gives 0.5.
    const float share = static_cast<float>(static_cast<std::int64_t>(m_time) - m_blendStart) /
                        static_cast<float>(m_blendDuration);
    return m_blendFrom + std::clamp(share, 0.0f, 1.0f) * (m_blendTo - m_blendFrom);
}

void World::StartBlend(float target, std::int32_t durationMs)
{
    // Read before the fields below change, so a blend started midway through another goes on
    // without a jump.
    m_blendFrom = GetBlendValue();
    m_blendStart = m_time;
    m_blendDuration = durationMs;
    m_blendTo = target;
}

void World::StartFlash()
{
    m_flashLevel = 0.0f;
    m_flashRate = kFlashRate;
}

void World::StopFlash()
{
    m_flashLevel = 0.0f;
    m_flashRate = 0.0f;
}
