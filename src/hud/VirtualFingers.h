#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brum/EventReceiver.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"

class HUDEngine;

// Linux input for a HUD made for touch screens: keys, and the game's own
// placements (controller sticks, tests), drive the HUD through virtual
// fingers, framework touch events (began, moved, ended; touch pad 0; ids
// from 1000 up) sent to the receiver that takes the real ones, placed on
// named controls of the engine's top layout. The touch tracker, the engine
// and the controls then handle them exactly as real fingers: slots,
// automata, conditions and input flags run unchanged. Every press takes an
// id of its own (they go round a range of kIdCount): a finger lifted and
// another put down in one frame are two fingers to the tracker, which a
// reused id would merge, losing the second press. At most four fingers
// are down at once, as the engine has four touch slots; a fifth press is
// ignored. Positions go from HUD design pixels to screen pixels by the
// viewport over the design size. Main thread only.
class VirtualFingers : public brum::EventReceiver
{
public:
    using Vector = zanith::core::vector2df;

    static constexpr std::int32_t kFirstId = 1000;
    static constexpr std::int32_t kMaxFingers = 4;
    static constexpr std::int32_t kIdCount = 1000;

    // touches: where the touch events go (the application, or a tracker);
    // engine: whose controls fingers are placed on. Neither is owned.
    VirtualFingers(brum::EventReceiver* touches, const HUDEngine* engine);

    // The screen viewport the HUD is drawn in and the HUD's design size.
    void SetScreen(const zanith::core::recti& viewport, const Vector& designSize);
    Vector DesignToScreen(const Vector& design) const;

    // While the key is held, a finger presses the control's centre.
    void BindKey(std::uint32_t keyCode, const std::string& control);
    // Key presses and releases of bound keys; true for those. A key held
    // down repeats its press: the finger stays down.
    bool OnEvent(const brum::CoreEvent& event) override;

    // A finger down at a screen point, at a control's centre, or on a stick
    // base: at its centre, then moved to the centre plus deflection × radius
    // (so that a linear stick answers the deflection). The finger's id, or
    // -1 when four are down or the control is not in the top layout.
    std::int32_t PressAt(const Vector& screen);
    std::int32_t PressControl(const char* name);
    std::int32_t PressStick(const char* base, const Vector& deflection);
    bool MoveTo(std::int32_t id, const Vector& screen);
    bool MoveStick(std::int32_t id, const char* base, const Vector& deflection);
    bool Release(std::int32_t id);
    void ReleaseAll();
    std::int32_t GetFingerCount() const;

private:
    struct Finger
    {
        bool down = false;
        std::uint32_t key = 0;
        std::int32_t id = -1;
    };
    struct KeyBinding
    {
        std::uint32_t keyCode;
        std::string control;
    };

    // The control's centre (its absolute position) in screen pixels; false
    // when the top layout has no such control.
    bool ControlCentre(const char* name, Vector& screen) const;
    bool StickPoint(const char* base, const Vector& deflection, Vector& screen) const;
    void Send(std::uint16_t type, std::int32_t id, const Vector& screen);
    std::int32_t Slot(std::int32_t id) const;
    // The next id in the range that no finger down holds.
    std::int32_t NextId();

    brum::EventReceiver* m_touches;
    const HUDEngine* m_engine;
    Vector m_origin;
    Vector m_designToScreen{1.0f, 1.0f};
    Vector m_last[kMaxFingers];
    Finger m_fingers[kMaxFingers];
    std::vector<KeyBinding> m_keys;
    std::int32_t m_nextId = 0;
};
