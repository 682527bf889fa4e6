/*
 * Widens the per-axis range with each sample until Update collapses it onto the current one.
 */
#include "shell/AccelerometerBase.h"

#include <algorithm>

// The range starts at the zero sample, so zero stays within it until the next Update.
AccelerometerBase::AccelerometerBase() { Update(); }

AccelerometerBase::~AccelerometerBase() = default;

void AccelerometerBase::OnSample(float x, float y, float z)
{
    m_current = {x, y, z};
    m_minimum = {std::min(m_minimum.x, x), std::min(m_minimum.y, y), std::min(m_minimum.z, z)};
    m_maximum = {std::max(m_maximum.x, x), std::max(m_maximum.y, y), std::max(m_maximum.z, z)};
    OnChanged();
}

void AccelerometerBase::Update()
{
    m_previous = m_current;
    m_minimum = m_current;
    m_maximum = m_current;
}
