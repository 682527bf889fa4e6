#pragma once

#include "brum/input/InputBindings.h"

// The player's bindings of play's inputs, as play uses them: read from the
// framework's settings file when first asked and written back then, so that
// the file lists every action's binding for the player to change; a key
// rebound on the settings page changes them for the rest of the run too, and
// the settings record's stored bindings replace them. The HUD's bindings
// (HudBindings::Player, HudBindings::UseStoredBindings) play by these. Main
// thread only.
class PlayerBindings
{
public:
    static brum::InputBindings& Get();
    // The bindings the settings record holds, played by from now on in
    // place of the settings file's, which are written over with them.
    static void UseStored(const brum::InputBindings& table);
};
