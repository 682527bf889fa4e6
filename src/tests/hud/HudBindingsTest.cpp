#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brum/CoreEvent.h"
#include "brum/PropertyMap.h"
#include "hud/HudBindings.h"
#include "hud/HudInputFixture.h"
#include "hud/ThumbstickBase.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

class HudBindingsTest : public HudInputFixture
{
protected:
    void SetUp() override
    {
        HudInputFixture::SetUp();
        // The bindings' fingers are the only ones in these tests.
        fingers.reset();
        bindings = std::make_unique<HudBindings>(&tracker, hud->GetEngine());
        bindings->SetScreen(zanith::core::recti(0, 0, 960, 640), Vector(960, 640));
    }
    void TearDown() override
    {
        bindings.reset();
        HudInputFixture::TearDown();
    }
    bool Key(std::uint32_t code, bool down)
    {
        brum::KeyEvent key;
        key.type = down ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED;
        key.keyCode = code;
        return bindings->OnEvent(key);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }

    std::unique_ptr<HudBindings> bindings;
};

TEST_F(HudBindingsTest, HoldingSpaceFiresThroughTheFireControl)
{
    weapon->SetClipAmmo(10);
    EXPECT_TRUE(Key(HudBindings::kKeySpace, true));
    Frames(2);
    EXPECT_TRUE(Control("Fire")->m_pressed);
    EXPECT_TRUE(hud->m_touchFlag);
    EXPECT_TRUE(player->IsTriggerHeld());
    EXPECT_TRUE(Key(HudBindings::kKeySpace, false));
    Frames(2);
    EXPECT_FALSE(player->IsTriggerHeld());
}

// The mouse's left button fires as Space does, the right one presses the
// sights' control; a notch of the wheel raises a weapon cycle flag, down the
// next weapon and up the one before; the digits take the weapon of that
// place in the inventory when it is there.
TEST_F(HudBindingsTest, TheMouseFiresAimsAndSwitchesWeaponsAndTheDigitsTakeAWeapon)
{
    HudBindings withHud(&tracker, hud->GetEngine(), hud.get());
    withHud.SetScreen(zanith::core::recti(0, 0, 960, 640), Vector(960, 640));
    const auto mouse = [&withHud](std::uint16_t type, std::int32_t button, float wheel = 0.0f) {
        brum::MouseEvent event;
        event.type = type;
        event.button = button;
        event.wheel = wheel;
        return withHud.OnEvent(event);
    };
    weapon->SetClipAmmo(10);
    EXPECT_TRUE(mouse(brum::IET_MOUSE_BTN_DOWN, HudBindings::kMouseLeft));
    Frames(2);
    EXPECT_TRUE(Control("Fire")->m_pressed);
    EXPECT_TRUE(player->IsTriggerHeld());
    EXPECT_TRUE(mouse(brum::IET_MOUSE_BTN_UP, HudBindings::kMouseLeft));
    Frames(2);
    EXPECT_FALSE(player->IsTriggerHeld());
    // This layout has no sights' control: the button is the bindings' all
    // the same, and other buttons are not.
    EXPECT_TRUE(mouse(brum::IET_MOUSE_BTN_DOWN, HudBindings::kMouseRight));
    EXPECT_TRUE(mouse(brum::IET_MOUSE_BTN_UP, HudBindings::kMouseRight));
    EXPECT_FALSE(mouse(brum::IET_MOUSE_BTN_DOWN, 2));

    for (const auto& [notches, flag] : {std::pair{-1.0f, HudBindings::kFlagNextWeapon},
                                        std::pair{2.0f, HudBindings::kFlagPreviousWeapon}}) {
        EXPECT_TRUE(mouse(brum::IET_MOUSE_WHEEL, -1, notches));
        EXPECT_TRUE(hud->TestInputFlag(flag, true)) << notches;
    }
    EXPECT_FALSE(mouse(brum::IET_MOUSE_WHEEL, -1, 0.0f));
    brum::MouseEvent notch;
    notch.type = brum::IET_MOUSE_WHEEL;
    notch.wheel = 1.0f;
    EXPECT_FALSE(bindings->OnEvent(notch)) << "bindings without the HUD switch nothing";

    // One weapon, in the first place: 1 keeps it, 2 finds nothing there.
    brum::KeyEvent digit;
    digit.type = brum::IET_KEY_PRESSED;
    for (const std::uint32_t code : {HudBindings::kKeyOne, HudBindings::kKeyOne + 1, HudBindings::kKeyNine}) {
        digit.keyCode = code;
        EXPECT_TRUE(withHud.OnEvent(digit)) << code;
        EXPECT_EQ(0, player->currentWeaponIndex) << code;
    }
}

TEST_F(HudBindingsTest, MovementKeysDeflectTheMoveStick)
{
    struct Case
    {
        std::vector<std::uint32_t> keys;
        Vector stick;
    };
    const float d = std::sqrt(0.5f);
    for (const Case& c : {Case{{HudBindings::kKeyW}, Vector(0, -1)}, Case{{HudBindings::kKeyS}, Vector(0, 1)},
                          Case{{HudBindings::kKeyW, HudBindings::kKeyD}, Vector(d, -d)},
                          Case{{HudBindings::kKeyA, HudBindings::kKeyD}, Vector(0, 0)}}) {
        SCOPED_TRACE(c.keys.size());
        for (std::uint32_t key : c.keys)
            EXPECT_TRUE(Key(key, true));
        Frames(6);
        const Vector out = ThumbstickBase::GetOutput(Control("Thumbstick_move"));
        EXPECT_NEAR(out.X, c.stick.X, 1e-4f);
        EXPECT_NEAR(out.Y, c.stick.Y, 1e-4f);
        EXPECT_NEAR(hud->m_moveSpeed, c.stick.getLength(), 1e-4f);
        for (std::uint32_t key : c.keys)
            Key(key, false);
        Frames(2);
        EXPECT_EQ(ThumbstickBase::GetOutput(Control("Thumbstick_move")), Vector(0, 0));
    }
    // Forward moves the player forward.
    Key(HudBindings::kKeyW, true);
    Frames(6);
    EXPECT_NEAR(player->desiredMove.Z, 1.0f, 1e-4f);
}

TEST_F(HudBindingsTest, ButtonKeysPressTheirControlsAndAMissingControlDoesNothing)
{
    for (const auto& [key, control] : {std::pair<std::uint32_t, const char*>{HudBindings::kKeyShiftLeft, "sprint"},
                                       {HudBindings::kKeyShiftRight, "sprint"},
                                       {HudBindings::kKeyC, "crouch"},
                                       {HudBindings::kKeyR, "reload"}}) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(Key(key, true));
        Frames(2);
        EXPECT_TRUE(Control(control)->m_pressed);
        Key(key, false);
        Frames(2);
        EXPECT_FALSE(Control(control)->m_pressed);
    }
    // Without the controls the keys are still the bindings', and nothing is pressed.
    HudBindings bare(&tracker, nullptr);
    brum::KeyEvent press;
    press.type = brum::IET_KEY_PRESSED;
    for (std::uint32_t code : {HudBindings::kKeySpace, HudBindings::kKeyR, HudBindings::kKeyW}) {
        press.keyCode = code;
        EXPECT_TRUE(bare.OnEvent(press));
    }
    Frames(2);
    for (const char* control : {"Fire", "reload", "Thumbstick_move"})
        EXPECT_FALSE(Control(control)->m_pressed) << control;
    // Unbound keys are left to others.
    EXPECT_FALSE(Key(50, true));
}

// A key let go and another pressed in one frame are both seen, in either
// order, whether the first held a button or the move stick.
TEST_F(HudBindingsTest, AReleaseAndAPressInOneFrameAreBothSeen)
{
    struct Case
    {
        std::uint32_t first;
        std::uint32_t second;
        const char* firstControl;
        const char* secondControl;
    };
    for (const Case& c : {Case{HudBindings::kKeyW, HudBindings::kKeySpace, "Thumbstick_move", "Fire"},
                          Case{HudBindings::kKeySpace, HudBindings::kKeyW, "Fire", "Thumbstick_move"},
                          Case{HudBindings::kKeyR, HudBindings::kKeyC, "reload", "crouch"}}) {
        SCOPED_TRACE(c.secondControl);
        Key(c.first, true);
        Frames(4);
        ASSERT_TRUE(Control(c.firstControl)->m_pressed);
        Key(c.first, false);
        Key(c.second, true);
        bool secondSeen = false;
        for (int i = 0; i < 4; ++i) {
            Step();
            secondSeen = secondSeen || Control(c.secondControl)->m_pressed;
        }
        EXPECT_TRUE(secondSeen);
        EXPECT_FALSE(Control(c.firstControl)->m_pressed);
        Key(c.second, false);
        Frames(4);
        EXPECT_FALSE(Control(c.secondControl)->m_pressed);
    }
}

// The mouse's moves as the framework gives them: positions, which follow
// from the motion asked for.
struct MouseAt
{
    HudBindings& bindings;
    std::int16_t at[2] = {100, 100};
    bool operator()(std::int32_t dx, std::int32_t dy)
    {
        at[0] = static_cast<std::int16_t>(at[0] + dx);
        at[1] = static_cast<std::int16_t>(at[1] + dy);
        brum::MouseEvent move;
        move.type = brum::IET_MOUSE_MOVED;
        move.position.x = at[0];
        move.position.y = at[1];
        return bindings.OnEvent(move);
    }
};

// Mouse look turns the view by one angle per pixel, whether the motion comes
// at once, at a walk or in single pixels, and presses no control.
TEST_F(HudBindingsTest, MouseLookTurnsByAFixedAnglePerPixelWhateverItsSpeed)
{
    HudBindings withHud(&tracker, hud->GetEngine(), hud.get());
    withHud.SetScreen(zanith::core::recti(0, 0, 960, 640), Vector(960, 640));
    MouseAt mouse{withHud};
    EXPECT_TRUE(mouse(0, 0)) << "the first move only says where the mouse is";
    const float penalty = static_cast<float>(weapon->GetLookPenaltyPercent(false)) / 100.0f;
    struct Case
    {
        std::uint32_t sensitivity;
        std::int32_t pixelsPerEvent;
        std::int32_t eventsPerFrame;
        std::int32_t frames;
    };
    // 600 pixels to the right each time; the range's ends turn half and
    // twice as far as its middle.
    for (const Case& c : {Case{50, 600, 1, 1}, Case{50, 30, 1, 20}, Case{50, 1, 10, 60}, Case{50, 300, 2, 1},
                          Case{100, 20, 1, 30}, Case{0, 600, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.pixelsPerEvent << " px x " << c.eventsPerFrame << " x " << c.frames);
        settings.controlsSensitivity = c.sensitivity;
        const float before = player->GetRotation().Y;
        for (int frame = 0; frame < c.frames; ++frame) {
            for (int e = 0; e < c.eventsPerFrame; ++e)
                mouse(c.pixelsPerEvent, 0);
            Step();
        }
        Frames(2);
        const float turned = std::remainder(player->GetRotation().Y - before, 6.2831853f);
        const float expected = 600.0f * Hud::MouseLookRadiansPerPixel(c.sensitivity) * (1.0f - penalty);
        EXPECT_NEAR(turned, expected, expected * 1e-3f);
        EXPECT_FALSE(Control("Thumbstick_camera")->m_pressed);
    }
    // A full turn takes 4,000 to 8,000 pixels at the default, as desktop
    // shooters take; the ends take twice and half that.
    const float fullTurn = 6.2831853f / Hud::MouseLookRadiansPerPixel(50);
    EXPECT_GT(fullTurn, 4000.0f);
    EXPECT_LT(fullTurn, 8000.0f);
    EXPECT_FLOAT_EQ(Hud::MouseLookRadiansPerPixel(0), Hud::kMouseLookRadiansPerPixel / 2.0f);
    EXPECT_FLOAT_EQ(Hud::MouseLookRadiansPerPixel(100), Hud::kMouseLookRadiansPerPixel * 2.0f);

    // Down looks down; with invert-Y on, the same motion looks up.
    settings.controlsSensitivity = 50;
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        settings.invertYAxis = invert;
        const float before = hud->m_aimState.pitch;
        mouse(0, 100);
        Step();
        const float change = hud->m_aimState.pitch - before;
        const float expected = 100.0f * Hud::kMouseLookRadiansPerPixel * (1.0f - penalty);
        EXPECT_NEAR(change, invert ? expected : -expected, expected * 0.05f);
        mouse(0, -100);
        Step();
    }
    settings.invertYAxis = false;

    // Looked down, the mouse still: the pitch stays there, seconds after.
    mouse(0, 200);
    Step();
    const float looked = hud->m_aimState.pitch;
    for (int i = 0; i < 300; ++i) {
        withHud.Step(16);
        Step();
    }
    EXPECT_NEAR(hud->m_aimState.pitch, looked, 1e-4f);
}

// Every HUD action without a control of its own raises its input flag on
// its default key's press: grenade G, use E, pause P, the next weapon Q and
// the wheel, the one before the wheel up.
TEST_F(HudBindingsTest, TheFlagActionsHaveDefaultKeys)
{
    HudBindings withHud(&tracker, hud->GetEngine(), hud.get());
    const auto letter = [](char c) { return static_cast<std::uint32_t>(10 + (c - 'a')); };
    for (const auto& [key, flag] : {std::pair{letter('g'), 21}, std::pair{letter('e'), 35}, std::pair{letter('p'), 30},
                                    std::pair{letter('q'), HudBindings::kFlagNextWeapon}}) {
        SCOPED_TRACE(key);
        brum::KeyEvent press;
        press.type = brum::IET_KEY_PRESSED;
        press.keyCode = key;
        EXPECT_TRUE(withHud.OnEvent(press));
        EXPECT_TRUE(hud->TestInputFlag(flag, true));
        press.type = brum::IET_KEY_RELEASED;
        EXPECT_TRUE(withHud.OnEvent(press));
        EXPECT_FALSE(hud->TestInputFlag(flag, true)) << "only the press raises it";
    }
}

// A controller plays through the same actions: its buttons and triggers
// press their controls, its left stick moves past the dead zone and its
// right stick turns the view at a rate.
TEST_F(HudBindingsTest, AControllerPlaysThroughTheSameActions)
{
    HudBindings withHud(&tracker, hud->GetEngine(), hud.get());
    withHud.SetScreen(zanith::core::recti(0, 0, 960, 640), Vector(960, 640));
    const auto pad = [&withHud](std::int32_t input, bool down) {
        brum::GamepadButtonEvent button;
        button.type = down ? brum::IET_GAMEPAD_BUTTON_PRESSED : brum::IET_GAMEPAD_BUTTON_RELEASED;
        button.button = input;
        return withHud.OnEvent(button);
    };
    const auto stick = [&withHud](std::int32_t index, float x, float y) {
        brum::GamepadSensorEvent event;
        event.type = brum::IET_GAMEPAD_SENSOR_STICK_CHANGED;
        event.index = index;
        event.x = x;
        event.y = y;
        return withHud.OnEvent(event);
    };
    for (const auto& [input, control] :
         {std::pair<std::int32_t, const char*>{brum::InputBindings::PAD_RIGHT_TRIGGER, "Fire"},
          {brum::InputBindings::PAD_X, "reload"},
          {brum::InputBindings::PAD_B, "crouch"},
          {brum::InputBindings::PAD_LEFT_STICK, "sprint"}}) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(pad(input, true));
        Frames(2);
        EXPECT_TRUE(Control(control)->m_pressed);
        EXPECT_TRUE(pad(input, false));
        Frames(2);
        EXPECT_FALSE(Control(control)->m_pressed);
    }
    EXPECT_FALSE(pad(brum::InputBindings::PAD_DPAD_UP, true)) << "the D-pad's up is the menus'";

    // Fire held on the trigger and on Space: it stays held until both let go.
    pad(brum::InputBindings::PAD_RIGHT_TRIGGER, true);
    withHud.OnEvent([] {
        brum::KeyEvent key;
        key.type = brum::IET_KEY_PRESSED;
        key.keyCode = HudBindings::kKeySpace;
        return key;
    }());
    pad(brum::InputBindings::PAD_RIGHT_TRIGGER, false);
    Frames(2);
    EXPECT_TRUE(Control("Fire")->m_pressed);
    withHud.ReleaseAll();
    Frames(2);

    struct Move
    {
        float x, y;
        Vector out;
    };
    for (const Move& m : {Move{0.0f, -1.0f, Vector(0, -1)}, Move{0.1f, 0.1f, Vector(0, 0)}, Move{1.0f, 0.0f, Vector(1, 0)}}) {
        SCOPED_TRACE(testing::Message() << m.x << " " << m.y);
        EXPECT_TRUE(stick(brum::InputBindings::kMoveStick, m.x, m.y));
        Frames(6);
        const Vector out = ThumbstickBase::GetOutput(Control("Thumbstick_move"));
        EXPECT_NEAR(out.X, m.out.X, 1e-3f);
        EXPECT_NEAR(out.Y, m.out.Y, 1e-3f);
    }
    stick(brum::InputBindings::kMoveStick, 0.0f, 0.0f);
    Frames(2);

    // The look stick held right over ten frames of 16 ms.
    const float penalty = static_cast<float>(weapon->GetLookPenaltyPercent(false)) / 100.0f;
    hud->m_bindings.reset();
    const float before = player->GetRotation().Y;
    stick(brum::InputBindings::kLookStick, 1.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        withHud.Step(16);
        Step();
    }
    stick(brum::InputBindings::kLookStick, 0.0f, 0.0f);
    withHud.Step(16);
    Frames(2);
    const float expected = Hud::kStickLookRadiansPerSecond * 0.16f * (1.0f - penalty);
    EXPECT_NEAR(std::remainder(player->GetRotation().Y - before, 6.2831853f), expected, expected * 1e-3f);
}

// The player's table replaces the defaults: with fire on F alone, F fires
// and Space is no binding's.
TEST_F(HudBindingsTest, ThePlayersBindingsReplaceTheDefaults)
{
    brum::InputBindings table;
    brum::InputBindings::Binding fire;
    ASSERT_TRUE(brum::InputBindings::Parse("f", fire));
    table.Set(brum::InputBindings::ACTION_FIRE, fire);
    HudBindings rebound(&tracker, hud->GetEngine(), hud.get(), table);
    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    key.keyCode = HudBindings::kKeySpace;
    EXPECT_FALSE(rebound.OnEvent(key));
    Frames(2);
    EXPECT_FALSE(Control("Fire")->m_pressed);
    key.keyCode = 15; // F
    EXPECT_TRUE(rebound.OnEvent(key));
    Frames(2);
    EXPECT_TRUE(Control("Fire")->m_pressed);
}

// The settings page's rebinding: the next key becomes the action's first
// key in place of the old one (a key already second swaps places with it),
// and the settings hold the binding; a key no binding names ends the wait
// and keeps the binding, as leaving the page does; an unknown action and a
// key nobody waits for are passed over.
TEST(HudBindingsRebinding, TheNextKeyBecomesTheActionsFirstKeyInTheSettings)
{
    brum::PropertyMap properties;
    const struct
    {
        const char* start;
        std::int32_t key;
        const char* stored;
    } cases[] = {
        {"f space pad_right_trigger", 20, "k space pad_right_trigger"}, // K
        {"f space pad_right_trigger", HudBindings::kKeySpace, "space f pad_right_trigger"},
        {"f space pad_right_trigger", 60, "f space pad_right_trigger"}, // no name
        {"mouse_left space pad_right_trigger", 1, "1 space pad_right_trigger"},
    };
    for (const auto& c : cases) {
        properties.SetProperty("last.bind.fire", c.start, false);
        properties.SetProperty("bind.fire", c.start, false);
        ASSERT_TRUE(HudBindings::AwaitKey("fire"));
        EXPECT_TRUE(HudBindings::IsAwaitingKey());
        EXPECT_TRUE(HudBindings::TakeAwaitedKey(c.key));
        EXPECT_FALSE(HudBindings::IsAwaitingKey());
        EXPECT_EQ(c.stored, properties.GetString("bind.fire")) << c.key;
    }
    EXPECT_FALSE(HudBindings::TakeAwaitedKey(20));
    // Leaving the page ends the wait: the next key is play's.
    properties.SetProperty("bind.fire", "f", false);
    ASSERT_TRUE(HudBindings::AwaitKey("fire"));
    HudBindings::StopAwaitingKey();
    EXPECT_FALSE(HudBindings::TakeAwaitedKey(20));
    EXPECT_EQ("f", properties.GetString("bind.fire"));
    EXPECT_FALSE(HudBindings::AwaitKey("dance"));
    EXPECT_FALSE(HudBindings::AwaitKey(nullptr));
    EXPECT_FALSE(HudBindings::IsAwaitingKey());
}

// No two actions share an input: the action that had the rebound key, mouse
// button or controller button takes the one the rebound action gave up
// (none when the rebound action had none, and not the same key twice). A
// mouse button's press, a wheel turn and a controller button's press are
// taken as keys are; the controller's Back (the system back, which leaves
// the page), its releases and the mouse's moves are not, and the wait goes
// on.
TEST(HudBindingsRebinding, AReboundInputLeavesTheActionThatHadItTheOldOne)
{
    brum::PropertyMap properties;
    const auto mouse = [](std::uint16_t type, std::int32_t button, float wheel = 0.0f) {
        brum::MouseEvent event;
        event.type = type;
        event.button = button;
        event.wheel = wheel;
        return event;
    };
    const auto pad = [](std::uint16_t type, std::int32_t button) {
        brum::GamepadButtonEvent event;
        event.type = type;
        event.button = button;
        return event;
    };
    const brum::MouseEvent right = mouse(brum::IET_MOUSE_BTN_DOWN, 1);
    const brum::MouseEvent wheelUp = mouse(brum::IET_MOUSE_WHEEL, -1, 1.0f);
    const brum::MouseEvent moved = mouse(brum::IET_MOUSE_MOVED, -1);
    const brum::MouseEvent released = mouse(brum::IET_MOUSE_BTN_UP, 1);
    const brum::GamepadButtonEvent padY = pad(brum::IET_GAMEPAD_BUTTON_PRESSED, brum::InputBindings::PAD_Y);
    const brum::GamepadButtonEvent padBack = pad(brum::IET_GAMEPAD_BUTTON_PRESSED, brum::InputBindings::PAD_BACK);
    const brum::GamepadButtonEvent padUp = pad(brum::IET_GAMEPAD_BUTTON_RELEASED, brum::InputBindings::PAD_Y);
    const struct
    {
        const char* what;
        // A key, or -1 for the event.
        std::int32_t key;
        const brum::CoreEvent* event;
        bool taken;
        const char* fire;
        // The other action whose binding changes (reload's, kept, when none
        // does) and its binding then.
        const char* other;
        const char* otherBinding;
    } cases[] = {
        {"reload's key", HudBindings::kKeyR, nullptr, true, "r space pad_right_trigger", "reload", "mouse_left pad_x"},
        {"next weapon's second key", 26, nullptr, true, "q space pad_right_trigger", "nextWeapon",
         "wheel_down mouse_left pad_y"},
        {"fire's own second key", HudBindings::kKeySpace, nullptr, true, "space mouse_left pad_right_trigger", "reload",
         "r pad_x"},
        {"the right button", -1, &right, true, "mouse_right space pad_right_trigger", "aim", "mouse_left pad_left_trigger"},
        {"the wheel", -1, &wheelUp, true, "wheel_up space pad_right_trigger", "previousWeapon", "mouse_left pad_dpad_left"},
        {"next weapon's controller button", -1, &padY, true, "mouse_left space pad_y", "nextWeapon",
         "wheel_down q pad_right_trigger"},
        {"the controller's back", -1, &padBack, false, "mouse_left space pad_right_trigger", "reload", "r pad_x"},
        {"a controller button let go", -1, &padUp, false, "mouse_left space pad_right_trigger", "reload", "r pad_x"},
        {"a move", -1, &moved, false, "mouse_left space pad_right_trigger", "reload", "r pad_x"},
        {"a mouse button let go", -1, &released, false, "mouse_left space pad_right_trigger", "reload", "r pad_x"},
    };
    const brum::InputBindings defaults;
    for (const auto& c : cases) {
        for (std::int32_t a = 0; a < brum::InputBindings::ACTION_COUNT; ++a) {
            const auto action = static_cast<brum::InputBindings::Action>(a);
            const std::string text = brum::InputBindings::Format(defaults.Get(action));
            properties.SetProperty(std::string("last.bind.") + brum::InputBindings::GetName(action), text, false);
            properties.SetProperty(std::string("bind.") + brum::InputBindings::GetName(action), text, false);
        }
        ASSERT_TRUE(HudBindings::AwaitKey("fire"));
        if (c.event != nullptr) {
            EXPECT_EQ(c.taken, HudBindings::TakeAwaitedInput(*c.event)) << c.what;
        } else {
            EXPECT_TRUE(HudBindings::TakeAwaitedKey(c.key)) << c.what;
        }
        EXPECT_EQ(!c.taken, HudBindings::IsAwaitingKey()) << c.what;
        HudBindings::StopAwaitingKey();
        EXPECT_EQ(c.fire, properties.GetString("bind.fire")) << c.what;
        EXPECT_EQ(c.otherBinding, properties.GetString(std::string("bind.") + c.other)) << c.what;
    }
    // Nobody waits: nothing is taken.
    EXPECT_FALSE(HudBindings::TakeAwaitedInput(right));
}

// The mouse looks (the platform's relative mouse mode) only while a living
// player plays: a pause or a menu of play, death, no player or no game
// give the cursor back.
TEST_F(HudBindingsTest, TheMouseLooksOnlyWhileALivingPlayerPlays)
{
    Gameplay gameplay;
    Gameplay::s_instance = &gameplay;
    struct Case
    {
        const char* what;
        bool paused;
        float health;
        bool withPlayer;
        bool looks;
    };
    for (const Case c : {Case{"playing", false, 100.0f, true, true}, Case{"paused or in a menu", true, 100.0f, true, false},
                         Case{"dead", false, 0.0f, true, false}, Case{"no player", false, 100.0f, false, false}}) {
        SCOPED_TRACE(c.what);
        gameplay.m_paused = c.paused;
        player->health = c.health;
        hud->m_player = c.withPlayer ? player.get() : nullptr;
        EXPECT_EQ(HudBindings::WantsMouseLook(hud.get()), c.looks);
    }
    hud->m_player = player.get();
    gameplay.m_paused = false;
    {
        // The mission's page over the loaded level takes clicks: no look
        // until the loading state hands over to play.
        LoadingState loading(nullptr, nullptr);
        loading.m_active = true;
        EXPECT_FALSE(HudBindings::WantsMouseLook(hud.get())) << "on the mission's page";
        loading.m_active = false;
        EXPECT_TRUE(HudBindings::WantsMouseLook(hud.get())) << "once play begins";
    }
    Gameplay::s_instance = nullptr;
    EXPECT_FALSE(HudBindings::WantsMouseLook(hud.get())) << "no game";
    EXPECT_FALSE(HudBindings::WantsMouseLook(nullptr));
}

// Under a menu of play (the game paused, the mission's page over the loaded
// level) the mouse's motion turns nothing, then or once play goes on, and
// the pause key raises no pause of the HUD's; back in play both act again.
TEST_F(HudBindingsTest, UnderAMenuTheMouseAndThePauseKeyLeaveTheViewAsItStood)
{
    Gameplay gameplay;
    Gameplay::s_instance = &gameplay;
    HudBindings withHud(&tracker, hud->GetEngine(), hud.get());
    withHud.SetScreen(zanith::core::recti(0, 0, 960, 640), Vector(960, 640));
    MouseAt mouse{withHud};
    const auto pauseKey = [&] {
        brum::KeyEvent key;
        key.keyCode = 10 + ('p' - 'a');
        for (const std::uint16_t type : {brum::IET_KEY_PRESSED, brum::IET_KEY_RELEASED}) {
            key.type = type;
            withHud.OnEvent(key);
        }
    };
    // The frames of play; the mouse, once it looked, holds the pitch.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            withHud.Step(16);
            Step();
        }
    };
    mouse(0, 0);
    frames(1);
    for (const char* menu : {"paused", "the mission's page"}) {
        SCOPED_TRACE(menu);
        const float yaw = player->GetRotation().Y;
        const float pitch = hud->m_aimState.pitch;
        {
            LoadingState loading(nullptr, nullptr);
            gameplay.m_paused = std::string(menu) == "paused";
            loading.m_active = !gameplay.m_paused;
            for (int i = 0; i < 10; ++i)
                mouse(40, i % 2 ? 300 : -200);
            pauseKey();
            EXPECT_FALSE(hud->TestInputFlag(30, true)) << "the HUD's pause raised under the menu";
            frames(1);
            gameplay.m_paused = false;
            loading.m_active = false;
        }
        frames(3);
        EXPECT_FLOAT_EQ(yaw, player->GetRotation().Y);
        EXPECT_FLOAT_EQ(pitch, hud->m_aimState.pitch);
    }
    const float yaw = player->GetRotation().Y;
    mouse(200, 0);
    frames(2);
    EXPECT_NE(yaw, player->GetRotation().Y) << "back in play the mouse turns the view";
    pauseKey();
    EXPECT_TRUE(hud->TestInputFlag(30, true)) << "and the pause key pauses";
    Gameplay::s_instance = nullptr;
}

} // namespace
