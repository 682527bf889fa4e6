#pragma once

// What an action prints with only the multiplayer and general log
// categories on, at level 3 and above: the lines the game-data tables write
// (their checked lookups and their refused resources).

#include <functional>
#include <string>

#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"

namespace gametest {

inline std::string TableLog(const std::function<void()>& action)
{
    LogFilterScope filters(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    ConsoleCapture console;
    action();
    return console.Take();
}

} // namespace gametest
