#pragma once

#include <cstdint>

#include "brum/CoreEvent.h"
#include "brum/EventReceiver.h"
#include "hud/VirtualFingers.h"

class Hud;

// The game's default keyboard and mouse bindings for its touch HUD: held
// keys and mouse buttons put virtual fingers on the named controls, so that
// a key acts exactly as a touch on that control would. Space and the left
// mouse button fire ("Fire"), the right mouse button aims down the sights
// ("iron_sight", a press on and the next off), either Shift sprints
// ("sprint"), C crouches ("crouch"), R reloads ("reload"); W, A, S and D
// together deflect the move stick ("Thumbstick_move") by the sum of their
// directions, normalised. Mouse moves look: the HUD turns the view by a
// fixed angle per pixel of the motion (Hud::AddMouseLook), with no finger
// between, so that the turn does not depend on the motion's speed. The wheel switches weapons, a notch down to the next
// and up to the one before (the HUD's weapon cycle flags), and the keys 1 to
// 9 take the weapon of that place in the player's inventory when it is there
// to take. A binding whose control the layout lacks does nothing. Key codes
// are the framework's (digits 0 to 9, letters from 10, space 73, the shift
// keys 92 and 93); the mouse's buttons are 0 (left) and 1 (right). Escape is
// the system back, whose back handler asks for the pause in play, so it is
// bound to no control. Main thread only.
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
    static constexpr std::uint32_t kKeyOne = 1;
    static constexpr std::uint32_t kKeyNine = 9;
    static constexpr std::int32_t kMouseLeft = 0;
    static constexpr std::int32_t kMouseRight = 1;
    // The HUD's input flags of a weapon cycle, forward and backward.
    static constexpr std::int32_t kFlagNextWeapon = 17;
    static constexpr std::int32_t kFlagPreviousWeapon = 18;

    // touches: where the fingers' touch events go; engine: whose controls
    // they press; hud: whose input flags and player the wheel and the
    // number keys switch weapons through (none: they do nothing). None is
    // owned.
    HudBindings(brum::EventReceiver* touches, const HUDEngine* engine, Hud* hud = nullptr);

    void SetScreen(const zanith::core::recti& viewport, const VirtualFingers::Vector& designSize)
    {
        m_fingers.SetScreen(viewport, designSize);
    }
    // Key presses and releases of the bound keys, mouse buttons, wheel
    // turns and mouse moves; true for those. The first move only fixes where the mouse is: look follows the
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
    // A mouse button as a held key of its own, past the keyboard's codes.
    bool OnMouseButton(const brum::MouseEvent& button, bool down);
    bool OnWheel(const brum::MouseEvent& wheel);
    // The weapon of that place in the inventory (0 the first) taken in
    // hand, when it is there and the hand is free.
    bool SelectWeapon(std::int32_t index);

    Hud* m_hud;
    VirtualFingers m_fingers;
    bool m_moveKeys[kMoveKeyCount] = {};
    std::int32_t m_moveFinger = -1;
    bool m_mouseKnown = false;
    std::int16_t m_mouse[2] = {};
};
