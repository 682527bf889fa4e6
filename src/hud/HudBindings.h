#pragma once

#include <cstdint>

#include "brum/CoreEvent.h"
#include "brum/EventReceiver.h"
#include "brum/input/InputBindings.h"
#include "hud/VirtualFingers.h"

class Hud;

// Play's bindings for the touch HUD, from the player's binding table
// (brum::InputBindings: keys, mouse buttons and wheel, game-controller
// buttons and triggers). Held inputs of the button actions put virtual
// fingers on their controls, so that a key acts exactly as a touch there:
// fire ("Fire"), aim ("iron_sight", a press on and the next off), reload
// ("reload"), crouch ("crouch"), sprint ("sprint") and jump ("Parkour", the
// vault and climb button shown when there is something to vault). Grenade,
// use, next and previous weapon and pause raise their HUD input flags on the
// press. The move actions deflect the move stick ("Thumbstick_move") by the
// sum of their directions, normalised, or else by the controller's left
// stick past its dead zone. Mouse moves look: the HUD turns the view by a
// fixed angle per pixel of the motion (Hud::AddMouseLook), with no finger
// between, so that the turn does not depend on the motion's speed; the
// controller's right stick turns it at a rate (Hud::AddStickLook). The keys
// 1 to 9 take the weapon of that place in the player's inventory when it is
// there to take. An action bound to two inputs stays held while either is.
// A binding whose control the layout lacks does nothing. Escape is the
// system back, whose back handler asks for the pause in play. Main thread
// only.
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
    HudBindings(brum::EventReceiver* touches, const HUDEngine* engine, Hud* hud = nullptr,
                const brum::InputBindings& table = brum::InputBindings());

    void SetScreen(const zanith::core::recti& viewport, const VirtualFingers::Vector& designSize)
    {
        m_fingers.SetScreen(viewport, designSize);
    }
    // Key presses and releases of the bound keys, mouse buttons, wheel
    // turns and mouse moves; true for those. The first move only fixes where the mouse is: look follows the
    // difference between moves (16-bit positions, wrapping).
    bool OnEvent(const brum::CoreEvent& event) override;
    // Every finger lifted and every held input forgotten (focus lost).
    void ReleaseAll();
    // Plays by this table from now on (a recorded run's defaults while its
    // macro plays, the player's before and after); a table unlike the one
    // played by lets go of every held input first.
    void Follow(const brum::InputBindings& table);

    // The settings page's rebinding: the next key pressed (a letter, a
    // digit, space or a shift key), mouse button or wheel turn becomes the
    // action's first key, the next controller button its controller input;
    // played by from the next HUD made. No two actions share an input: the
    // action that had it takes the one the rebound action gave up. An
    // action name the table lacks is refused (false, with a log line).
    static bool AwaitKey(const char* action);
    static bool IsAwaitingKey();
    // The action whose key is awaited; ACTION_COUNT when none is.
    static brum::InputBindings::Action AwaitedAction();
    // The wait ended with the binding as it was: the page was left, or play
    // began.
    static void StopAwaitingKey();
    // The awaited key taken: true when it was awaited (the key then goes no
    // further), also for a key no binding can name, which ends the wait.
    static bool TakeAwaitedKey(std::int32_t code);
    // The same for a mouse button's press, a wheel turn or a controller
    // button's press: true when it was awaited and taken (the input then
    // goes no further); false for any other event, the wait going on.
    static bool TakeAwaitedInput(const brum::CoreEvent& event);
    // The bindings the settings record holds, played by from now on in
    // place of the settings file's, which are written over with them.
    static void UseStoredBindings(const brum::InputBindings& table);
    // The player's bindings as play uses them (the settings file's, with
    // the keys rebound since).
    static const brum::InputBindings& Player();
    // The frame's turn by the controller's look stick, over ms; while the
    // mouse looks, the pitch is held where it is.
    void Step(std::int32_t ms);
    // Whether the mouse looks (the platform's relative mouse mode): while a
    // living player plays; not while the game is paused, which every menu
    // of play (pause, shop, mission end) goes through, nor once the player
    // is dead and the death menu wants the cursor, nor while the loading
    // state shows the mission's page over the loaded level. Mouse motion
    // that comes under such a menu moves the pointer only, and the pause
    // key there does not raise the HUD's pause: on the pause menu it
    // resumes play as a controller's Start does.
    static bool WantsMouseLook(const Hud* hud);

private:
    enum MoveKey { kForward, kLeft, kBack, kRight, kMoveKeyCount };

    // The move finger placed, moved or lifted for the movement keys held,
    // or the controller's move stick.
    void UpdateMoveStick();
    bool OnMouseMoved(const brum::MouseEvent& move);
    bool OnWheel(const brum::MouseEvent& wheel);
    bool OnStick(const brum::GamepadSensorEvent& stick);
    // A key or mouse input of the table going down or up; false when no
    // action has it.
    bool OnKey(std::int32_t code, bool down);
    // An input of the table (slot: 0 or 1 for keys, 2 for the controller)
    // going down or up; false when no action has it.
    bool OnInput(brum::InputBindings::Action action, std::int32_t slot, bool down);
    // An action's press or release, once its first input goes down or its
    // last one up.
    void Act(brum::InputBindings::Action action, bool down);
    // The weapon of that place in the inventory (0 the first) taken in
    // hand, when it is there and the hand is free.
    bool SelectWeapon(std::int32_t index);

    Hud* m_hud;
    VirtualFingers m_fingers;
    brum::InputBindings m_table;
    // The inputs holding each action, one bit per slot.
    std::uint8_t m_held[brum::InputBindings::ACTION_COUNT] = {};
    bool m_moveKeys[kMoveKeyCount] = {};
    VirtualFingers::Vector m_padMove;
    VirtualFingers::Vector m_padLook;
    std::int32_t m_moveFinger = -1;
    bool m_mouseKnown = false;
    std::int16_t m_mouse[2] = {};
};
