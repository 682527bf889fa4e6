/*
 * Measures the finger's movement over recent frames and answers it as a two-axis output.
 * UpdateTouch settles whether the press is damped, and Update stores the frame's speed in a ring
 * accordingly. GetOutput sums the ring backwards from the newest entry, using the factors
 * SetSensitivity worked out. Init must run before Reset, which clears the arrays Init allocates.
 */
#include "hud/TouchPad.h"

#include <algorithm>

#include "hud/HUDEngine.h"
#include "resources/AKLogger.h"

TouchPad::~TouchPad()
{
    delete[] m_historyX;
    delete[] m_historyY;
}

void TouchPad::Init()
{
    InitFromDescriptor();
    // A negative length counts as 0: a ring of one entry.
    const std::int32_t length = GetRecord()->historyLength;
    if (length > kMaxHistoryLength)
        AKLogger::Log(AKLP_HUD, 2, "WARNING: touch pad history of %d frames cut to %d\n", length, kMaxHistoryLength);
    // The extra entry holds the zero end mark: a length of 5 makes a ring of 6, and a length of 0
    // leaves only the mark.
    m_historySize = std::clamp(length, 0, kMaxHistoryLength) + 1;
    m_historyX = new float[static_cast<std::size_t>(m_historySize)]();
    m_historyY = new float[static_cast<std::size_t>(m_historySize)]();
}

void TouchPad::Reset()
{
    HUDControlSWF::Reset();
    std::fill(m_historyX, m_historyX + m_historySize, 0.0f);
    std::fill(m_historyY, m_historyY + m_historySize, 0.0f);
    m_inner = m_engine ? m_engine->FindControl(GetRecord()->innerName) : nullptr;
}

const HUDControl::Touch* TouchPad::UpdateTouch()
{
    m_onInner = false;
    m_damped = false;
    // Saved before the base call, which may change it, so that the first frame of a press can be
    // told apart.
    const bool wasPressed = m_pressed;
    const Touch* touch = HUDControlSWF::UpdateTouch();
    if (touch && touch->down && !wasPressed)
        m_damped = touch->firstFinger;
    if (m_inner && m_pressed) {
        // A press that begins on the inner control is damped even if another finger is down. The
        // test has to come before the move below, which puts the inner control under the finger.
        if (m_justPressed && m_inner->HitTestPoint(m_touchPosition)) {
            m_damped = true;
            m_onInner = true;
        }
        m_inner->SetAbsolutePosition(m_touchPosition);
    }
    return touch;
}

void TouchPad::Update(std::int32_t ms)
{
    HUDControlSWF::Update(ms);
    const std::int32_t last = m_historySize - 1;
    const std::int32_t i = m_historyIndex + 1 > last ? 0 : m_historyIndex + 1;
    m_historyIndex = i;
    // Pixels per 1/30 s; the first frames, without a frame factor, store 0.
    const float damping = m_damped ? 0.25f : 1.0f;
    const bool timed = m_frameFactor != 0.0f;
    // A movement of 6 pixels at a frame factor of 0.5 stores 12, or 3 when damped.
    m_historyX[i] = timed ? m_touchDelta.X / m_frameFactor * damping : 0.0f;
    m_historyY[i] = timed ? m_touchDelta.Y / m_frameFactor * damping : 0.0f;
    // The entry after the newest marks the end of the history.
    const std::int32_t next = i + 1 > last ? 0 : i + 1;
    m_historyX[next] = 0.0f;
    m_historyY[next] = 0.0f;
}

HUDControl::Vector TouchPad::GetOutput() const
{
    if (!m_active)
        return Vector(0.0f, 0.0f);
    Vector sum(0.0f, 0.0f);
    for (std::int32_t k = 0; k < m_historySize; ++k) {
        std::int32_t index = m_historyIndex - k;
        if (index < 0)
            index += m_historySize;
        const float x = m_historyX[index];
        const float y = m_historyY[index];
        // A frame without movement also stores zeros and ends the walk, so movement from before a
        // pause no longer counts.
        if (x == 0.0f && y == 0.0f)
            break;
        sum += Vector(m_sensitivity.X * 0.01f * x, m_sensitivity.Y * 0.01f * y);
    }
    // The divisor is the whole ring size, not the number of entries summed, so the output builds
    // up over the first frames of a movement.
    return sum * (m_frameFactor / static_cast<float>(m_historySize));
}

void TouchPad::SetSensitivity(float sx, float sy)
{
    const Structs::TouchPadPureSWF& d = *GetRecord();
    // With a range of 50 to 150, an sx of 0.5 gives 50 + 0.5 * 100 = 100, stored as 1.0.
    m_sensitivity.X =
        (static_cast<float>(d.sensitivityXMin) + sx * static_cast<float>(d.sensitivityXMax - d.sensitivityXMin)) *
        0.01f;
    m_sensitivity.Y =
        (static_cast<float>(d.sensitivityYMin) + sy * static_cast<float>(d.sensitivityYMax - d.sensitivityYMin)) *
        0.01f;
}

std::int32_t TouchPad::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    // True only for a press that began on the inner control, until the next UpdateTouch clears it.
    if (id == 427)
        return m_onInner;
    return HUDControlSWF::GetConditionValue(state, id);
}

void TouchPad::ExecuteAction(std::int32_t id, std::int32_t argument, const char* text)
{
    // Actions 255 to 258 do nothing without an inner control, and are not passed on to the base
    // class.
    switch (id) {
    case 255:
        if (m_inner)
            m_inner->Activate();
        return;
    case 256:
        if (m_inner)
            m_inner->Release();
        return;
    case 257:
    case 258:
        if (m_inner)
            m_inner->SetVisible(id == 258);
        return;
    default: HUDControlSWF::ExecuteAction(id, argument, text); return;
    }
}
