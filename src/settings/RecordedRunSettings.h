#pragma once

#include <cstdint>

#include "brum/input/InputBindings.h"

// What play's inputs play by: the player's own settings (bindings, look
// sensitivity, invert-Y), but while a recorded run's macro plays (a run
// started with -startHomeMacro or -startDataMacro, until the macro's last
// frame), the defaults the run was recorded under, so that it does the same
// in every home. Nothing here changes or writes the player's settings: after
// the macro's last frame play takes them again. Main thread only.
class RecordedRunSettings
{
public:
    // The middle of the look sensitivity's range, the default.
    static constexpr std::uint32_t kDefaultSensitivity = 50;

    // Whether a recorded run's macro is playing.
    static bool Plays();
    // The bindings play goes by: the defaults while a recorded run plays,
    // else the player's (PlayerBindings).
    static const brum::InputBindings& Bindings();
    // The look sensitivity (0 to 100) and the invert-Y switch play goes by:
    // the middle and off while a recorded run plays, else the settings'.
    static std::uint32_t LookSensitivity();
    static bool InvertY();
};
