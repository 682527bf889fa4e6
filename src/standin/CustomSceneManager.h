#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the scene manager's two deferred draw lists: drawing either
// is recorded.
class CustomSceneManager
{
public:
    static void DrawDeferredList(std::int32_t list)
    {
        CallLog::Record(std::string("CustomSceneManager::DrawDeferredList ") + (list == 0 ? "A" : "B"));
    }
};
