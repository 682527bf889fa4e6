#pragma once

#include <cstdint>

#include "brum/CoreEvent.h"
#include "brum/EventReceiver.h"
#include "hud/VirtualFingers.h"

class Hud;

// The game's default keyboard bindings for its touch HUD: held keys put
// virtual fingers on the named controls, so that a key acts exactly as a
// touch on that control would. Space fires ("Fire"), either Shift sprints
// ("sprint"), C crouches ("crouch"), R reloads ("reload"); W, A, S and D
// together deflect the move stick
// ("Thumbstick_move") by the sum of their directions, normalised. Mouse
// moves look: a finger on the camera control ("Thumbstick_camera") follows
// the mouse's motion, so that a pad turns the view by the motion. A binding
// whose control the layout lacks does nothing. Key codes are the
// framework's (letters from 10, space 73, the shift keys 92 and 93). Escape
// is the system back, whose back handler asks for the pause in play, so it
// is bound to no control. Main thread only.
class HudBindings : public brum::EventReceiver
{
public:
    static constexpr std::uint32_t kKeyA = 10;
    static constexpr std::uint32_t kKeyC = 12;
    static constexpr std::uint32_t kKeyD = 13;
    static constexpr std::uint32_t kKeyR = 27;
    static constexpr std::uint32_t kKeyS = 28;
    static constexpr std::uint32_t kKeyW = 32;
    static constexpr std::uint32_t kKeySpace = 73;
    static constexpr std::uint32_t kKeyShiftLeft = 92;
    static constexpr std::uint32_t kKeyShiftRight = 93;

    // touches: where the fingers' touch events go; engine: whose controls
    // they press. Neither is owned.
    HudBindings(brum::EventReceiver* touches, const HUDEngine* engine);

    void SetScreen(const zanith::core::recti& viewport, const VirtualFingers::Vector& designSize)
    {
        m_fingers.SetScreen(viewport, designSize);
    }
    // Key presses and releases of the bound keys, and mouse moves; true for
    // those. The first move only fixes where the mouse is: look follows the
    // difference between moves (16-bit positions, wrapping).
    bool OnEvent(const brum::CoreEvent& event) override;
    // Every finger lifted and every movement key forgotten (focus lost).
    void ReleaseAll();
    // Whether the mouse looks (the platform's relative mouse mode): while a
    // living player plays; not while the game is paused, which every menu
    // of play (pause, shop, mission end) goes through, nor once the player
    // is dead and the death menu wants the cursor.
    static bool WantsMouseLook(const Hud* hud);

private:
    enum MoveKey { kForward, kLeft, kBack, kRight, kMoveKeyCount };

    // The move finger placed, moved or lifted for the movement keys held.
    void UpdateMoveStick();
    bool OnMouseMoved(const brum::MouseEvent& move);
    // A look finger down on the camera control's centre, moved by the
    // motion (at most the reach); false when it cannot go down.
    bool PressLookFinger(const VirtualFingers::Vector& motion);

    const HUDEngine* m_engine;
    VirtualFingers m_fingers;
    bool m_moveKeys[kMoveKeyCount] = {};
    std::int32_t m_moveFinger = -1;
    std::int32_t m_lookFinger = -1;
    VirtualFingers::Vector m_lookHome;
    VirtualFingers::Vector m_lookPoint;
    bool m_mouseKnown = false;
    std::int16_t m_mouse[2] = {};
};
