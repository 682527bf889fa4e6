#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the save completion handler: the callback of every settings
// save records its error code.
class SaveGame
{
public:
    static void QorvCallbackRequestCompleted(std::int32_t, void*, std::int32_t error, void*)
    {
        CallLog::Record("SaveGame::QorvCallbackRequestCompleted " + std::to_string(error));
    }
};
