/*
 * Turns a finger's travel along the allowed directions into a value of 0 to 100, with 50 as the
 * middle. Init must run first, since it copies the threshold and mask that the conditions and
 * distances use. While pressed, Update sets mode 3 and derives the value from GetDragDistance.
 * Mode 3 has no case for a released control, so the value then holds until another mode is set.
 */
#include "hud/DraggableSWF.h"

#include <algorithm>
#include <cmath>

void DraggableSWF::Init()
{
    InitFromDescriptor();
    m_swipeThreshold = GetRecord()->swipeThreshold;
    m_directionMask = GetRecord()->directionMask;
}

std::int32_t DraggableSWF::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    // The comparison is strict and ignores the sign: with a threshold of 40, a travel of -41
    // counts and 40 does not.
    if (id == 416)
        return (m_pressed || m_wasPressed) && std::abs(GetDragDistance()) > static_cast<float>(m_swipeThreshold);
    if (id == 417)
        return m_directionMask == 0;
    return HUDControlSWF::GetConditionValue(state, id);
}

void DraggableSWF::ExecuteAction(std::int32_t id, std::int32_t argument, const char* text)
{
    if (id == 376)
        return;
    HUDControlSWF::ExecuteAction(id, argument, text);
}

void DraggableSWF::Update(std::int32_t ms)
{
    if (m_followNode) {
        const Vector screen = ProjectNode(m_followNode);
        const Vector scale = GetHudScale();
        MoveClipTo(screen.X * scale.X, screen.Y * scale.Y);
    }
    if (!m_pressed) {
        // Steps are per call, not per millisecond, so the speed follows the update rate. The band
        // around 50 stops the spring from swinging past it: 63 goes to 58, 53, 50.
        switch (m_mode) {
        case 1: m_value = std::max(m_value - 5, 0); break;
        case 2: m_value = m_value < 96 ? m_value + 5 : 100; break;
        case 0:
            if (m_value >= 46 && m_value <= 54)
                m_value = 50;
            else
                m_value += m_value < 50 ? 5 : -5;
            break;
        default: break;
        }
    } else if (m_editMode) {
        m_touchStart = m_touchPosition;
    } else {
        m_mode = 3;
        const float d = GetDragDistance();
        const float r = static_cast<float>(GetRecord()->slideRange);
        // Without a range the value stays where it is.
        if (r > 0.0f) {
            // With r = 200, d = 50 gives 62 and d = -100 gives 25. A mask of one direction yields
            // no negative travel, so its values start at 50.
            if (d > r)
                m_value = 100;
            else if (d < -r)
                m_value = 0;
            else if (d > -r && d < r)
                m_value = static_cast<std::int32_t>((d + r) / (2.0f * r) * 100.0f);
        }
    }
    SetFrame(m_value);
    HUDControlSWF::Update(ms);
}

float DraggableSWF::GetDragDistance() const
{
    const std::int32_t mask = m_directionMask;
    const float dx = m_touchPosition.X - m_touchStart.X;
    const float dy = m_touchPosition.Y - m_touchStart.Y;
    const auto allows = [mask](std::int32_t bit) { return (mask & bit) != 0; };
    // The first axis found in the mask decides alone: horizontal, vertical, then the diagonals.
    // With both ways allowed the result is signed; with one, travel the wrong way gives 0.
    if (mask & (kRight | kLeft)) {
        if (allows(kRight) && (allows(kLeft) || dx > 0.0f))
            return dx;
        return allows(kLeft) && dx < 0.0f ? -dx : 0.0f;
    }
    if (mask & (kDown | kUp)) {
        if (allows(kDown) && (allows(kUp) || dy > 0.0f))
            return dy;
        return allows(kUp) && dy < 0.0f ? -dy : 0.0f;
    }
    if (mask & (kUpRight | kDownLeft)) {
        if ((dx > 0.0f) == (dy > 0.0f))
            return 0.0f;
        // A travel of (30, -20) gives 20 and (-30, 20) gives -30, so up-right is positive.
        const float v = dx > dy ? -dy : dx;
        if (allows(kUpRight) && allows(kDownLeft))
            return v;
        if (dx > 0.0f)
            return allows(kUpRight) ? v : 0.0f;
        return allows(kDownLeft) ? -v : 0.0f;
    }
    if (mask & (kDownRight | kUpLeft)) {
        if ((dx > 0.0f) != (dy > 0.0f))
            return 0.0f;
        const float v = std::min(dx, dy);
        if (allows(kDownRight) && allows(kUpLeft))
            return v;
        if (dx > 0.0f)
            return allows(kDownRight) ? v : 0.0f;
        return allows(kUpLeft) ? -v : 0.0f;
    }
    return 0.0f;
}

std::int32_t DraggableSWF::GetDragDirection() const
{
    const float dx = m_touchPosition.X - m_touchStart.X;
    const float dy = m_touchPosition.Y - m_touchStart.Y;
    // Answers are the bit positions of Direction, clockwise from up, and just the opposite pairs
    // are matched. Without travel the horizontal pair still gives 6 and the vertical one 0, so the
    // distance has to be checked separately.
    switch (m_directionMask) {
    case kLeft | kRight: return m_touchPosition.X > m_touchStart.X ? 2 : 6;
    case kUp | kDown: return m_touchPosition.Y > m_touchStart.Y ? 4 : 0;
    case kUpRight | kDownLeft:
        if ((dx > 0.0f) != (dy > 0.0f))
            return dx > 0.0f ? 1 : 5;
        return kNoDirection;
    case kDownRight | kUpLeft:
        if ((dx > 0.0f) == (dy > 0.0f))
            return dx > 0.0f ? 3 : 7;
        return kNoDirection;
    default: return kNoDirection;
    }
}

void DraggableSWF::WrapValue()
{
    m_mode = 0;
    // 30 becomes 80 and 80 becomes 30; both ends go to the middle, and 50 goes to 0.
    if (m_value == 0 || m_value == 100)
        m_value = 50;
    else
        m_value += m_value <= 49 ? 50 : -50;
    SetFrame(m_value);
}
