/*
 * Shows ammo requests on a fixed set of movie clips and holds back those that cannot be shown yet.
 * Bind must find the clips first; AddAmmo then shows a request at once when the gate is open and a
 * clip is free, or queues it. Update advances the gate and later shows the oldest waiting request,
 * at most one per call.
 */
#include "menus/MenuAmmos.h"

#include <string>

#include "resources/AKLogger.h"

MenuAmmos::MenuAmmos() : MenuBase(kStateName) {}

MenuAmmos::~MenuAmmos() = default;

void MenuAmmos::Bind()
{
    for (std::int32_t n = 0; n < kClipCount; ++n)
        m_clips[n] = FindBelow(clip, ("ammo" + std::to_string(n + 1)).c_str());
    SetVisible(true);
}

vantle::CharacterHandle MenuAmmos::GetFreeSlot() const
{
    for (const vantle::CharacterHandle& slot : m_clips)
        if (slot.isValid() && !slot.isPlaying())
            return slot;
    return vantle::CharacterHandle();
}

void MenuAmmos::ShowAmmo(vantle::CharacterHandle& slot, const Request& request)
{
    vantle::ASValue values[2];
    values[0].setNumber(request.first);
    values[1].setNumber(request.second);
    slot.invokeMethod(vantle::String(kShowMethod), values, 2);
}

void MenuAmmos::Queue(const Request& request)
{
    if (m_pending.size() >= kMaxPending) {
        AKLogger::Log(AKLP_MENU, 2, "MenuAmmos: too many requests waiting, the oldest dropped");
        m_pending.pop_front();
    }
    m_pending.push_back(request);
}

void MenuAmmos::AddAmmo(std::int32_t first, std::int32_t second)
{
    if (m_gateElapsed >= m_gateInterval) {
        vantle::CharacterHandle slot = GetFreeSlot();
        if (slot.isValid()) {
            ShowAmmo(slot, {first, second});
            return;
        }
    }
    Queue({first, second});
}

void MenuAmmos::Update(std::int32_t milliseconds)
{
    // The call that completes the interval still returns here, so waiting requests start with the
    // next one.
    if (m_gateElapsed < m_gateInterval) {
        m_gateElapsed += milliseconds;
        return;
    }
    if (m_pending.empty())
        return;
    vantle::CharacterHandle slot = GetFreeSlot();
    if (!slot.isValid())
        return;
    // Shown before it is popped, because the request is passed by reference to the queue's front.
    ShowAmmo(slot, m_pending.front());
    m_pending.pop_front();
}
