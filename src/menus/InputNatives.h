#pragma once

namespace vantle {
struct FunctionCall;
}

// Raw input state for the movies that calibrate controls and lay out the
// HUD, and the infrared effect's inversion of the options page. Main thread
// only.
//
// NativeGetTouchValues: an array of {x, y} for every finger down, in the
// tracker's order (ascending touch id); empty without a tracker.
// NativeGetViewPort: {width, height} of the HUD's screen in movie units;
// undefined without a HUD (no level loaded).
// NativeGetGyro(object): false without a gyroscope; otherwise fills the
// object (when one is given) with "Pitch", "Roll" and "Yaw", each the angle
// minus its calibrated reference brought once into [-pi, pi], and answers
// true.
// NativeSetInfraEffectInverted(keyword): "on", "off" or "toggle"; anything
// else, or no string, changes nothing.
void NativeGetTouchValues(const vantle::FunctionCall& fn);
void NativeGetViewPort(const vantle::FunctionCall& fn);
void NativeGetGyro(const vantle::FunctionCall& fn);
void NativeSetInfraEffectInverted(const vantle::FunctionCall& fn);

namespace input_natives {

// An angle difference brought once into [-pi, pi]: above pi loses a turn,
// below -pi gains one; pi itself stays.
float WrapAngleDifference(float difference);

} // namespace input_natives
