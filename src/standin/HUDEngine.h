#pragma once

#include <cstdint>

#include "shell/TouchScreenBase.h"

class HUDControl;

// Stand-in for the HUD engine as its controls reach it: the top layout's root
// (set by tests), the four touch slots with their hand-over and release
// rules, and the fingers the touch-screen tracker holds (set by tests: the
// slots look touches up there by id). The layout stack, the factory and the
// per-frame update are not here.
class HUDEngine
{
public:
    static constexpr std::int32_t kSlotCount = 4;

    // The top root's FindByName / HitTest (best -1); null without a root.
    HUDControl* FindControl(const char* name) const;
    HUDControl* HitTest(float x, float y, bool tracked) const;

    // The first free slot takes the id and the control; false when all are taken.
    bool AddTouch(std::int32_t id, HUDControl* control);
    bool IsTouchTracked(std::int32_t id) const;
    // The slot of the id gets the control; the previous owner runs its touch
    // update (it no longer finds the touch); false when no slot holds the id.
    bool HandOverTouch(std::int32_t id, HUDControl* control);
    // The slot owned by from gets to; from runs its touch update; false when
    // from owns no slot.
    bool HandOverControlTouch(HUDControl* from, HUDControl* to);
    HUDControl* GetTouchOwner(std::int32_t id) const;
    // The touch of the control's slot; a slot whose touch the tracker no
    // longer holds is freed (its control cleared) and answers null.
    const TouchScreenBase::Touch* GetControlTouch(HUDControl* control);
    // Frees every slot the control owns (clearing its touch state); with a
    // null control, every slot without a control.
    void ReleaseControlTouches(HUDControl* control);

    HUDControl* root = nullptr;
    TouchScreenBase::Touches touches;
    std::int32_t slotIds[kSlotCount] = {-1, -1, -1, -1};
    HUDControl* slotControls[kSlotCount] = {};
};
