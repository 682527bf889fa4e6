#pragma once

#include <cstdint>

#include "shell/TouchScreenBase.h"

class HUDControl;
class Hud;
namespace Structs {
class HUDControlBase;
}

// Owns the HUD's control trees: a stack of layouts (roots) of which only the
// top is updated, hit-tested and searched; builds a layout from its numbered
// resource with the factory by type tag; gives each finger to at most one
// control through four touch slots; keeps the HUD movie's pointer input
// away from fingers that controls own; scales the picked control with two
// fingers while the layout editor is open. Main thread only, inside the
// game frame.
class HUDEngine
{
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kMaxLayouts = 16;

    // A touch owned by a control; touchId -1 is a free slot.
    struct HUDTouchSlot
    {
        std::int32_t touchId = -1;
        HUDControl* control = nullptr;
    };

    // The Hud that owns the engine; without one (an engine of its own) the
    // game's current Hud.
    explicit HUDEngine(Hud* hud = nullptr);
    virtual ~HUDEngine();
    HUDEngine(const HUDEngine&) = delete;
    HUDEngine& operator=(const HUDEngine&) = delete;

    virtual void Update(std::int32_t ms);
    virtual void UpdateVisual();

    // The Hud the controls ask for input flags, factors and the HUD movie;
    // null outside a level.
    Hud* GetHud() const;

    bool IsEmpty() const { return m_layoutCount == 0; }
    std::int32_t GetLayoutCount() const { return m_layoutCount; }
    std::int32_t GetFrameCounter() const { return m_frameCounter; }
    bool HasTouchScreen() const;
    HUDControl* GetTop() const { return m_layoutCount > 0 ? m_layouts[m_layoutCount - 1] : nullptr; }

    // Takes the root; false (the root deleted, one log line) when the stack
    // already holds 16 layouts or the root is null.
    bool PushLayout(HUDControl* root);
    void PopLayout();
    void PopAllLayouts();
    void ResetAll();

    // The factory by type tag: the control of the record's kind,
    // constructed and initialised; takes the record. Null for a tag outside
    // 1 to 11.
    static HUDControl* CreateControl(Structs::HUDControlBase* record, HUDEngine* engine, HUDControl* parent);
    // The layout of a numbered resource, or null (logged) when it is missing
    // or damaged.
    HUDControl* LoadLayout(std::int32_t resourceId);
    // Loads with the HUD movie current, then makes the in-game menu movie
    // current again and pushes the layout; false when nothing was pushed.
    bool PushLayoutFromResource(std::int32_t resourceId);
    bool ReplaceLayouts(std::int32_t resourceId);

    HUDControl* HitTest(float x, float y, bool tracked) const;
    HUDControl* FindControl(const char* name) const;
    HUDControl* FindControlByType(std::int32_t type) const;

    bool IsTouchTracked(std::int32_t id) const;
    bool AddTouch(std::int32_t id, HUDControl* control);
    // The slot of the id gets the control; the previous owner runs its touch
    // update (it no longer finds the touch); false when no slot holds the id.
    bool HandOverTouch(std::int32_t id, HUDControl* control);
    // The slot owned by from gets to; from runs its touch update; false when
    // from owns no slot.
    bool HandOverControlTouch(HUDControl* from, HUDControl* to);
    HUDControl* GetTouchOwner(std::int32_t id) const;
    // The tracker's touch of the control's slot; a slot whose touch the
    // tracker no longer holds is freed (its control cleared) and answers null.
    const TouchScreenBase::Touch* GetControlTouch(HUDControl* control);
    void ReleaseTouch(std::int32_t id);
    // Frees every slot the control owns (clearing its touch state); with a
    // null control, every slot without a control.
    void ReleaseControlTouches(HUDControl* control);
    void ClearTouchSlots();

    const HUDTouchSlot& GetSlot(std::int32_t index) const { return m_touchSlots[index]; }
    HUDControl* GetPickedControl() const { return m_pickedControl; }
    void SetOrigin(const zanith::core::vector2df& origin) { m_origin = origin; }

    // The marks the engine writes on each touch of the tracker every frame.
    static constexpr std::size_t kMarkOnMovie = 0;
    static constexpr std::size_t kMarkOwnedByHud = 1;

private:
    void FreeSlot(HUDTouchSlot& slot);
    void UpdateTouches(TouchScreenBase& tracker);

    std::int32_t m_layoutCount = 0;
    HUDControl* m_layouts[kMaxLayouts] = {};
    std::int32_t m_frameCounter = 0;
    HUDTouchSlot m_touchSlots[kSlotCount];
    HUDControl* m_pickedControl = nullptr;
    zanith::core::vector2df m_origin;
    Hud* m_hud = nullptr;
};
