#pragma once

#include "shell/ShellServices.h"

namespace gametest {

// The shell's services installed where no others are, as the game's
// start-up installs them before it makes its settings: a kit's member ahead
// of its GameSettings, for the programs that make settings without an
// application (fuzz targets, benchmarks, process tests; the game's tests get
// them at each test's start).
struct ShellServicesInstalled
{
    ShellServicesInstalled() { ShellServices::Install(); }
};

} // namespace gametest
