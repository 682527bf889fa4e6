#pragma once

class MenuBase;

// The option screens of the older menu movies: their display commands write
// the current settings into the screen's widgets (toggles, sliders, the
// control-scheme list, the extreme-difficulty button), the adjust commands
// read a slider back into the settings, and the option buttons show an
// option's state. The widgets are found below the state's clip, an option
// button by its path from the movie's root; a missing widget, child or
// member, or one of another kind, is skipped. True when the command is one
// of these (whatever it found), false for any other command.
bool RunOptionScreenCommand(MenuBase& state, const char* command, const char* argument);
