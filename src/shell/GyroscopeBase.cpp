/*
 * Turns orientation readings into smoothed angle changes. SetAngles stores a reading and runs
 * Update, which puts each angle's change into its ring and recomputes the weighted mean. The three
 * rings share one write index, so a slot holds the changes of the same reading in all of them.
 */
#include "shell/GyroscopeBase.h"

#include "shell/Application.h"

namespace {

// Slot k of a ring weighs 2k + 1 sixteenths: the weights belong to the
// slots, not to the age of the changes in them.
float Smoothed(const float* h) { return (h[0] * 1.0f + h[1] * 3.0f + h[2] * 5.0f + h[3] * 7.0f) * 0.0625f; }

} // namespace

GyroscopeBase::GyroscopeBase() { Update(); }

void GyroscopeBase::SetAngles(float first, float second, float third)
{
    m_current1 = first;
    m_current2 = second;
    m_current3 = third;
    Update();
}

void GyroscopeBase::Update()
{
    // The change has to be taken before previous is overwritten. A lone change of 0.16 in slot 1
    // gives a mean of 0.16 * 3 / 16 = 0.03.
    const auto step = [this](float& previous, float current, float* history) {
        history[m_ringIndex] = Application::GetAngleDelta(previous, current);
        previous = current;
        return Smoothed(history);
    };
    m_delta1 = step(m_previous1, m_current1, m_history1);
    m_delta2 = step(m_previous2, m_current2, m_history2);
    m_delta3 = step(m_previous3, m_current3, m_history3);
    // Moved once, after all three steps; moving it inside a step would put one reading's changes
    // into different slots.
    m_ringIndex = (m_ringIndex + 1) % kHistory;
}

float GyroscopeBase::GetRawChange1() const { return Application::GetAngleDelta(m_previous1, m_current1); }
float GyroscopeBase::GetRawChange2() const { return Application::GetAngleDelta(m_previous2, m_current2); }
float GyroscopeBase::GetRawChange3() const { return Application::GetAngleDelta(m_previous3, m_current3); }

void GyroscopeBase::TakeReferenceAngles()
{
    for (std::int32_t i = 0; i < 3; ++i)
        m_reference[i] = GetAngle(i);
}

float GyroscopeBase::GetAngle(std::int32_t i) const
{
    return i == 0 ? m_current1 : i == 1 ? m_current2 : i == 2 ? m_current3 : 0.0f;
}

float GyroscopeBase::GetReferenceAngle(std::int32_t i) const { return i >= 0 && i < 3 ? m_reference[i] : 0.0f; }
