/*
 * Answers script calls about touches, the HUD's screen and the gyroscope, and switches the
 * infrared effect's inversion. The three queries read the current state of the application or HUD
 * and copy it into script objects as numbers, so a movie has to call again to see changes.
 * NativeGetGyro writes into an object the script passes in, while the touch and viewport natives
 * create their own.
 */
#include "menus/InputNatives.h"

#include "graphics/PostEffects.h"
#include "hud/Hud.h"
#include "menus/NativeCall.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/GyroscopeAndroid.h"
#include "shell/TouchScreenAndroid.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstring>

namespace {

// Pi and a whole turn in single precision, as the gyroscope's angles are.
constexpr float kInputNativesPi = 3.14159265358979f;
constexpr float kTurn = 6.2831855f;

void InputNativesSetNumber(vantle::ASObject& object, const char* name, double value)
{
    object.setMember(vantle::String(name), vantle::ASValue(value));
}

} // namespace

namespace input_natives {

float WrapAngleDifference(float difference)
{
    // Widening a float to double loses nothing, so a difference equal to the float pi fails both
    // strict tests and is returned unchanged.
    const double value = difference;
    if (value > static_cast<double>(kInputNativesPi))
        return difference - kTurn;
    if (value < -static_cast<double>(kInputNativesPi))
        return difference + kTurn;
    return difference;
}

} // namespace input_natives

void NativeGetTouchValues(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASArray* touches = call.NewArray();
    vantle::ASValue result;
    // The array sits in a local value that stays in scope until the return, while the loop goes on
    // creating objects.
    result.setObject(touches);
    const Application* app = Application::s_instance;
    const TouchScreenBase* tracker = app != nullptr ? app->m_touchScreen : nullptr;
    if (tracker != nullptr) {
        for (auto it = tracker->GetFirstTouch(); it != tracker->GetTouchesEnd(); ++it) {
            // The tracker can still list touches that are no longer down. Skipping them means an
            // index in the result is not a touch id, and it can shift between calls.
            if (!it->second.down)
                continue;
            vantle::ASObject* touch = call.NewObject();
            vantle::ASValue value;
            value.setObject(touch);
            InputNativesSetNumber(*touch, "x", static_cast<double>(it->second.position.X));
            InputNativesSetNumber(*touch, "y", static_cast<double>(it->second.position.Y));
            touches->pushBack(value);
        }
    }
    call.ReturnObject(touches);
}

void NativeGetViewPort(const vantle::FunctionCall& fn)
{
    const Hud* hud = Gameplay::CurrentHud();
    // Leaves before any result is set, which is how the script comes to see undefined.
    if (hud == nullptr)
        return;
    // The HUD keeps its screen's corners in movie units: their distance is
    // the screen's size there, whatever the movie's offset.
    const NativeCall call(fn);
    vantle::ASObject* viewport = call.NewObject();
    vantle::ASValue held;
    held.setObject(viewport);
    // Entries 0 and 1 are one corner, 2 and 3 the opposite one. A left edge at -100 and a right
    // edge at 1124 give a width of 1224.
    InputNativesSetNumber(*viewport, "width", static_cast<double>(hud->m_hudMovieRect[2] - hud->m_hudMovieRect[0]));
    InputNativesSetNumber(*viewport, "height", static_cast<double>(hud->m_hudMovieRect[3] - hud->m_hudMovieRect[1]));
    call.ReturnObject(viewport);
}

void NativeGetGyro(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Application* app = Application::s_instance;
    const GyroscopeBase* gyroscope = app != nullptr ? app->m_gyroscope : nullptr;
    // Answered before the argument is looked at, so without a gyroscope the script's object keeps
    // whatever it held.
    if (gyroscope == nullptr) {
        call.ReturnBool(false);
        return;
    }
    // The object is optional: a call without one still returns true, so a script can use it just
    // to ask whether a gyroscope exists.
    if (vantle::ASObject* angles = call.Object(0)) {
        // The wrapper's angles in reading order: pitch, roll, yaw.
        const char* const names[] = {"Pitch", "Roll", "Yaw"};
        // The index picks both the angle and its name, so the names must stay in the order
        // GetAngle uses.
        for (std::int32_t i = 0; i < 3; ++i) {
            // Subtracting two angles can leave the range of either one, hence the wrap before the
            // value is stored.
            const float difference = gyroscope->GetAngle(i) - gyroscope->GetReferenceAngle(i);
            InputNativesSetNumber(*angles, names[i],
                                  static_cast<double>(input_natives::WrapAngleDifference(difference)));
        }
    }
    call.ReturnBool(true);
}

void NativeSetInfraEffectInverted(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    PostEffects* effects = PostEffects::s_instance;
    // The type is checked before the text is read, so a number or a missing argument cannot be
    // taken for a keyword.
    if (effects == nullptr || !call.Arg(0).isString())
        return;
    const char* keyword = call.Text(0);
    // The comparison is exact and case matters: "On" matches none of the three and leaves the
    // effect as it is.
    if (std::strcmp(keyword, "on") == 0)
        effects->SetInfraInverted(true);
    else if (std::strcmp(keyword, "off") == 0)
        effects->SetInfraInverted(false);
    else if (std::strcmp(keyword, "toggle") == 0)
        effects->ToggleInfraInverted();
}
