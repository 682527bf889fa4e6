/*
 * Touches are tied to controls through two parallel arrays: slot i pairs slotIds[i] with
 * slotControls[i], and the id -1 marks it free. The touch data stays in the touches map and is
 * looked up by id when asked for. A slot is filled by AddTouch, may change owner, and is freed by
 * a release or when GetControlTouch finds its touch gone.
 */
#include "standin/HUDEngine.h"

#include "hud/HUDControl.h"

HUDControl* HUDEngine::FindControl(const char* name) const { return root ? root->FindByName(name) : nullptr; }

HUDControl* HUDEngine::HitTest(float x, float y, bool tracked) const
{
    return root ? root->HitTest(zanith::core::vector2df(x, y), tracked, -1) : nullptr;
}

bool HUDEngine::AddTouch(std::int32_t id, HUDControl* control)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slotIds[i] == -1) {
            slotIds[i] = id;
            slotControls[i] = control;
            return true;
        }
    }
    return false;
}

bool HUDEngine::IsTouchTracked(std::int32_t id) const
{
    for (std::int32_t slot : slotIds)
        if (slot == id && id != -1)
            return true;
    return false;
}

bool HUDEngine::HandOverTouch(std::int32_t id, HUDControl* control)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slotIds[i] != id || id == -1)
            continue;
        HUDControl* previous = slotControls[i];
        // The new owner is stored before the previous one updates, so a lookup made from that
        // update no longer finds this slot under the old control.
        slotControls[i] = control;
        if (previous)
            previous->UpdateTouch();
        return true;
    }
    return false;
}

bool HUDEngine::HandOverControlTouch(HUDControl* from, HUDControl* to)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        // A null from is refused because free slots hold a null control too and would match.
        if (slotControls[i] != from || !from)
            continue;
        slotControls[i] = to;
        from->UpdateTouch();
        return true;
    }
    return false;
}

HUDControl* HUDEngine::GetTouchOwner(std::int32_t id) const
{
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        if (slotIds[i] == id && id != -1)
            return slotControls[i];
    return nullptr;
}

const TouchScreenBase::Touch* HUDEngine::GetControlTouch(HUDControl* control)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (slotControls[i] != control || !control || slotIds[i] == -1)
            continue;
        const auto found = touches.find(slotIds[i]);
        if (found != touches.end())
            return &found->second;
        // With id 7 in slot 1 but not in touches, slot 1 goes back to -1 and null before the
        // control clears its own state.
        slotIds[i] = -1;
        slotControls[i] = nullptr;
        control->ClearTouch();
        return nullptr;
    }
    return nullptr;
}

void HUDEngine::ReleaseControlTouches(HUDControl* control)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        // The loop does not stop at a match, so a control holding two slots loses both.
        if (slotControls[i] != control)
            continue;
        slotIds[i] = -1;
        if (control)
            control->ClearTouch();
        slotControls[i] = nullptr;
    }
}
