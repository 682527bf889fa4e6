#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One step of a recorded run: for its frames the keys listed are held
// (framework key codes, as the game's key bindings name them) and the mouse
// moves by look pixels (x to the right, y down), spread evenly over the
// step's frames; a move at the step's first frame, before its first share,
// tells the game where the mouse is.
struct MacroStep
{
    std::vector<std::uint32_t> keys;
    std::int32_t look[2] = {0, 0};
    std::int32_t frames = 1;
    // A tap on the screen at this pixel (a finger, as the menus take the
    // left button): down at the step's first frame, up at its second.
    bool tap = false;
    std::int32_t tapAt[2] = {0, 0};
    // Text typed into the field that has the keyboard, one character a
    // frame from the step's first (printable ASCII).
    std::string typed{};
};

// A recorded run on a screen of the given size: its steps, one after the
// other from the run's first frame.
struct MacroSpec
{
    std::int32_t screen[2] = {1280, 720};
    std::vector<MacroStep> steps;
};

// The frames the described macro plays: its steps' frames, and one more
// when keys are still held at the end, to let them go.
std::int32_t MacroFrames(const MacroSpec& spec);

// The framework's input macro text for the described steps, as its macro playback
// reads it: frame markers, the records of key presses and releases
// (keyboard 0) and of taps (positions as fractions of the screen, at the
// middle of their pixel so that the reader's truncation gives the pixel
// back), and the mouse's motion as played steps in the mouse's own pixels,
// which the look turns by whatever the size of the frame drawn. A key is
// pressed at the first frame of a step that holds it and released at the
// first frame of one that does not. The markers keep the macro playing to
// its last frame.
std::string BuildMacro(const MacroSpec& spec);

} // namespace contentkit
